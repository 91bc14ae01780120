// Whether an item button's item is on the figure now, for the keyboard's
// and screen readers' "pressed": read from the layer's frame or the slot's
// visibility, by the same family rules the buttons apply.
#pragma once

#include <optional>

#include "stage/stage.hpp"

namespace avatar {

// Nothing for a clip that is not an item button.
std::optional<bool> worn(stage::Stage& stage, const stage::Clip& button);

}  // namespace avatar
