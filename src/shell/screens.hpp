// The three screens' scripts, the screen-flow handlers and the lifecycle.
#pragma once

#include "shell/root.hpp"

namespace shell {

void title_screen(Root& r);
void theme_screen(Root& r);
void dressup_setup(Root& r);

void startgame(Root& r, const stage::TapEvent& e);
void choosetheme(Root& r, const stage::TapEvent& e);
void handleActivate(Root& r);
void handleDeactivate(Root& r);
void handleKeys(Root& r, const platform::KeyPress& key);

}  // namespace shell
