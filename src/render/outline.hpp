// A shape as closed polygons in device pixels, filled by the non-zero rule:
// what the flattener and the stroker make and the scan converter fills.
#pragma once

#include <cstdint>
#include <vector>

#include "stage/geometry.hpp"

namespace render {

struct Outline {
    std::vector<stage::Point> points;
    std::vector<std::uint32_t> ends;  // one past each contour's last point, in order

    void clear() {
        points.clear();
        ends.clear();
    }
    bool empty() const { return ends.empty(); }
};

}  // namespace render
