// The figure: slot groups, layerslots and the reset.
#pragma once

#include "shell/root.hpp"

namespace avatar {

using shell::Clip;

void build_slot_groups(shell::Root& r);  // acslots, backsslots, tattooslots
void build_layerslots(shell::Root& r);   // after the slot groups: holds them
void resetstage(shell::Root& r);

}  // namespace avatar
