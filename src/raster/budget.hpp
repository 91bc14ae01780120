// What one item may take to draw, told once for every painter: the
// segments its outline flattens to and the coverage cells its fill or
// stroke visits. An item past it is drawn as nothing, and the draw says so
// (one line per item where the window reports it), so that no path in a
// pack takes the drawing's time or memory without bound.
#pragma once

#include <cstddef>
#include <string>

#include "stage/geometry.hpp"
#include "stage/path.hpp"

namespace raster {

inline constexpr std::size_t kMostSegments = std::size_t(1) << 20;
// A stroke's outline has a few points a segment.
inline constexpr std::size_t kMostOutlinePoints = 4 * kMostSegments;
// Cells visited: a row's edge crossing a pixel, or (where a stroke's
// contours overlap) a step of sorting a row's edges.
inline constexpr std::size_t kMostCells = std::size_t(1) << 26;
// Half widths past this many device pixels: a round pen that size would
// take gigabytes of corners.
inline constexpr double kWidestStroke = 1 << 15;

// Whether `path` at `m` flattens to no more than kMostSegments.
bool within_budget(const stage::Path& path, const stage::Matrix& user_to_device);

// What the draw says of an item past the budget.
std::string over_budget(const stage::Path& path);

}  // namespace raster
