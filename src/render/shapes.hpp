// Filled and stroked shapes: rect, round rect, ellipse and path items, with
// a flat colour or a gradient.
#pragma once

#include <cairo.h>

#include "render/item_images.hpp"
#include "stage/content.hpp"
#include "stage/path.hpp"

namespace render {

// Appends `path` to the context's current path, as cairo moves, lines,
// curves and closes.
void add_path(cairo_t* cr, const stage::Path& path);

// Fills and strokes a shape item's outline (in its own coordinates) with
// its paint; gradients, and shapes drawn more than once a draw, through
// `images`. Strokes under a device pixel wide, and fills under an opaque
// stroke of 1.5 device pixels or more, are sampled more coarsely (no
// visible change either way, and cheaper). Solid fills go through `direct`
// when given and it may draw them, and so do solid strokes, with their
// outlines kept in `strokes` when given.
class DirectFill;
class StrokeOutlines;
void draw_shape(cairo_t* cr, const stage::DrawItem& item, const stage::Path& outline, ItemImages& images,
                DirectFill* direct = nullptr, StrokeOutlines* strokes = nullptr);

}  // namespace render
