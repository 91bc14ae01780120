// The backdrop: its theme (the frame of bg) and its pattern (the frame of
// bgbackground inside bg).
#pragma once

#include "shell/root.hpp"

namespace scenery {

using shell::Clip;

void enter_backdrop(shell::Root& r);  // bg to the theme picked on the theme screen
void reset_pattern(shell::Root& r);   // bgbackground to frame 1
void themecategoryclick(shell::Root& r, const stage::TapEvent& e);
void changebg(shell::Root& r, const stage::TapEvent& e);

}  // namespace scenery
