// SDL's video and the program's window as it first opens: SDL only, so that
// the desktop program's starter can show the title before the rest loads.
#pragma once

#include <string>
#include <utility>

#include "base/result.hpp"

struct SDL_Window;
struct SDL_Renderer;

namespace platform::desktop {

// Starts SDL's video as the program wants it; fails, with the reason on one
// line, when there is no display to open a window on.
base::Result<> start_sdl_video();

struct OpenedWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

struct WindowSize {
    int width = 0, height = 0;
};
// The size a first window for a stage of that size opens at: the stage's,
// made smaller to fit the screen it opens on.
WindowSize first_window_size(int stage_width, int stage_height);

// A window for a stage of that size, fitted to the screen it opens on, with
// the renderer every frame goes through unless `renderer` is false (then
// create_renderer() gives it later: a starter draws its one frame into the
// window's surface).
base::Result<OpenedWindow> open_sdl_window(const std::string& title, int stage_width, int stage_height,
                                           bool renderer = true);
base::Result<SDL_Renderer*> create_renderer(SDL_Window* window);

}  // namespace platform::desktop
