// avatar-creator: starts the desktop program. It links SDL alone, so that
// the window opens as soon as a bare SDL program's would; when the pack
// holds a current picture of the title for the window's size (drawn by the
// build), it shows it at once,
// then loads the rest of the program (avatar-desktop.so beside it), which
// takes over the same window. Taps and keys made meanwhile wait in SDL's
// queue for the live stage.
#include <SDL.h>
#include <dlfcn.h>
#include <malloc.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/desktop_handoff.hpp"
#include "app/desktop_options.hpp"
#include "platform/desktop/frame_report.hpp"
#include "platform/desktop/start/title_picture.hpp"
#include "platform/desktop/start/video.hpp"

namespace {

namespace pd = platform::desktop;

// The picture through a renderer, for an environment that asks for an
// accelerated window (where the window's surface would be the renderer's).
bool show_through_renderer(const pd::TitlePicture& pic, app::DesktopHandoff& h) {
    auto made = pd::create_renderer(h.window);
    if (!made) return false;
    h.renderer = made.value();
    const auto& s = pic.size();
    int pw = 0, ph = 0;
    if (SDL_GetRendererOutputSize(h.renderer, &pw, &ph) != 0 || pw != s.width || ph != s.height) return false;
    SDL_Texture* t = SDL_CreateTexture(h.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
    void* px = nullptr;
    int pitch = 0;
    bool shown = t && SDL_LockTexture(t, nullptr, &px, &pitch) == 0;
    if (shown) {
        shown = pic.read_pixels(px, pitch).ok();
        SDL_UnlockTexture(t);
    }
    shown = shown && SDL_RenderCopy(h.renderer, t, nullptr, nullptr) == 0;
    if (shown) SDL_RenderPresent(h.renderer);
    if (t) SDL_DestroyTexture(t);
    return shown;
}

// Opens the window and shows the picture in it, drawn straight into the
// window's surface; false when there is none or the window does not have
// its size or that surface's form (then the window stays, blank, for the
// module).
bool show_title(const pd::TitlePicture* pic, int stage_width, int stage_height, app::DesktopHandoff& h) {
    auto opened = pd::open_sdl_window("Avatar Creator", stage_width, stage_height, false);
    if (!opened) return false;  // the module tries again and says why
    h.window = opened.value().window;
    if (!pic) return false;
    if (SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_FALSE)) return show_through_renderer(*pic, h);
    const auto& s = pic->size();
    SDL_Surface* surface = SDL_GetWindowSurface(h.window);
    if (!surface || surface->w != s.width || surface->h != s.height || !surface->format ||
        surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0xFF0000 || surface->format->Gmask != 0xFF00 ||
        surface->format->Bmask != 0xFF)
        return false;
    if (SDL_LockSurface(surface) != 0) return false;
    bool read = pic->read_pixels(surface->pixels, surface->pitch).ok();
    SDL_UnlockSurface(surface);
    return read && SDL_UpdateWindowSurface(h.window) == 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef M_MMAP_THRESHOLD
    // Rasters and window buffers come and go in sizes that glibc, once its
    // mapping threshold has risen past them, keeps on the heap after they are
    // freed, so a long session only grows. A fixed threshold hands them back.
    if (!std::getenv("MALLOC_MMAP_THRESHOLD_")) mallopt(M_MMAP_THRESHOLD, 256 * 1024);  // unless tuned by hand
#endif
    auto started = std::chrono::steady_clock::now();
    app::DesktopOptions opt;
    if (int status = app::parse_desktop_options(argc, argv, opt, AVATAR_VERSION)) return status < 0 ? 0 : status;

    // A stop signal waits until the module watches for it, so that it ends
    // the program as it would later, cleanly and saying so.
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
    sigprocmask(SIG_BLOCK, &stops, nullptr);

    app::DesktopHandoff h;
    h.argc = argc;
    h.argv = argv;
    h.started_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(started.time_since_epoch()).count();
    // The build's picture of the title, shown when the window opens at its
    // size. Nothing is written between runs: on a screen too small for the
    // stage's own size the live stage draws the first title itself.
    auto built = pd::TitlePicture::open(opt.pack);
    if (built && pd::start_sdl_video()) {
        const auto& s = built.value().size();
        auto opens_at = pd::first_window_size(s.stage_width, s.stage_height);
        bool fits = s.width == opens_at.width && s.height == opens_at.height;
        h.title_shown = show_title(fits ? &built.value() : nullptr, s.stage_width, s.stage_height, h);
        if (h.title_shown && opt.report_first_frame) {
            pd::report_frame("title-picture", started);
            pd::report_frame("first-frame", started);
        }
    }

    // The module beside this program, never one a search path names.
    auto module = app::executable_dir(argv[0]) / app::kDesktopModule;
    void* lib = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = lib ? reinterpret_cast<app::DesktopEntry>(::dlsym(lib, app::kDesktopEntry)) : nullptr;
    if (!entry) {
        const char* why = ::dlerror();
        std::fprintf(stderr, "avatar-creator: cannot load %s: %s\n", module.c_str(), why ? why : "no entry point");
        if (h.renderer) SDL_DestroyRenderer(h.renderer);
        if (h.window) SDL_DestroyWindow(h.window);
        SDL_Quit();
        return 2;
    }
    // The module stays loaded to the end: its objects live until exit.
    return entry(&h);
}
