// The outline of a stroke as polygons to fill by the non-zero rule, made as
// cairo_stroke makes it with our settings (miter joins, miter limit 10 then
// bevel, butt caps), so that filling the outline draws the same pixels.
#pragma once

#include <cairo.h>

#include "render/outline.hpp"
#include "stage/path.hpp"

namespace render {

// `path` in user space, `width` a user-space width: the pen is round in
// user space, so a rotating, stretching or mirroring matrix shapes it.
// Curves are flattened to `tolerance` device pixels. Points land on cairo's
// 1/256 pixel grid. Each subpath gives one contour per side when closed
// (left side forward, right side back) and one contour when open; `out` is
// cleared first and its storage reused.
void stroke_outline(const stage::Path& path, double width, const cairo_matrix_t& user_to_device, double tolerance,
                    Outline& out);

}  // namespace render
