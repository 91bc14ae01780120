// The app in the desktop window: the desktop services made for the pack,
// the app wired to them and started, and the window's loop run until the app
// asks to exit or a stop signal comes. What the starter measured and showed
// comes in `lo`.
#pragma once

#include <string>

#include "platform/desktop/window.hpp"
#include "stage/content.hpp"

namespace host::desktop {

// Why the loop ended early, or nothing.
std::string run_app(const stage::Pack& pack, platform::desktop::Window& window, platform::desktop::LoopOptions lo);

}  // namespace host::desktop
