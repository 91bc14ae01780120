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

// The spans of `outline` by `rule`; false when none are drawn.
bool DirectFill::spans(const Outline& outline, FillRule rule) {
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
    PixelBox clip{b.x0, std::max(b.y0, int(std::floor(y0))), std::min(b.x1, int(std::ceil(x1))),
                  std::min(b.y1, int(std::ceil(y1)))};
    coverage_.spans(outline, rule, clip, spans_);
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
    outline_.clear();
    flatten(path, m, cairo_get_tolerance(cr), outline_);
    spans(outline_, cairo_get_fill_rule(cr) == CAIRO_FILL_RULE_EVEN_ODD ? FillRule::EvenOdd : FillRule::NonZero);
    return true;
}

bool DirectFill::fill(cairo_t* cr, const stage::Path& path, const stage::Color& colour) {
    if (!cover(cr, path)) return false;
    target_.fill(spans_, colour);
    return true;
}

bool DirectFill::fill(cairo_t* cr, const stage::Path& path, cairo_surface_t* image, int x, int y) {
    if (!cover(cr, path)) return false;
    target_.fill(spans_, image, x, y);
    return true;
}

bool DirectFill::fill_with_source(cairo_t* cr, const stage::Path& path) {
    if (!cover(cr, path)) return false;
    target_.fill_with_source(spans_);
    return true;
}

// Whether the context strokes as the stroker does.
bool DirectFill::strokable(cairo_t* cr) {
    return usable(cr) && cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER &&
           cairo_get_line_cap(cr) == CAIRO_LINE_CAP_BUTT && cairo_get_miter_limit(cr) == 10 &&
           cairo_get_dash_count(cr) == 0;
}

bool DirectFill::stroke(cairo_t* cr, const stage::Path& path, double width, const stage::Color& colour) {
    if (!strokable(cr)) return false;
    if (target_.bounds().empty()) return true;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    stroke_outline(path, width, m, cairo_get_tolerance(cr), outline_);
    if (spans(outline_, FillRule::NonZero)) target_.fill(spans_, colour);
    return true;
}

bool DirectFill::stroke(cairo_t* cr, const stage::DrawItem& item, const stage::Path& path, StrokeOutlines& kept) {
    if (!strokable(cr)) return false;
    if (target_.bounds().empty()) return true;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (spans(kept.outline(item, path, m, cairo_get_tolerance(cr)), FillRule::NonZero))
        target_.fill(spans_, *item.paint.stroke);
    return true;
}

}  // namespace render
