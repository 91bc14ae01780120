// avatar-creator: the app in a desktop window.
#include <SDL.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <string>

#include "ads/advert.hpp"
#include "app/pack_location.hpp"
#include "avatar/worn.hpp"
#include "editor/navigation_tables.hpp"
#include "platform/desktop/advert.hpp"
#include "platform/desktop/application.hpp"
#include "platform/desktop/audio.hpp"
#include "platform/desktop/gallery.hpp"
#include "platform/desktop/inbox.hpp"
#include "platform/desktop/save_dialog.hpp"
#include "platform/desktop/stderr_log.hpp"
#include "platform/desktop/urls.hpp"
#include "platform/desktop/window.hpp"
#include "platform/host.hpp"
#include "render/fonts.hpp"
#include "render/painter.hpp"
#include "render/png_encoder.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/stage.hpp"

namespace {

const char* kUsage =
    "usage: avatar-creator [--content DIR] [--advert-host HOST[:PORT]]\n"
    "Dress up an avatar and save the picture.\n"
    "\n"
    "  --content DIR  run the content pack in DIR instead of the one installed\n"
    "  --advert-host HOST[:PORT]\n"
    "                 fetch the advert strip's page from that server (plain http)\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n";

struct Options {
    std::filesystem::path pack;
    bool report_first_frame = false;
};

// 0 to run, else the exit status.
int parse(int argc, char** argv, Options& o) {
    o.pack = app::default_pack_dir(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return -1;
        } else if (a == "--version") {
            std::cout << "avatar-creator " << AVATAR_VERSION << "\n";
            return -1;
        } else if (a == "--content" && i + 1 < argc) {
            o.pack = argv[++i];
        } else if (a.rfind("--content=", 0) == 0) {
            o.pack = a.substr(10);
        } else if ((a == "--advert-host" && i + 1 < argc) || a.rfind("--advert-host=", 0) == 0) {
            std::string host = a == "--advert-host" ? argv[++i] : a.substr(14);
            if (!ads::set_advert_host(host)) {
                std::cerr << "avatar-creator: --advert-host " << host << ": not a host name with an optional port\n"
                          << kUsage;
                return 2;
            }
        } else if (a == "--report-first-frame") {  // for the start-up benchmark
            o.report_first_frame = true;
        } else {
            std::cerr << "avatar-creator: "
                      << (a == "--content"       ? "--content needs a folder"
                          : a == "--advert-host" ? "--advert-host needs a host"
                                                 : "unknown argument " + a)
                      << "\n"
                      << kUsage;
            return 2;
        }
    }
    return 0;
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
    Options opt;
    if (int status = parse(argc, argv, opt)) return status < 0 ? 0 : status;

    // The pack is read while SDL finds the display.
    auto loading = std::async(std::launch::async, [&opt] { return stage::load_pack(opt.pack, shell::reached(), render::pack_file_checks()); });
    auto video = platform::desktop::start_video();
    auto loaded = loading.get();
    if (!loaded.ok()) {
        std::string message = loaded.message();
        while (!message.empty() && message.back() == '\n') message.pop_back();
        std::cerr << message << "\n";
        if (video) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Avatar Creator", message.c_str(), nullptr);
        SDL_Quit();
        return 2;
    }
    if (!video) {
        std::cerr << "avatar-creator: no display to open a window on (" << video.error() << ")\n";
        return 2;
    }
    const stage::Pack& pack = *loaded.pack;
    auto opened = platform::desktop::Window::open("Avatar Creator", pack.stage);
    if (!opened) {
        std::cerr << "avatar-creator: " << opened.error() << "\n";
        SDL_Quit();
        return 2;
    }
    std::unique_ptr<platform::desktop::Window> window = std::move(opened.value());

    {
        stage::Stage stage(pack);
        platform::desktop::Inbox inbox(stage);
        platform::Post post = inbox.poster();
        platform::desktop::StderrLog log;
        platform::desktop::DesktopApplication application;
        platform::desktop::MixerAudio audio(pack, log);
        platform::desktop::AdvertSettings advert_settings;
        for (auto& [family, file] : pack.fonts) advert_settings.fonts[family] = pack.dir / file;
        platform::desktop::DesktopAdverts adverts(post, log, advert_settings);
        platform::desktop::SdlUrlOpener urls(log);
        platform::desktop::XdgGallery gallery(post);
        platform::desktop::FileSaveDialog dialog(post);
        render::PngWriter png;
        platform::SystemRandom random;
        render::CairoPainter painter(pack);
        platform::AppHost host(stage, {application, audio, adverts, urls, gallery, dialog, png, random, log, painter, post});
        stage::Focus focus(stage, [&stage](const stage::Clip& c) { return avatar::worn(stage, c); });
        platform::desktop::LoopOptions lo;
        lo.focus = &focus;
        lo.report_first_frame = opt.report_first_frame;
        lo.started = started;
        lo.after_first_frame = [&audio] { audio.start_loading(); };
        for (auto& panel : editor::item_panels()) lo.loupe_panels.insert(panel);
        if (std::string why = window->run(stage, inbox, painter, application, adverts, lo); !why.empty())
            std::cerr << "avatar-creator: " << why << "\n";
    }
    window.reset();
    SDL_Quit();
    return 0;
}
