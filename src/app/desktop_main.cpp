// The desktop program proper, loaded by its starter (desktop_start.cpp):
// the app in a desktop window, the one the starter opened when it did.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <future>
#include <iostream>
#include <optional>
#include <string>

#include "ads/advert.hpp"
#include "app/desktop_handoff.hpp"
#include "app/desktop_options.hpp"
#include "app/pack_location.hpp"
#include "host/desktop/run_app.hpp"
#include "platform/desktop/stop_signals.hpp"
#include "platform/desktop/window.hpp"
#include "render/fonts.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"

extern "C" __attribute__((visibility("default"))) int avatar_desktop_main(const app::DesktopHandoff* h) {
    // The size is the struct's first member, so it can be compared before any field whose place
    // may differ between builds is read.
    if (!h || h->size != sizeof(app::DesktopHandoff)) {
        std::fprintf(stderr, "avatar-creator: the program and %s come from different builds\n", app::kDesktopModule);
        return 2;
    }
    // started_ns counts from the steady clock's own epoch, so it turns back into a time point of
    // the same clock.
    std::chrono::steady_clock::time_point started{std::chrono::nanoseconds(h->started_ns)};
    app::DesktopOptions opt;
    // Help and version give -1, which becomes exit status 0; a bad line gives 2, passed on as it
    // is.
    if (int status = app::parse_desktop_options(h->argc, h->argv, opt, AVATAR_VERSION)) return status < 0 ? 0 : status;
    // The result can be ignored: the parser has already refused a host that fails the same check.
    if (opt.advert_host) ads::set_advert_host(*opt.advert_host);
    // Holds opt by reference, so opt must outlive the thread that may run this below.
    auto load = [&opt] { return stage::load_pack(opt.pack, shell::reached(), render::pack_file_checks()); };

    std::optional<stage::LoadResult> loaded;
    base::Result<> video;
    if (h->window) {
        // The starter blocked the stop signals before opening its window, so one sent since then
        // is still waiting here.
        platform::desktop::watch_stop_signals();  // SDL's video is on already
        loaded = load();
    } else {
        // The pack is read while SDL finds the display.
        auto loading = std::async(std::launch::async, load);
        video = platform::desktop::start_video();
        // Waits for the reading thread, so both results are in before either is judged.
        loaded = loading.get();
    }
    // The pack is judged before the video, so a bad pack is reported even where there is no
    // display.
    if (!loaded->ok()) {
        std::string message = loaded->message();
        while (!message.empty() && message.back() == '\n') message.pop_back();
        std::cerr << message << "\n";
        // Without video the message goes to standard error alone; a null window just leaves the
        // box without a parent.
        if (video) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Avatar Creator", message.c_str(), h->window);
        if (h->renderer) SDL_DestroyRenderer(h->renderer);
        if (h->window) SDL_DestroyWindow(h->window);
        SDL_Quit();
        return 2;
    }
    if (!video) {
        std::cerr << "avatar-creator: no display to open a window on (" << video.error() << ")\n";
        return 2;
    }
    // Refers into loaded, which therefore has to stay in place until the app has run.
    const stage::Pack& pack = *loaded->pack;
    std::unique_ptr<platform::desktop::Window> window;
    if (h->window) {
        // The starter drew into the window's surface; every frame from here
        // goes through a renderer, which draws on that surface.
        SDL_Renderer* renderer = h->renderer;
        // Null when the starter drew straight into the surface or showed no picture; set when it
        // made a renderer, even if the picture then failed.
        if (!renderer) {
            auto made = platform::desktop::create_renderer(h->window);
            if (!made) {
                std::cerr << "avatar-creator: " << made.error() << "\n";
                SDL_DestroyWindow(h->window);
                SDL_Quit();
                return 2;
            }
            renderer = made.value();
        }
        window = platform::desktop::Window::adopt(h->window, renderer);
    } else {
        auto opened = platform::desktop::Window::open("Avatar Creator", pack.stage);
        if (!opened) {
            std::cerr << "avatar-creator: " << opened.error() << "\n";
            SDL_Quit();
            return 2;
        }
        window = std::move(opened.value());
    }

    platform::desktop::LoopOptions lo;
    lo.report_first_frame = opt.report_first_frame;
    lo.title_shown = h->title_shown;
    lo.started = started;
    if (std::string why = host::desktop::run_app(pack, *window, lo); !why.empty())
        std::cerr << "avatar-creator: " << why << "\n";
    // The window goes before SDL shuts down; left to the end of the function, it would be
    // destroyed after SDL_Quit.
    window.reset();
    SDL_Quit();
    return platform::desktop::stop_status();
}
