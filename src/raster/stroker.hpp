// The outline of a stroke as polygons to fill by the non-zero rule, made as
// cairo_stroke makes it with our settings (miter joins, miter limit
// kMiterLimit then bevel, butt caps), so that filling the outline draws the
// same pixels.
#pragma once

#include <vector>

#include "raster/outline.hpp"
#include "stage/geometry.hpp"
#include "stage/path.hpp"

namespace raster {

// `path` in user space, `width` a user-space width: the pen is round in
// user space, so a rotating, stretching or mirroring matrix shapes it.
// Curves are flattened to `tolerance` device pixels. Points land on cairo's
// 1/256 pixel grid. Each subpath gives one contour per side when closed
// (left side forward, right side back) and one contour when open; `out` is
// cleared first and its storage reused. False, with `out` empty, when the
// outline would hold more than kMostOutlinePoints (raster/budget.hpp).
bool stroke_outline(const stage::Path& path, double width, const stage::Matrix& user_to_device, double tolerance,
                    Outline& out);

// The device rows near `path`'s sharp turns, where a stroke `half` device
// pixels wide each side overlaps itself (miters reach out up to the miter
// limit's half widths), as pairs of y: the rows the coverage sweep counts
// once where the stroke's contours overlap.
void stroke_overlaps(const stage::Path& path, const stage::Matrix& user_to_device, double half,
                     std::vector<double>& rows);

// A stroke `width` wide in user space, in device pixels each side of its path.
double stroke_half_width(double width, const stage::Matrix& user_to_device);

}  // namespace raster
