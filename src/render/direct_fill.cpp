#include "render/direct_fill.hpp"

#include <algorithm>
#include <cmath>

#include "raster/budget.hpp"
#include "raster/flatten.hpp"
#include "raster/rules.hpp"
#include "raster/stroker.hpp"
#include "render/matrix_guard.hpp"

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

// Whether `path` at `m`, grown by `pad` device pixels, lies wholly outside
// what `target` may draw: its control points hold it.
bool outside(const stage::Path& path, const stage::Matrix& m, double pad, const SpanTarget& target) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& c : path.cmds) {
        int n = c.op == stage::PathOp::Cubic ? 3 : c.op == stage::PathOp::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            stage::Point p = m.apply(c.p[i]);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    return !target.reaches(x0 - pad, y0 - pad, x1 + pad, y1 + pad);
}

// The context's matrix.
stage::Matrix matrix_of(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return from_cairo(m);
}

}  // namespace

void DirectFill::trim() {
    // A screen-wide fill at 4x makes megabytes of spans: not kept for the next.
    constexpr std::size_t kKeptSpans = 8192;
    if (spans_.capacity() > kKeptSpans) std::vector<Span>().swap(spans_);
}

// The spans of `outline` by `rule`; false when none are drawn.
bool DirectFill::spans(const raster::Outline& outline, raster::FillRule rule, const std::vector<double>* overlaps) {
    if (!coverage_.spans(outline, rule, target_.bounds(), spans_, overlaps)) refused_ = true;
    return !spans_.empty();
}

// Flattens `path` at the context's matrix and makes its spans by the
// context's fill rule; false when cairo must draw it.
bool DirectFill::cover(cairo_t* cr, const stage::Path& path) {
    if (!usable(cr)) return false;
    spans_.clear();
    if (target_.bounds().empty()) return true;  // wholly clipped away
    const stage::Matrix m = matrix_of(cr);
    if (outside(path, m, 1, target_)) return true;
    outline_.clear();
    raster::flatten(path, m, cairo_get_tolerance(cr), outline_);
    spans(outline_,
          cairo_get_fill_rule(cr) == CAIRO_FILL_RULE_EVEN_ODD ? raster::FillRule::EvenOdd : raster::FillRule::NonZero);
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
    if (!usable(cr) || cairo_get_line_join(cr) != CAIRO_LINE_JOIN_MITER ||
        cairo_get_line_cap(cr) != CAIRO_LINE_CAP_BUTT || cairo_get_miter_limit(cr) != raster::kMiterLimit ||
        cairo_get_dash_count(cr) != 0)
        return false;
    if (target_.bounds().empty()) return true;
    const stage::Matrix m = matrix_of(cr);
    double half = raster::stroke_half_width(width, m);
    // The round pen's corners grow with its size: a stroke far wider than
    // any screen (a huge zoom) would take gigabytes of them. Cairo culls it.
    if (!(half <= raster::kWidestStroke)) return false;
    // Miters reach out up to the miter limit's half widths.
    if (outside(path, m, raster::kMiterLimit * half + 1, target_)) return true;
    double tolerance = cairo_get_tolerance(cr);
    const raster::Outline* outline = &outline_;
    bool within = true;
    if (kept) {
        outline = &kept->outline(*item, path, m, tolerance);
        within = !kept->refused();
    } else {
        within = raster::stroke_outline(path, width, m, tolerance, outline_);
    }
    if (!within) {
        refused_ = true;
        return true;
    }
    raster::stroke_overlaps(path, m, half, overlaps_);
    if (spans(*outline, raster::FillRule::NonZero, &overlaps_)) target_.fill(spans_, colour);
    trim();
    return true;
}

}  // namespace render
