#include "render/direct_fill.hpp"

#include "render/flatten.hpp"

namespace render {

bool DirectFill::fill(cairo_t* cr, const stage::Path& path, const stage::Color& colour) {
    if (checked_ != cr) {
        checked_ = cr;
        target_.open(cr);
    }
    if (!target_.is_open() || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
        cairo_get_antialias(cr) == CAIRO_ANTIALIAS_NONE)
        return false;
    if (target_.bounds().empty()) return true;  // wholly clipped away
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    outline_.clear();
    flatten(path, m, cairo_get_tolerance(cr), outline_);
    FillRule rule = cairo_get_fill_rule(cr) == CAIRO_FILL_RULE_EVEN_ODD ? FillRule::EvenOdd : FillRule::NonZero;
    coverage_.spans(outline_, rule, target_.bounds(), spans_);
    target_.fill(spans_, colour);
    return true;
}

}  // namespace render
