#include "render/direct_fill.hpp"

#include <algorithm>
#include <cmath>

#include "render/flatten.hpp"
#include "render/stroker.hpp"

namespace render {

bool DirectFill::usable(cairo_t* cr) {
    if (checked_ != cr) {
        checked_ = cr;
        target_.open(cr);
    }
    return target_.is_open() && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
           cairo_get_antialias(cr) != CAIRO_ANTIALIAS_NONE;
}

namespace {

// Half widths past this many device pixels are left to cairo.
constexpr double kWidest = 1 << 15;

// The cosine of the turns past which a stroke's sides overlap more than a
// sliver: 120 degrees.
constexpr double kSharp = -0.5;

// The device rows near a path's sharp turns, where a stroke `half` device
// pixels wide each side overlaps itself (miters reach out up to ten half
// widths), as pairs of y.
void sharp_turns(const stage::Path& path, const cairo_matrix_t& m, double half, std::vector<double>& rows) {
    rows.clear();
    auto device = [&](stage::Point d) { return stage::Point{m.xx * d.x + m.xy * d.y, m.yx * d.x + m.yy * d.y}; };
    auto unit = [](stage::Point d) {
        double l = std::sqrt(d.x * d.x + d.y * d.y);
        return l > 0 && std::isfinite(l) ? stage::Point{d.x / l, d.y / l} : stage::Point{0, 0};
    };
    stage::Point start{}, at{}, first{}, last{};  // last: the direction the path arrived in
    bool have_first = false, have_last = false;
    auto join = [&](stage::Point where, stage::Point in, stage::Point out) {
        double c = in.x * out.x + in.y * out.y;
        if (!(c < kSharp)) return;
        double ratio = std::min(10.0, 1 / std::sqrt(std::max(1e-4, (1 + c) / 2)));
        double y = m.yx * where.x + m.yy * where.y + m.y0, reach = (ratio + 1) * half + 1;
        rows.push_back(y - reach);
        rows.push_back(y + reach);
    };
    auto segment = [&](stage::Point in, stage::Point out) {
        in = unit(device(in)), out = unit(device(out));
        if (in.x == 0 && in.y == 0) return;
        if (have_last) join(at, last, in);
        if (!have_first) first = in, have_first = true;
        last = out, have_last = true;
    };
    auto sub = [](stage::Point a, stage::Point b) { return stage::Point{b.x - a.x, b.y - a.y}; };
    for (const auto& c : path.cmds) {
        switch (c.op) {
            case stage::PathOp::Move:
                start = at = c.p[0], have_first = have_last = false;
                break;
            case stage::PathOp::Line:
                segment(sub(at, c.p[0]), sub(at, c.p[0]));
                at = c.p[0];
                break;
            case stage::PathOp::Cubic: {
                stage::Point in = sub(at, c.p[0]), out = sub(c.p[1], c.p[2]);
                if (in.x == 0 && in.y == 0) in = sub(at, c.p[1]);
                if (out.x == 0 && out.y == 0) out = sub(c.p[0], c.p[2]);
                segment(in, out);
                at = c.p[2];
                break;
            }
            case stage::PathOp::Close:
                segment(sub(at, start), sub(at, start));
                at = start;
                if (have_first && have_last) join(start, last, first);
                have_first = have_last = false;
                break;
        }
    }
}

// Whether `path` at `m`, grown by `pad` device pixels, lies wholly outside
// what `target` may draw: its control points hold it.
bool outside(const stage::Path& path, const cairo_matrix_t& m, double pad, const SpanTarget& target) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& c : path.cmds) {
        int n = c.op == stage::PathOp::Cubic ? 3 : c.op == stage::PathOp::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            double x = m.xx * c.p[i].x + m.xy * c.p[i].y + m.x0, y = m.yx * c.p[i].x + m.yy * c.p[i].y + m.y0;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    return !target.reaches(x0 - pad, y0 - pad, x1 + pad, y1 + pad);
}

}  // namespace

void DirectFill::trim() {
    // A screen-wide fill at 4x makes megabytes of spans: not kept for the next.
    constexpr std::size_t kKeptSpans = 8192;
    if (spans_.capacity() > kKeptSpans) std::vector<Span>().swap(spans_);
}

// The spans of `outline` by `rule`; false when none are drawn.
bool DirectFill::spans(const Outline& outline, FillRule rule, const std::vector<double>* overlaps) {
    spans_.clear();
    if (outline.points.empty()) return false;
    // Rows and columns the outline reaches, within the target's.
    double x0 = outline.points[0].x, x1 = x0, y0 = outline.points[0].y, y1 = y0;
    for (const auto& p : outline.points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const PixelBox& b = target_.bounds();
    if (!(x0 < b.x1 && x1 > b.x0 && y0 < b.y1 && y1 > b.y0)) return false;  // outside, or not a number
    // Left of the bounds still winds what lies right: the clip's left side stays.
    // Cut to the bounds before the conversion: a huge zoom's outline lies
    // past what an int holds.
    PixelBox clip{b.x0, int(std::max(double(b.y0), std::floor(y0))), int(std::min(double(b.x1), std::ceil(x1))),
                  int(std::min(double(b.y1), std::ceil(y1)))};
    coverage_.spans(outline, rule, clip, spans_, overlaps);
    return !spans_.empty();
}

// Flattens `path` at the context's matrix and makes its spans by the
// context's fill rule; false when cairo must draw it.
bool DirectFill::cover(cairo_t* cr, const stage::Path& path) {
    if (!usable(cr)) return false;
    spans_.clear();
    if (target_.bounds().empty()) return true;  // wholly clipped away
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (outside(path, m, 1, target_)) return true;
    outline_.clear();
    flatten(path, m, cairo_get_tolerance(cr), outline_);
    spans(outline_, cairo_get_fill_rule(cr) == CAIRO_FILL_RULE_EVEN_ODD ? FillRule::EvenOdd : FillRule::NonZero);
    return true;
}

bool DirectFill::fill(cairo_t* cr, const stage::Path& path, const stage::Color& colour) {
    if (!cover(cr, path)) return false;
    target_.fill(spans_, colour);
    trim();
    return true;
}

bool DirectFill::fill(cairo_t* cr, const stage::Path& path, cairo_surface_t* image, int x, int y) {
    if (!cover(cr, path)) return false;
    target_.fill(spans_, image, x, y);
    trim();
    return true;
}

bool DirectFill::fill_with_source(cairo_t* cr, const stage::Path& path) {
    if (!cover(cr, path)) return false;
    target_.fill_with_source(spans_);
    trim();
    return true;
}

bool DirectFill::stroke(cairo_t* cr, const stage::Path& path, double width, const stage::Color& colour) {
    return stroke_with(cr, path, width, colour, nullptr, nullptr);
}

bool DirectFill::stroke(cairo_t* cr, const stage::DrawItem& item, const stage::Path& path, StrokeOutlines& kept) {
    return stroke_with(cr, path, item.paint.stroke_width, *item.paint.stroke, &item, &kept);
}

bool DirectFill::stroke_with(cairo_t* cr, const stage::Path& path, double width, const stage::Color& colour,
                             const stage::DrawItem* item, StrokeOutlines* kept) {
    if (!usable(cr) || cairo_get_line_join(cr) != CAIRO_LINE_JOIN_MITER || cairo_get_line_cap(cr) != CAIRO_LINE_CAP_BUTT ||
        cairo_get_miter_limit(cr) != 10 || cairo_get_dash_count(cr) != 0)
        return false;
    if (target_.bounds().empty()) return true;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double half = width / 2 * std::sqrt(std::max(m.xx * m.xx + m.yx * m.yx, m.xy * m.xy + m.yy * m.yy));
    // The round pen's corners grow with its size: a stroke far wider than
    // any screen (a huge zoom) would take gigabytes of them. Cairo culls it.
    if (!(half <= kWidest)) return false;
    // Miters reach out up to ten half widths.
    if (outside(path, m, 10 * half + 1, target_)) return true;
    double tolerance = cairo_get_tolerance(cr);
    const Outline* outline = &outline_;
    if (kept)
        outline = &kept->outline(*item, path, m, tolerance);
    else
        stroke_outline(path, width, m, tolerance, outline_);
    sharp_turns(path, m, half, overlaps_);
    if (spans(*outline, FillRule::NonZero, &overlaps_)) target_.fill(spans_, colour);
    trim();
    return true;
}

}  // namespace render
