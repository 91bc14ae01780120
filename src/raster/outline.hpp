// The raster core's shared terms: a shape as closed polygons in device
// pixels (what the flattener and the stroker make and the coverage sweep
// fills), the fill rules, a box of device pixels and a run of coverage.
#pragma once

#include <cstdint>
#include <vector>

#include "stage/geometry.hpp"
#include "stage/path.hpp"

namespace raster {

struct Outline {
    std::vector<stage::Point> points;
    std::vector<std::uint32_t> ends;  // one past each contour's last point, in order

    void clear() {
        points.clear();
        ends.clear();
    }
    bool empty() const { return ends.empty(); }
};

using FillRule = stage::FillRule;  // the walk's contract says which fills by which

// Device pixels [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// `len` pixels from (x, y) rightwards, each `alpha` (1..255) covered.
struct Span {
    int y, x, len;
    std::uint8_t alpha;
};

}  // namespace raster
