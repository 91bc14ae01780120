// The desktop program's window and main loop: the stage scaled to fit and
// letterboxed, drawn by cairo at the window's pixel size; taps, keys and
// lifecycle notices turned into the stage's queued events; frames paced at
// the pack's frame rate; a redraw only when something drawn has changed.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "base/result.hpp"
#include "platform/desktop/advert.hpp"
#include "platform/desktop/application.hpp"
#include "platform/desktop/inbox.hpp"
#include "platform/desktop/start/video.hpp"
#include "render/painter.hpp"
#include "stage/focus.hpp"
#include "stage/stage.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform::desktop {

// Watches the stop signals and starts SDL's video (start_sdl_video).
base::Result<> start_video();

struct LoopOptions {
    // Writes "first-frame N ms" on standard error once the first frame is
    // on the screen, N counted from `started`, and "live-frame N ms" (the
    // live stage's first frame, the same one unless `title_shown`).
    bool report_first_frame = false;
    // The window shows the title already (the starter's picture).
    bool title_shown = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // The keyboard's focus: Tab, Shift+Tab, the arrows, Enter and Space go
    // to it and not to the app, and its ring is drawn over the stage.
    stage::Focus* focus = nullptr;
    // W (what the figure wears) goes to this, not to the app, when set.
    std::function<void()> wears_key;
    // Runs after each frame's events (what changed can be said).
    std::function<void()> after_frame;
    // Runs once the first frame is on the screen: what the title does not need.
    std::function<void()> after_first_frame;
    // The root-level clips whose buttons a resting finger magnifies.
    std::set<std::string> loupe_panels;
    // Runs before the loop sleeps with nothing to draw or tick (the sound
    // device pauses); true while something still plays, so the sleep is short.
    std::function<bool()> at_rest;
};

class Window {
public:
    static base::Result<std::unique_ptr<Window>> open(const std::string& title, const stage::StageInfo& info);
    // A window opened already (open_sdl_window), owned from now on.
    static std::unique_ptr<Window> adopt(SDL_Window* window, SDL_Renderer* renderer);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Runs displayed frames until the app asks to exit (gives ""), the
    // window is closed or a stop signal comes (gives why it ended).
    std::string run(stage::Stage& stage, Inbox& inbox, render::CairoPainter& painter, DesktopApplication& app,
                    DesktopAdverts& adverts, const LoopOptions& options);

private:
    Window() = default;
    struct Loop;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace platform::desktop
