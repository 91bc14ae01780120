// The tabs, the hair page buttons and the per-frame cascade.
#pragma once

#include "shell/root.hpp"

namespace editor {

using shell::Clip;

void build_subcategory_lists(shell::Root& r);  // bodysubcat .. accessorysubcat
// The six body tabs, the page buttons, the eyes tab, then the other 28 tabs.
void wire_tabs(shell::Root& r);

// Tab t of the tab table, as its handler does it.
void tab_tap(shell::Root& r, int t);
void hairpgbtnspgs1(shell::Root& r, const stage::TapEvent& e);
void hairpgbtnspgs2(shell::Root& r, const stage::TapEvent& e);

void constantlyrunme(shell::Root& r);

}  // namespace editor
