/*
 * Turns shapes into compact path text and wraps that text in painted draw items. The shape helpers
 * feed absolute points to a Pen, which snaps them and writes relative steps; the paint helpers
 * then build an item from the text, and the shaded and banded ones swap its fill for a gradient
 * laid across the item's bounds. Finished items can be moved or scaled afterwards, which rewrites
 * their geometry but keeps their paint. Nothing is remembered between calls except in the Pack,
 * where shared drawings are stored by name.
 */
#include "pen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gen::art {

// Rounds to the nearest half, so 10.3 gives "10.5" and 10.2 gives "10"; whole values carry no
// decimal part.
std::string num(double v) {
    double r = std::round(v * 2) / 2;
    if (r == 0) r = 0;  // no "-0"
    char buf[24];
    if (r == std::floor(r)) std::snprintf(buf, sizeof buf, "%.0f", r);
    else std::snprintf(buf, sizeof buf, "%.1f", r);
    return buf;
}

namespace {
// Drops the zero before the point, giving ".5" and "-.5"; a plain "0" has no point and stays.
std::string short_num(double v) {
    std::string s = num(v);
    if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
    else if (s.compare(0, 3, "-0.") == 0) s.erase(1, 1);
    return s;
}
}  // namespace

void Pen::put(char cmd, std::initializer_list<Point> pts) {
    bool absolute = cmd == 'M';
    // A repeated command leaves out its letter, and a minus sign doubles as the separator:
    // M(10,20), L(15,20), L(15,12) gives "M10 20l5 0 0-8". M is written out each time, since
    // further pairs after an M would be read as lines.
    if (cmd != last_ || cmd == 'M') d_ += cmd;
    bool first = cmd != last_ || cmd == 'M';
    last_ = cmd;
    Point end = at_;
    for (Point p : pts) {
        // Snapping comes before the subtraction, so steps run between snapped points and rounding
        // errors don't add up along the path. A grid finer than half would break this, because num
        // would round the text while at_ kept the finer position.
        p = {std::round(p.x / grid_) * grid_, std::round(p.y / grid_) * grid_};
        for (double v : {absolute ? p.x : p.x - at_.x, absolute ? p.y : p.y - at_.y}) {
            std::string s = short_num(v);
            if (!first && s[0] != '-') d_ += ' ';
            d_ += s;
            first = false;
        }
        end = p;
    }
    // Moved only after the loop, because a relative curve measures its control points as well as
    // its end from where the curve began.
    at_ = end;
    if (cmd == 'M') start_ = end;
}

Pen& Pen::M(Point p) {
    put('M', {p});
    return *this;
}
Pen& Pen::L(Point p) {
    put('l', {p});
    return *this;
}
Pen& Pen::C(Point a, Point b, Point p) {
    put('c', {a, b, p});
    return *this;
}
Pen& Pen::Q(Point c, Point p) {
    put('q', {c, p});
    return *this;
}
Pen& Pen::Z() {
    d_ += 'z';
    // Closing returns to the subpath's start, so a following relative step has to be measured from
    // there.
    at_ = start_;
    last_ = 'z';
    return *this;
}

// A closed outline wraps its indexes, so knot -1 is the last one; an open one clamps them and
// treats both ends as corners. Fewer than two knots give an empty string.
std::string smooth(const Outline& k, bool closed) {
    const int n = static_cast<int>(k.size());
    if (n < 2) return "";
    auto at = [&](int i) -> Point {
        if (closed) return {k[(i % n + n) % n].x, k[(i % n + n) % n].y};
        i = std::max(0, std::min(n - 1, i));
        return {k[i].x, k[i].y};
    };
    auto corner = [&](int i) { return closed ? k[(i % n + n) % n].corner : (i <= 0 || i >= n - 1 || k[i].corner); };
    Pen pen;
    pen.M(at(0));
    int segs = closed ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
        Point p0 = at(i), p1 = at(i + 1);
        // A corner's tangent is zero on its side, so the turn stays sharp.
        Point prev = corner(i) ? p0 : at(i - 1);
        Point next = corner(i + 1) ? p1 : at(i + 2);
        bool straight = corner(i) && corner(i + 1);
        if (straight) {
            pen.L(p1);
            continue;
        }
        // The handles are a sixth of the distance between the neighbouring knots. With prev (4,0),
        // p0 (10,0) and p1 (16,6), c1 is (12,1). At a corner prev equals p0, so the handle points
        // straight at p1 and the knot beyond has no pull.
        Point c1{p0.x + (p1.x - prev.x) / 6, p0.y + (p1.y - prev.y) / 6};
        Point c2{p1.x - (next.x - p0.x) / 6, p1.y - (next.y - p0.y) / 6};
        pen.C(c1, c2, p1);
    }
    if (closed) pen.Z();
    return pen.str();
}

// The order is reversed along with the x values so that the copy turns the same way round as the
// original.
Outline reflect(const Outline& pts, double axis) {
    Outline out;
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) out.push_back({2 * axis - it->x, it->y, it->corner});
    return out;
}

std::string mirrored(const Outline& half, double axis) {
    Outline all = half;
    // Skip the axis knots when walking back up the left side.
    for (int i = static_cast<int>(half.size()) - 2; i >= 1; --i)
        all.push_back({2 * axis - half[i].x, half[i].y, half[i].corner});
    return smooth(all, true);
}

std::string both(const Outline& right, double axis) { return smooth(right) + " " + smooth(reflect(right, axis)); }

// Four cubic quarters, with k the usual handle length for a near-circular arc. The Pen's grid is
// whole pixels here, so small sizes snap: a circle of radius 2.2 at x 160 spans 158 to 162, just
// as radius 2 would.
std::string oval(double cx, double cy, double rx, double ry) {
    const double k = 0.5523;
    Pen p;
    p.M({cx + rx, cy})
        .C({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry})
        .C({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy})
        .C({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry})
        .C({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy})
        .Z();
    return p.str();
}

std::string circle(double cx, double cy, double r) { return oval(cx, cy, r, r); }

std::string star(double cx, double cy, double r, int points, double inner) {
    Pen p;
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and alternates outer and inner corners; five points make ten corners,
        // 36 degrees apart.
        double a = -M_PI / 2 + i * M_PI / points;
        double rr = i % 2 ? r * inner : r;
        Point q{cx + rr * std::cos(a), cy + rr * std::sin(a)};
        if (i == 0) p.M(q);
        else p.L(q);
    }
    return p.Z().str();
}

std::string heart(double cx, double cy, double s) {
    Pen p;
    p.M({cx, cy + s})
        .C({cx - 1.4 * s, cy + 0.1 * s}, {cx - 0.9 * s, cy - 1.0 * s}, {cx, cy - 0.35 * s})
        .C({cx + 0.9 * s, cy - 1.0 * s}, {cx + 1.4 * s, cy + 0.1 * s}, {cx, cy + s})
        .Z();
    return p.str();
}

Color light(Color c, double t) { return mix(c, rgb(0xffffff, c.a), t); }
// The deep shade can't overflow a byte: its largest channel is 255 * 0.4 + 24 = 126. Very dark
// colours come out slightly lighter, as black moves toward (20, 8, 24).
Color dark(Color c, double t) {
    // Toward a deeper, slightly warmer shade rather than grey.
    Color deep{static_cast<std::uint8_t>(c.r * 0.35 + 20), static_cast<std::uint8_t>(c.g * 0.3 + 8),
               static_cast<std::uint8_t>(c.b * 0.4 + 24), c.a};
    return mix(c, deep, t);
}
Color alpha(Color c, std::uint8_t a) { return {c.r, c.g, c.b, a}; }

namespace {
DrawItem shaded(const std::string& d, Color c, bool outline, bool vertical) {
    DrawItem it = outline ? path(d, c, kInk, kLineW) : path(d, c);
    const Rect& b = it.bounds;
    // Each shaded fill costs the painter far more than a flat one, and on
    // small pieces the shading hardly shows: those stay flat.
    if (b.w * b.h < 2000) return it;
    stage::Gradient g;
    // Only the axis that changes is written; the other stays at 0.
    if (vertical) g.y0 = std::floor(b.y), g.y1 = std::ceil(b.y + b.h);
    else g.x0 = std::floor(b.x), g.x1 = std::ceil(b.x + b.w);
    // Soft two-tone shading: a lit side easing into the colour, and a shade
    // easing in on the far side, with no hard edge between them.
    g.stops = {{0, light(c, 0.26)}, {0.3, c}, {0.62, c}, {1, dark(c, 0.24)}};
    it.paint.gradient = g;
    it.paint.fill.reset();  // the gradient is the fill
    return it;
}
}  // namespace

DrawItem piece(const std::string& d, Color c, bool outline) { return shaded(d, c, outline, false); }
DrawItem piece_v(const std::string& d, Color c, bool outline) { return shaded(d, c, outline, true); }

// vertical names the direction of the bands, so the gradient runs along x, the other way round
// from shaded. bands has to be at least 1, or the item is left with no fill and no stops.
DrawItem banded(const std::string& d, Color a, Color b, int bands, bool vertical, bool outline) {
    DrawItem it = outline ? path(d, a, kInk, kLineW) : path(d, a);
    const Rect& r = it.bounds;
    stage::Gradient g;
    if (vertical) g.x0 = std::floor(r.x), g.x1 = std::ceil(r.x + r.w);
    else g.y0 = std::floor(r.y), g.y1 = std::ceil(r.y + r.h);
    for (int i = 0; i < bands; ++i) {
        Color c = i % 2 ? b : a;
        // Two stops of one colour keep a band flat, and the next band starts at the same offset,
        // which makes the edge hard: 4 bands change colour at 0.25, 0.5 and 0.75.
        g.stops.push_back({double(i) / bands, c});
        g.stops.push_back({double(i + 1) / bands, c});
    }
    it.paint.gradient = g;
    it.paint.fill.reset();
    return it;
}

DrawItem line(const std::string& d, double w, Color c) { return stroke_path(d, c, w); }
DrawItem flat(const std::string& d, Color c) { return path(d, c); }

Items pair(Pack& pack, const std::string& key, const std::function<Items(int side)>& make) {
    return {shared(pack, key + "/r", [&] { return make(1); }), shared(pack, key + "/l", [&] { return make(-1); })};
}

Items transformed(Items v, const Matrix& m) {
    for (DrawItem& it : v) {
        if (it.kind == stage::ItemKind::Path) {
            std::string text;
            auto put = [&](Point p) {
                Point q = m.apply(p);
                text += num(q.x) + " " + num(q.y) + " ";
            };
            for (const stage::PathCmd& c : it.path.cmds) switch (c.op) {
                    case stage::PathOp::Move:
                        text += "M";
                        put(c.p[0]);
                        break;
                    case stage::PathOp::Line:
                        text += "L";
                        put(c.p[0]);
                        break;
                    case stage::PathOp::Cubic:
                        text += "C";
                        put(c.p[0]);
                        put(c.p[1]);
                        put(c.p[2]);
                        break;
                    case stage::PathOp::Close: text += "Z"; break;
                }
            // The text is parsed again so that path data, commands and bounds stay in step. The
            // colour is a throwaway: only geometry is copied back, so the item keeps its own paint
            // and line width.
            DrawItem n = path(text, Color{});
            it.path_data = n.path_data;
            it.path = n.path;
            it.bounds = n.bounds;
        } else if (it.kind == stage::ItemKind::Use) {
            // Only this placement changes, not the symbol, which other items may be using.
            it.transform = m * it.transform;
        } else {
            // A flip keeps the box's width and height positive.
            Point a = m.apply({it.x, it.y}), b = m.apply({it.x + it.w, it.y + it.h});
            it.x = std::min(a.x, b.x), it.y = std::min(a.y, b.y);
            it.w = std::abs(b.x - a.x), it.h = std::abs(b.y - a.y);
        }
        if (auto& g = it.paint.gradient) {
            // Only a changing axis is written; the other stays at 0.
            if (g->radial || g->x0 != g->x1) g->x0 = m.a * g->x0 + m.tx, g->x1 = m.a * g->x1 + m.tx;
            if (g->radial || g->y0 != g->y1) g->y0 = m.d * g->y0 + m.ty, g->y1 = m.d * g->y1 + m.ty;
            // The radius follows the horizontal scale alone, so an uneven scale does not turn a
            // radial gradient into an ellipse.
            g->r *= std::abs(m.a);
        }
    }
    return v;
}

// Paths are rounded to half pixels again, so moving whole coordinates by 0.2 leaves a path in
// place while boxes and gradients do shift.
Items moved(Items v, Point d) { return transformed(std::move(v), Matrix::translate(d.x, d.y)); }

// make runs only when the name is new; later calls get the stored drawing whatever their make
// would draw, so the key has to cover everything the drawing depends on.
DrawItem shared(Pack& pack, const std::string& key, const std::function<Items()>& make) {
    std::string name = "art/" + key;
    // An assignment evaluates its right side first, so make finishes before the symbol is added
    // and may itself call shared.
    if (!pack.find(name)) add_symbol(pack, name).frames[0].items = make();
    return use(name, 1, Matrix{});
}

}  // namespace gen::art
