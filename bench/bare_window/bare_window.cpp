// The least a desktop program can do before its first frame, with the
// app's own settings: SDL's video started as the app starts it, a window of
// the stage's size, the software renderer, one cleared frame presented.
// Prints "first-frame" as the app does with --report-first-frame, then
// waits for its window to close. usage: bare-window [WIDTH HEIGHT] The start-up benchmark runs it beside the app.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/desktop/frame_report.hpp"

int main(int argc, char** argv) {
    auto started = std::chrono::steady_clock::now();
    int width = argc > 2 ? std::atoi(argv[1]) : 854, height = argc > 2 ? std::atoi(argv[2]) : 480;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool own_compose = !SDL_getenv("XCOMPOSEFILE") && ::setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
    int ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (own_compose) ::unsetenv("XCOMPOSEFILE");
    if (ok != 0) {
        std::fprintf(stderr, "bare-window: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* w = SDL_CreateWindow("Bare Window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    if (!r) {
        std::fprintf(stderr, "bare-window: %s\n", SDL_GetError());
        return 2;
    }
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    platform::desktop::report_frame("first-frame", started);
    for (SDL_Event e; SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
