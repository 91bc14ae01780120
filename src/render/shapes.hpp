// Filled and stroked shapes: rect, round rect, ellipse and path items, with
// a flat colour or a gradient.
#pragma once

#include <cairo.h>

#include "stage/content.hpp"

namespace render {

// Draws a shape item in its own coordinates; other kinds are ignored.
void draw_shape(cairo_t* cr, const stage::DrawItem& item);

}  // namespace render
