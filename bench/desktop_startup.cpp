// The desktop program under a private X server: the time from starting the
// process to its first drawn title screen, beside the least SDL program that
// presents one frame in a window of the same size, and the peak memory of a
// session that goes from the title to the dress-up screen and opens every category,
// and the CPU the program uses at rest on the dress-up screen beside the bare window's.
#include <benchmark/benchmark.h>

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "../tests/desktop/processes.hpp"
#include "driver/script.hpp"
#include "driver/session.hpp"
#include "editor/navigation_tables.hpp"
#include "shell/root.hpp"
#include "stage/letterbox.hpp"

namespace {

// AVATAR_CREATOR names another build of the program, to compare side by side.
const std::string kProgram = std::getenv("AVATAR_CREATOR")
                                 ? std::string(std::getenv("AVATAR_CREATOR"))
                                 : std::string(std::filesystem::path(AVATAR_PACK_DIR).parent_path() / "avatar-creator");

smoke::Xvfb* server() {
    static auto xvfb = smoke::find_program("Xvfb");
    static std::unique_ptr<smoke::Xvfb> s = xvfb ? std::make_unique<smoke::Xvfb>(*xvfb) : nullptr;
    return s && !s->display().empty() ? s.get() : nullptr;
}

// Reads the child's output (stderr joined to stdout) until "first-frame" or the timeout.
bool wait_first_frame(int fd, int timeout_ms) {
    std::string seen;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[512];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, std::size_t(n));
        if (seen.find("first-frame") != std::string::npos) return true;
    }
    return false;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    auto* x = server();
    if (!x) return state.SkipWithError("Xvfb is not installed");
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        smoke::Process p({kProgram, "--report-first-frame", "--content", AVATAR_PACK_DIR}, {"DISPLAY=" + x->display()},
                         true, "");
        bool ok = wait_first_frame(p.out_fd(), 5000);
        auto t1 = std::chrono::steady_clock::now();
        p.stop();
        if (!ok) return state.SkipWithError("no first frame");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// When the line `name` says its frame was shown ("NAME N ms at T", T on
// the steady clock), in ms from t0; `now` for a line that says no time
// (an older build); negative until the whole line is there.
double when(const std::string& seen, const char* name, std::chrono::steady_clock::time_point t0, double now) {
    auto at = seen.find(name);
    auto end = at == std::string::npos ? at : seen.find('\n', at);
    if (end == std::string::npos) return -1;
    std::string line = seen.substr(at, end - at);
    auto mark = line.find(" at ");
    if (mark == std::string::npos) return now;
    std::chrono::steady_clock::time_point shown{std::chrono::nanoseconds(std::atoll(line.c_str() + mark + 4))};
    return std::chrono::duration<double, std::milli>(shown - t0).count();
}

constexpr int kSettleMs = 200;

// When a line first came, in ms from the start; negative if it never did.
struct Lines {
    double first = -1, live = -1;
};

// One start of `argv`: to its "first-frame" line, and to "live-frame" (the
// live stage's first frame, after the starter's title picture) when it
// comes within `live_wait_ms` of it; a program that writes none (the bare
// window, an older build) counts its first frame as live.
Lines start_once(const std::vector<std::string>& argv, smoke::Xvfb& x, int live_wait_ms) {
    auto t0 = std::chrono::steady_clock::now();
    smoke::Process p(argv, {"DISPLAY=" + x.display()}, true, "");
    auto since = [t0] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    Lines got;
    std::string seen;
    while (since() < 5000 && (got.first < 0 || (got.live < 0 && since() < got.first + live_wait_ms))) {
        pollfd pf{p.out_fd(), POLLIN, 0};
        if (::poll(&pf, 1, 5) <= 0) continue;
        char buf[512];
        ssize_t n = ::read(p.out_fd(), buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, std::size_t(n));
        if (got.first < 0) got.first = when(seen, "first-frame", t0, since());
        if (got.live < 0) got.live = when(seen, "live-frame", t0, since());
    }
    p.stop();
    // The next start meets a quiet machine, not this one's teardown (the X
    // server's and the kernel's), which would slow it by half.
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
    if (got.live < 0) got.live = got.first;
    return got;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The app and the bare window started in turn, so that both see the same
// machine; the time is the app's to its first drawn title, the counters
// both medians, their ratio, and the app's time to its live stage.
void BM_StartBesideBareWindow(benchmark::State& state) {
    auto* x = server();
    if (!x) return state.SkipWithError("Xvfb is not installed");
    auto opened = driver::Session::open(AVATAR_PACK_DIR);
    if (!opened) return state.SkipWithError("no pack");
    const auto& info = opened.value()->stage().pack().stage;
    std::vector<std::string> app{kProgram, "--report-first-frame", "--content", AVATAR_PACK_DIR};
    std::vector<std::string> bare{AVATAR_BARE_WINDOW, std::to_string(info.width), std::to_string(info.height)};
    std::vector<double> apps, bares, lives;
    for (auto _ : state) {
        Lines b = start_once(bare, *x, 0), a = start_once(app, *x, 1000);
        if (a.first < 0 || b.first < 0) return state.SkipWithError("no first frame");
        apps.push_back(a.first);
        lives.push_back(a.live);
        bares.push_back(b.first);
        state.SetIterationTime(a.first / 1000);
    }
    state.counters["app_ms"] = median(apps);
    state.counters["bare_ms"] = median(bares);
    state.counters["ratio"] = median(apps) / median(bares);
    state.counters["live_ms"] = median(lives);
}
BENCHMARK(BM_StartBesideBareWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The session that follows the program's, so that clicks land where the
// last one left the screen; none, and the bench skipped, when the pack
// does not load.
std::unique_ptr<driver::Session> open_reference(benchmark::State& state) {
    auto opened = driver::Session::open(AVATAR_PACK_DIR);
    if (!opened) {
        state.SkipWithError(opened.error().c_str());
        return nullptr;
    }
    return std::move(opened.value());
}

// xdotool on a bench X server.
struct Xdo {
    std::string program, display;
    std::string operator()(std::vector<std::string> args) const {
        args.insert(args.begin(), program);
        return smoke::run(args, {"DISPLAY=" + display});
    }
};

// The program's window, and where it is on the screen.
struct AppWindow {
    std::string id;
    smoke::WindowGeometry at;
};
AppWindow find_window(const Xdo& xdo) {
    AppWindow w;
    std::istringstream ids(xdo({"search", "--onlyvisible", "--name", "^Avatar Creator$"}));
    ids >> w.id;
    w.at = smoke::parse_window_geometry(xdo({"getwindowgeometry", "--shell", w.id}));
    return w;
}

// Clicks on the window at the centres of clips, each followed by the
// reference session so that the next one lands where this one left the
// screen, then a pause of `pause_ms`.
class Clicker {
public:
    Clicker(const Xdo& xdo, driver::Session& ref, const smoke::WindowGeometry& at, int pause_ms)
        : xdo_(xdo), ref_(ref), script_(ref), at_(at), pause_ms_(pause_ms) {
        const auto& info = ref.stage().pack().stage;
        fit_ = stage::Letterbox::fit(info.width, info.height, std::max(at.w, 1), std::max(at.h, 1));
    }
    void click(const std::string& path) {
        stage::Clip* c = ref_.stage().find(path);
        if (!c) return;
        auto centre = fit_.to_window().apply(ref_.stage().bounds(*c, true).centre());
        xdo_({"mousemove", "--sync", std::to_string(at_.x + int(centre.x)), std::to_string(at_.y + int(centre.y)),
              "click", "1"});
        script_.run("tap " + path, out_);
        script_.run("tick 2", out_);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms_));
    }

private:
    const Xdo& xdo_;
    driver::Session& ref_;
    driver::ScriptRunner script_;
    smoke::WindowGeometry at_;
    stage::Letterbox fit_;
    int pause_ms_;
    std::ostringstream out_;
};

void click_through(const Xdo& xdo, driver::Session& ref, std::initializer_list<const char*> paths) {
    Clicker clicker(xdo, ref, find_window(xdo).at, 150);
    for (const char* path : paths) clicker.click(path);
}

long status_kib(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}
long peak_kib(pid_t pid) { return status_kib(pid, "VmHWM:"); }
long resident_kib(pid_t pid) { return status_kib(pid, "VmRSS:"); }

void BM_SessionPeakMemory(benchmark::State& state) {
    auto* x = server();
    auto xdotool = smoke::find_program("xdotool");
    if (!x || !xdotool) return state.SkipWithError("Xvfb or xdotool is not installed");
    auto ref = open_reference(state);
    if (!ref) return;
    long peak = 0;
    for (auto _ : state) {
        smoke::Process p({kProgram, "--report-first-frame", "--content", AVATAR_PACK_DIR},
                         {"DISPLAY=" + x->display(), "SDL_AUDIODRIVER=dummy"}, true, "");
        if (!wait_first_frame(p.out_fd(), 5000)) return state.SkipWithError("no first frame");
        click_through(Xdo{*xdotool, x->display()}, *ref,
                      {"startbtn", "defaultbtn5", "catbtnclothes", "clothingbuttons.dresstab", "catbtnshoes",
                       "catbtnglasses", "catbtnbase", "bodybuttons.hairtab", "catbtnbg", "themeswitchbtn",
                       "catbtnremoveall"});
        peak = std::max(peak, peak_kib(p.pid()));
        p.stop();
    }
    state.counters["peak_MiB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_SessionPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU seconds the process's threads have run so far (the scheduler's
// nanoseconds: finer than the clock ticks of /proc/PID/stat).
double cpu_seconds(pid_t pid) {
    double ns = 0;
    std::error_code ec;
    for (auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(t.path() / "schedstat");
        double run = 0;
        if (in >> run) ns += run;
    }
    return ns / 1e9;
}

// A screen that holds the window at four times the stage.
smoke::Xvfb* large_server() {
    static auto xvfb = smoke::find_program("Xvfb");
    static std::unique_ptr<smoke::Xvfb> s = xvfb ? std::make_unique<smoke::Xvfb>(*xvfb, "3600x2000x24") : nullptr;
    return s && !s->display().empty() ? s.get() : nullptr;
}

// The process's peak resident memory over a session at a window scale
// (range(0): the window resized to that many times the stage): to the
// dress-up screen, then 500 taps (AVATAR_TAPS) on controls and on the item buttons shown,
// followed by a reference session so that each lands where the last one
// left the screen. Resident memory, not the heap: the rasters, the
// window's picture and texture and the libraries all count.
void BM_TapsPeakResident(benchmark::State& state) {
    auto* x = large_server();
    auto xdotool = smoke::find_program("xdotool");
    if (!x || !xdotool) return state.SkipWithError("Xvfb or xdotool is not installed");
    auto ref = open_reference(state);
    if (!ref) return;
    const int scale = int(state.range(0));
    const auto& info = ref->stage().pack().stage;
    const std::string display = "DISPLAY=" + x->display();
    const Xdo xdo{*xdotool, x->display()};
    long peak = 0, settled = 0;
    for (auto _ : state) {
        smoke::Process p({kProgram, "--report-first-frame", "--content", AVATAR_PACK_DIR},
                         {display, "SDL_AUDIODRIVER=dummy"}, true, "");
        if (!wait_first_frame(p.out_fd(), 5000)) return state.SkipWithError("no first frame");
        std::string wid = find_window(xdo).id;
        xdo({"windowmove", "--sync", wid, "0", "0"});
        xdo({"windowsize", "--sync", wid, std::to_string(int(info.width) * scale),
             std::to_string(int(info.height) * scale)});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Clicker clicker(xdo, *ref, find_window(xdo).at, 40);
        auto click = [&](const std::string& path) { clicker.click(path); };
        click("startbtn");
        click("defaultbtn5");
        std::vector<std::string> controls;
        for (auto& b : editor::bar())
            if (b.control != "catbtnremoveall") controls.push_back(b.control);
        for (auto& t : editor::tabs()) controls.push_back(editor::categories()[t.category].panel + "." + t.tab);
        std::mt19937 rng(7);
        const char* taps_env = std::getenv("AVATAR_TAPS");
        const int taps = taps_env && std::atoi(taps_env) > 0 ? std::atoi(taps_env) : 500;
        for (int tap = 0; tap < taps; ++tap) {
            std::vector<std::string> items;
            for (auto* panel : ref->root().buttonslots)
                if (panel->visible())
                    for (auto* b : panel->children())
                        if (!b->tap_listeners().empty()) items.push_back(panel->name() + "." + b->name());
            bool item = !items.empty() && rng() % 3 != 0;
            click(item ? items[rng() % items.size()] : controls[rng() % controls.size()]);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        peak = std::max(peak, peak_kib(p.pid()));
        settled = resident_kib(p.pid());
        p.stop();
    }
    state.counters["peak_resident_MiB"] = double(peak) / 1024.0;
    state.counters["end_resident_MiB"] = double(settled) / 1024.0;
}
BENCHMARK(BM_TapsPeakResident)->ArgName("scale")->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// Seconds of rest, from AVATAR_REST_SECONDS (30 unless told).
double rest_seconds() {
    const char* s = std::getenv("AVATAR_REST_SECONDS");
    double v = s ? std::atof(s) : 30;
    return v > 0 ? v : 30;
}

// The app on the dress-up screen as it opens, music off (the sound device
// has nothing to play), left alone; the bare window beside it, as long.
// Both have an audio device (SDL's dummy one); counters are CPU seconds.
void BM_RestBesideBareWindow(benchmark::State& state) {
    auto* x = server();
    auto xdotool = smoke::find_program("xdotool");
    if (!x || !xdotool) return state.SkipWithError("Xvfb or xdotool is not installed");
    auto ref = open_reference(state);
    if (!ref) return;
    const auto& info = ref->stage().pack().stage;
    const double rest = rest_seconds();
    double app_cpu = 0, bare_cpu = 0;
    for (auto _ : state) {
        std::vector<std::string> env{"DISPLAY=" + x->display(), "SDL_AUDIODRIVER=dummy"};
        {
            smoke::Process p({AVATAR_BARE_WINDOW, std::to_string(info.width), std::to_string(info.height)}, env, true,
                             "");
            if (!wait_first_frame(p.out_fd(), 5000)) return state.SkipWithError("no first frame (bare window)");
            double c0 = cpu_seconds(p.pid());
            std::this_thread::sleep_for(std::chrono::duration<double>(rest));
            bare_cpu = cpu_seconds(p.pid()) - c0;
            p.stop();
        }
        smoke::Process p({kProgram, "--report-first-frame", "--content", AVATAR_PACK_DIR}, env, true, "");
        if (!wait_first_frame(p.out_fd(), 5000)) return state.SkipWithError("no first frame");
        click_through(Xdo{*xdotool, x->display()}, *ref, {"startbtn", "defaultbtn5"});
        // The sounds of the clicks end and the sound device, idle, closes (a
        // thread that ends inside the span would take its time with it).
        std::this_thread::sleep_for(std::chrono::seconds(8));
        double c0 = cpu_seconds(p.pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(rest));
        app_cpu = cpu_seconds(p.pid()) - c0;
        p.stop();
    }
    state.counters["app_cpu_s"] = app_cpu;
    state.counters["bare_cpu_s"] = bare_cpu;
    state.counters["rest_s"] = rest;
    state.counters["ratio"] = app_cpu / std::max(bare_cpu, 1e-6);
}
BENCHMARK(BM_RestBesideBareWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
