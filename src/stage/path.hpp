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

// Even-odd fill test against the flattened path.
bool path_contains(const Path& path, Point p);

}  // namespace stage
