// SVG path data, parsed once at load into absolute move/line/cubic/close
// commands that the renderer draws and the hit test flattens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "stage/geometry.hpp"

namespace stage {

enum class PathOp { Move, Line, Cubic, Close };

struct PathCmd {
    PathOp op;
    Point p[3];  // Move/Line: p[0]; Cubic: control 1, control 2, end
};

struct Path {
    std::vector<PathCmd> cmds;
};

// Supports M L H V C S Q T Z in both cases. The commands, or what is wrong
// and at which character.
base::Result<Path> parse_path(std::string_view data);

Rect path_bounds(const Path& path);

// The farthest from 0 a path's point may lie on either axis: the pack's
// checks refuse a path past it.
inline constexpr double kMaxPathCoordinate = 100000;

// Whether every point of every command lies that near (one pass, no
// branch per point: nearly every path does).
bool points_in_range(const Path& path);

// How an outline covers the plane. A shape fills by the even-odd rule, for
// the hit test and every painter alike; the outline a stroke's pen sweeps
// along its path fills by nonzero.
enum class FillRule { NonZero, EvenOdd };
constexpr FillRule kShapeFill = FillRule::EvenOdd;
constexpr FillRule kStrokeFill = FillRule::NonZero;

// The hit test: kShapeFill against the flattened path.
bool path_contains(const Path& path, Point p);

}  // namespace stage
