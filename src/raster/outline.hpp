// Shapes as polygons in device pixels: items' outlines flattened under a
// matrix, and the outline of a stroke (segments, miter joins, butt ends)
// made in the item's own coordinates so that any matrix shapes the pen.
#pragma once

#include <vector>

#include "stage/content.hpp"
#include "stage/geometry.hpp"
#include "stage/path.hpp"

namespace raster {

using Polygon = std::vector<stage::Point>;

// Each subpath as one closed polyline, curves flattened finely enough for
// the scale of `m`, then mapped by `m`.
std::vector<Polygon> flatten(const stage::Path& path, const stage::Matrix& m);

// Polygons whose union (non-zero winding) covers the stroke of width `w`.
std::vector<Polygon> stroke(const stage::Path& path, double w, const stage::Matrix& m);

}  // namespace raster
