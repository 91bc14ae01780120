// Whether an item button's item is on the figure now, for the keyboard's
// and screen readers' "pressed": read from the layer's frame or the slot's
// visibility, by the same family rules the buttons apply.
#pragma once

#include <optional>

#include "avatar/catalogue.hpp"
#include "stage/stage.hpp"

namespace avatar {

// Whether item n of the family is on the figure now.
bool worn(stage::Stage& stage, const FamilyRow& family, int n);

// Nothing for a clip that is not an item button.
std::optional<bool> worn(stage::Stage& stage, const stage::Clip& button);

}  // namespace avatar
