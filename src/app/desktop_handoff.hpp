// What the desktop program's starter hands the desktop module it loads:
// the command line, when the process started, and the window it may have
// opened already with the title shown in it.
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;

namespace app {

struct DesktopHandoff {
    std::uint32_t size = sizeof(DesktopHandoff);  // a starter and module from different builds do not mix
    int argc = 0;
    char** argv = nullptr;
    std::int64_t started_ns = 0;       // steady clock
    SDL_Window* window = nullptr;      // null: the module opens one
    SDL_Renderer* renderer = nullptr;  // null: the module makes the window's renderer
    bool title_shown = false;          // the window shows the title's first frame
};

// The module's entry point; gives the exit status.
using DesktopEntry = int (*)(const DesktopHandoff*);
inline const char* kDesktopEntry = "avatar_desktop_main";
inline const char* kDesktopModule = "avatar-desktop.so";

}  // namespace app
