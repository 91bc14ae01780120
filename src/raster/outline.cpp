/*
 * Turns paths into polygons in device pixels, for filling or for stroking. Curves are first cut
 * into straight pieces in the item's own coordinates, with a tolerance divided by the matrix's
 * scale so that the error on screen stays about the same at different zooms. A fill maps those
 * lines directly. A stroke builds a quad for each segment and a patch for each join, then maps
 * each piece; the pieces overlap, so the result has to be filled by the non-zero rule.
 */
#include "raster/outline.hpp"

#include <algorithm>
#include <cmath>

namespace raster {

namespace {

using stage::Point;

constexpr double kMiterLimit = 10;  // as cairo's default

double scale_of(const stage::Matrix& m) {
    // The floor keeps the tolerance division finite for a matrix that collapses everything to a
    // point.
    return std::max({std::hypot(m.a, m.b), std::hypot(m.c, m.d), 1e-6});
}

// Polylines in the item's coordinates; `closed` tells which were closed.
std::vector<Polygon> polylines(const stage::Path& path, double tolerance, std::vector<bool>* closed) {
    std::vector<Polygon> out;
    auto begin = [&](Point p) {
        out.push_back({p});
        if (closed) closed->push_back(false);
    };
    Point start{}, at{};
    for (const auto& c : path.cmds) {
        switch (c.op) {
            case stage::PathOp::Move:
                begin(c.p[0]);
                start = at = c.p[0];
                break;
            case stage::PathOp::Line:
                // A path that draws before its first move starts from (0,0).
                if (out.empty()) begin(at);
                out.back().push_back(at = c.p[0]);
                break;
            case stage::PathOp::Cubic: {
                if (out.empty()) begin(at);
                Point p0 = at, p1 = c.p[0], p2 = c.p[1], p3 = c.p[2];
                double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                             std::hypot(p3.x - p2.x, p3.y - p2.y);
                // The step count grows with the square root of the control polygon's length:
                // length 40 at tolerance 0.1 gives sqrt(400) * 1.5 = 30 steps. The clamp gives
                // even a zero-length curve one step and caps long ones.
                int n = std::clamp(int(std::ceil(std::sqrt(len / tolerance) * 1.5)), 1, 256);
                for (int i = 1; i <= n; ++i) {
                    double t = double(i) / n, u = 1 - t;
                    out.back().push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                                          u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
                }
                at = p3;
                break;
            }
            case stage::PathOp::Close:
                // The flag has to be set before begin() below adds the next line and its own flag.
                if (!out.empty() && closed) closed->back() = true;
                at = start;
                // A segment after a close starts a new subpath at its start.
                begin(start);
                break;
        }
    }
    // A close followed by a move leaves a one-point line: drop it, with its flag.
    std::vector<Polygon> kept;
    std::vector<bool> kept_closed;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].size() < 2) continue;
        kept.push_back(std::move(out[i]));
        if (closed) kept_closed.push_back((*closed)[i]);
    }
    if (closed) *closed = std::move(kept_closed);
    return kept;
}

void map_all(Polygon& poly, const stage::Matrix& m) {
    for (auto& p : poly) p = m.apply(p);
}

// Signed shoelace area: the square (0,0), (1,0), (1,1), (0,1) gives 1, and the reverse order gives
// -1.
double area(const Polygon& p) {
    double a = 0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a / 2;
}

// Every piece wound the same way, so that their non-zero union is the stroke.
void add(std::vector<Polygon>& out, Polygon p, const stage::Matrix& m) {
    // Mapping comes before the area test because a mirroring matrix reverses the winding. Pieces
    // wound in opposite ways would cancel where they overlap and leave holes.
    map_all(p, m);
    if (area(p) < 0) std::reverse(p.begin(), p.end());
    out.push_back(std::move(p));
}

}  // namespace

std::vector<Polygon> flatten(const stage::Path& path, const stage::Matrix& m) {
    // At scale 2 the tolerance is 0.05 item units, a tenth of a device pixel.
    auto out = polylines(path, 0.1 / scale_of(m), nullptr);
    for (auto& poly : out) map_all(poly, m);
    return out;
}

// The width is in item units and the pieces are mapped afterwards, so an uneven matrix also
// distorts the line's thickness. Open ends are cut flat at the end point, with no cap added.
std::vector<Polygon> stroke(const stage::Path& path, double w, const stage::Matrix& m) {
    std::vector<bool> closed;
    auto lines = polylines(path, 0.1 / scale_of(m), &closed);
    std::vector<Polygon> out;
    double hw = w / 2;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        Polygon pts;
        // Repeated points are dropped, since a zero-length segment has no direction and would
        // divide by zero below.
        for (const auto& p : lines[li])
            if (pts.empty() || std::hypot(p.x - pts.back().x, p.y - pts.back().y) > 1e-9) pts.push_back(p);
        bool loop = closed[li];
        // A loop that already returns to its start would otherwise get a zero-length closing
        // segment.
        if (loop && pts.size() > 1 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) < 1e-9)
            pts.pop_back();
        std::size_t n = pts.size();
        if (n < 2) continue;
        // A loop has one more segment, from its last point back to the first.
        std::size_t segs = loop ? n : n - 1;
        std::vector<Point> dir(segs), nrm(segs);
        for (std::size_t i = 0; i < segs; ++i) {
            Point a = pts[i], b = pts[(i + 1) % n];
            double len = std::hypot(b.x - a.x, b.y - a.y);
            dir[i] = {(b.x - a.x) / len, (b.y - a.y) / len};
            nrm[i] = {-dir[i].y, dir[i].x};
            add(out,
                {{a.x + nrm[i].x * hw, a.y + nrm[i].y * hw}, {b.x + nrm[i].x * hw, b.y + nrm[i].y * hw},
                 {b.x - nrm[i].x * hw, b.y - nrm[i].y * hw}, {a.x - nrm[i].x * hw, a.y - nrm[i].y * hw}},
                m);
        }
        // Joins where two segments meet, on the outer side of the turn.
        for (std::size_t j = loop ? 0 : 1; j < (loop ? segs : n - 1); ++j) {
            // At point 0 of a loop the incoming segment is the last one; the end points of an open
            // line get no join.
            std::size_t in = (j + segs - 1) % segs, outs = j % segs;
            Point v = pts[j], n0 = nrm[in], n1 = nrm[outs];
            double cross = dir[in].x * dir[outs].y - dir[in].y * dir[outs].x;
            // Going straight on leaves no gap to cover.
            if (std::abs(cross) < 1e-12) continue;
            // The normal is the direction turned by a quarter, and a positive cross product turns
            // towards it, so the outer side is then the opposite one.
            double s = cross > 0 ? -1 : 1, dot = n0.x * n1.x + n0.y * n1.y;
            Point a{v.x + s * hw * n0.x, v.y + s * hw * n0.y}, b{v.x + s * hw * n1.x, v.y + s * hw * n1.y};
            // 2 / (1 + dot) is the square of the miter length over the line width. A right angle
            // has dot 0 and gives 2, far below 100. The first test keeps a near reversal from
            // dividing by zero.
            if (1 + dot > 1e-12 && 2 / (1 + dot) <= kMiterLimit * kMiterLimit) {
                // Turning from (1,0) to (0,1) at the origin with hw 1, a is (0,-1), b is (1,0) and
                // the tip is (1,-1).
                Point mp{v.x + s * hw * (n0.x + n1.x) / (1 + dot), v.y + s * hw * (n0.y + n1.y) / (1 + dot)};
                add(out, {v, a, mp, b}, m);
            } else {
                // Too sharp for a miter: a triangle bevels the corner.
                add(out, {v, a, b}, m);
            }
        }
    }
    return out;
}

}  // namespace raster
