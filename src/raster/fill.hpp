// Scan conversion: polygons in device pixels filled into a bitmap with
// anti-aliased edges (four sub-scanlines a row, exact coverage across), by
// the even-odd or non-zero rule, with a paint composited source-over.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "base/bitmap.hpp"
#include "raster/outline.hpp"

namespace raster {

enum class Rule { EvenOdd, NonZero };

// Premultiplied colour, 0..1 each.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// The colour at a device pixel's centre.
using Paint = std::function<Rgba(double x, double y)>;

// The device pixels a fill may touch: [x0, x1) x [y0, y1), within the bitmap.
struct Window {
    int x0 = 0, y0 = 0, x1 = std::numeric_limits<int>::max(), y1 = std::numeric_limits<int>::max();
};

void fill(base::Bitmap& into, const std::vector<Polygon>& polys, Rule rule, const Paint& paint,
          const Window& window = {});

}  // namespace raster
