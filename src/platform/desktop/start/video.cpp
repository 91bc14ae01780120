#include "platform/desktop/start/video.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace platform::desktop {

base::Result<> start_sdl_video() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Nothing is typed into the app, yet X's input method parses the
    // locale's whole compose table while SDL starts (a fifth of start-up).
    // An empty table while SDL starts; children (the save dialog) get the
    // environment as it was.
    const bool own_compose = !SDL_getenv("XCOMPOSEFILE") && ::setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
    int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (own_compose) ::unsetenv("XCOMPOSEFILE");
    if (started != 0) {
        std::string why = SDL_GetError();
        why.erase(std::remove(why.begin(), why.end(), '\n'), why.end());
        return base::fail(why);
    }
    // With no display SDL falls back to drivers that show nothing; those
    // count only when asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return base::fail("DISPLAY and WAYLAND_DISPLAY are not set");
    }
    return base::done();
}

WindowSize first_window_size(int stage_width, int stage_height) {
    int w = std::max(stage_width, 1), h = std::max(stage_height, 1);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double s = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.9 / h});
        w = std::max(1, int(w * s));
        h = std::max(1, int(h * s));
    }
    return {w, h};
}

base::Result<OpenedWindow> open_sdl_window(const std::string& title, int stage_width, int stage_height, bool renderer) {
    auto [w, h] = first_window_size(stage_width, stage_height);
    // Every pixel is drawn by cairo on the CPU: the software renderer hands
    // them straight to the window, where starting a GPU context would cost
    // more at start-up than it saves. The environment may still choose.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    OpenedWindow o;
    o.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!o.window) return base::fail(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(o.window, 160, 90);
    if (!renderer) return o;
    auto made = create_renderer(o.window);
    if (!made) {
        SDL_DestroyWindow(o.window);
        return base::fail(made.error());
    }
    o.renderer = made.value();
    return o;
}

base::Result<SDL_Renderer*> create_renderer(SDL_Window* window) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return base::fail(std::string("cannot draw into the window: ") + SDL_GetError());
    return r;
}

}  // namespace platform::desktop
