// Where everything sits on the 854 x 480 stage, and the root timeline
// with its three screens.
#pragma once

#include "draw.hpp"

namespace gen {

inline constexpr int kStageW = 854, kStageH = 480;
inline constexpr double kFrameRate = 30;

// Builds every symbol of the pack and the root symbol "root".
void lay_out(Pack& pack);

}  // namespace gen
