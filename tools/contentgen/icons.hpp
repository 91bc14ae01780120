// The small pictures drawn beside the words of a control: one table, by
// the control's instance name.
#pragma once

#include <string>
#include <vector>

#include "draw.hpp"

namespace gen {

// Control `control`'s icon in the square of side `s` at (x, y), in
// `ink`; empty when the control has none.
std::vector<DrawItem> control_icon(const std::string& control, double x, double y, double s, Color ink);

}  // namespace gen
