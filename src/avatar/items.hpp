// The item buttons: building the 33 button arrays and wiring each of the
// 846 buttons to its own handler, which applies its family's rule.
#pragma once

#include "avatar/catalogue.hpp"
#include "shell/root.hpp"

namespace avatar {

using shell::Clip;

void build_button_arrays(shell::Root& r);  // basebtnscat .. bagsbtnscat
void wire_item_buttons(shell::Root& r);    // bagsbtnscat back to basebtnscat

// Item n of a family, as its handler does it.
void apply_item(shell::Root& r, const FamilyRow& family, int n);

}  // namespace avatar
