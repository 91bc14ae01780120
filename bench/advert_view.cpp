// The advert strip: from the view's start to the first picture of the
// sample page from a local server, at the window's scale; and the desktop
// program's peak memory (and the view's processes', the engine's included)
// with the strip showing the sample page, against the same run with no
// page to show.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <benchmark/benchmark.h>

#include <cmath>

#include "desktop_advert/support.hpp"
#include "stage/letterbox.hpp"

namespace {

namespace fs = std::filesystem;
// The first benchmark below reads the page and its banner straight from this folder; the other two
// copy the whole tree to a temporary directory and serve it from there.
const fs::path kSample = fs::path(AVATAR_SOURCE_DIR) / "tools/advert-sample";


// The page through the view, as the program shows it: the view started in
// its confinement with its display, the page and its picture fetched from a
// local server, drawn by the engine and handed back as pixels.
void BM_PageToStripThroughTheViewProcess(benchmark::State& state) {
    const double scale = double(state.range(0)) / 100;
    fs::path work = fs::temp_directory_path() / ("advert-bench-view-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(kSample, work, fs::copy_options::recursive);
    advert_test::Server server(work);
    platform::desktop::AdvertSettings settings = advert_test::view_settings();
    for (auto _ : state) {
        advert_test::Events events;
        advert_test::Log log;
        platform::desktop::DesktopAdverts adverts(events.poster(), log, settings);
        adverts.set_scale(scale);
        auto view = adverts.create();
        auto* v = static_cast<platform::desktop::DesktopAdvertView*>(view.get());
        view->set_rect({321, 420, 480, 60});
        view->load(server.url("/mobileads/dressupbrisvelavatar.html"));
        if (!events.pump([&] { return v->drawn_at(scale); }, 10000))
            return state.SkipWithError(("not drawn: " + log.text()).c_str());
    }
    fs::remove_all(work);
}
BENCHMARK(BM_PageToStripThroughTheViewProcess)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// VmHWM is the kernel's record of the process's largest resident size. From "VmHWM:   12345 kB"
// the number is read after the six characters of the label, giving 12345. A process that is gone
// gives -1, which the callers' maximum, starting at 0, ignores.
long peak_kib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Arg 1: the sample page is served; 0: nothing listens, the strip stays blank.
void BM_ProgramPeakMemoryWithStrip(benchmark::State& state) {
    auto xvfb = smoke::find_program("Xvfb"), xdotool = smoke::find_program("xdotool"),
         import = smoke::find_program("import");
    if (!xvfb || !xdotool || !import) return state.SkipWithError("Xvfb, xdotool or import is not installed");
    smoke::Xvfb x(*xvfb);
    fs::path work = fs::temp_directory_path() / ("advert-bench-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "site");
    fs::copy(kSample, work / "site", fs::copy_options::recursive);
    std::optional<advert_test::Server> server;
    int port = advert_test::closed_port();
    if (state.range(0)) {
        server.emplace(work / "site");
        port = server->port();
    }
    auto xdo = [&](std::vector<std::string> args) {
        args.insert(args.begin(), *xdotool);
        return smoke::run(args, {"DISPLAY=" + x.display()});
    };
    long peak = 0, view_peak = 0;
    for (auto _ : state) {
        smoke::Process p({AVATAR_BINARY_DIR "/avatar-creator", "--content", AVATAR_PACK_DIR, "--advert-host",
                          "127.0.0.1:" + std::to_string(port)},
                         {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"}, false);
        std::string wid;
        for (int i = 0; i < 100 && wid.empty(); ++i) {
            std::istringstream ids(xdo({"search", "--onlyvisible", "--name", "^Avatar Creator$"}));
            ids >> wid;
            if (wid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (wid.empty()) return state.SkipWithError("no window");
        std::istringstream geo(xdo({"getwindowgeometry", "--shell", wid}));
        int gx = 0, gy = 0, gw = 854, gh = 480;
        for (std::string line; std::getline(geo, line);) {
            int v = std::atoi(line.c_str() + line.find('=') + 1);
            if (line.rfind("X=", 0) == 0) gx = v;
            if (line.rfind("Y=", 0) == 0) gy = v;
            if (line.rfind("WIDTH=", 0) == 0) gw = v;
            if (line.rfind("HEIGHT=", 0) == 0) gh = v;
        }
        auto fit = stage::Letterbox::fit(854, 480, gw, gh);
        auto at = [&](double sx, double sy) {
            return std::pair<int, int>{gx + int(sx * fit.scale + fit.x), gy + int(sy * fit.scale + fit.y)};
        };
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        auto [bx, by] = at(427, 285);  // the start button
        xdo({"mousemove", "--sync", std::to_string(bx), std::to_string(by), "click", "1"});
        // Until the strip shows the page's purple (or, with no page, a while).
        auto [sx, sy] = at(790, 425);
        for (int i = 0; i < (state.range(0) ? 50 : 10); ++i) {
            auto shot = smoke::screenshot(*import, x.display(), work / "shot.ppm");
            if (state.range(0) && shot && advert_test::colour_gap(shot->at(sx, sy), 0x3b1f5c) < 16) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        peak = std::max(peak, peak_kib(p.pid()));
        // The view's processes together: host, display, the engine's page and network processes.
        long view = 0;
        std::vector<pid_t> todo = advert_test::children_of(p.pid());
        while (!todo.empty()) {
            pid_t c = todo.back();
            todo.pop_back();
            view += std::max(0L, peak_kib(c));
            for (pid_t g : advert_test::children_of(c)) todo.push_back(g);
        }
        view_peak = std::max(view_peak, view);
    }
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["view_peak_MiB"] = double(view_peak) / 1024.0;
    server.reset();
    fs::remove_all(work);
}
BENCHMARK(BM_ProgramPeakMemoryWithStrip)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
