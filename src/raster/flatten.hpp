// A path as device-pixel polygons: each subpath closed as a fill closes
// it, curves cut into lines until no control point strays from its chord by
// more than the tolerance, as cairo cuts them.
#pragma once

#include <cstddef>

#include "raster/outline.hpp"
#include "stage/geometry.hpp"
#include "stage/path.hpp"

namespace raster {

// The most lines flatten() cuts one curve into.
inline constexpr int kMostCurveSteps = 1 << 12;

// Appends `path` under `user_to_device` to `out` (contours of fewer than
// two points are left out: they cover nothing).
void flatten(const stage::Path& path, const stage::Matrix& user_to_device, double tolerance, Outline& out);

// How many segments flatten() makes of `path` (give or take a close): what
// drawing it costs, told before any of it is made.
std::size_t flattened_segments(const stage::Path& path, const stage::Matrix& user_to_device, double tolerance);

}  // namespace raster
