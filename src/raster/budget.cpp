#include "raster/budget.hpp"

#include "raster/flatten.hpp"
#include "raster/rules.hpp"

namespace raster {

bool within_budget(const stage::Path& path, const stage::Matrix& m) {
    // Told from the commands alone where they tell it: more commands than
    // segments are refused outright, and a curve flattens to no more than
    // kMostCurveSteps.
    if (path.cmds.size() > kMostSegments) return false;
    if (path.cmds.size() <= kMostSegments / kMostCurveSteps) return true;
    return flattened_segments(path, m, kTolerance) <= kMostSegments;
}

std::string over_budget(const stage::Path& path) {
    return "a path of " + std::to_string(path.cmds.size()) +
           " commands takes more than one drawing may; it is drawn as nothing";
}

}  // namespace raster
