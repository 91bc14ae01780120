// The real program under a private X server: it opens on the title screen,
// a click on the start button and one on a theme button take it to the
// dress-up screen, and the window shows what the same taps draw headless,
// letterboxed (and clicked through the bars) when the window's shape
// differs from the stage's.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "stage/letterbox.hpp"
#include "x_fixture.hpp"

namespace {

using stage::Letterbox;

using Geometry = smoke::WindowGeometry;

int channel_gap(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int sh = 0; sh < 24; sh += 8) worst = std::max(worst, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
    return worst;
}

class DesktopSmoke : public smoke::XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        if (!x_ready()) return;
        work_ = std::filesystem::temp_directory_path() / ("desktop-smoke-" + std::to_string(::getpid()));
        std::filesystem::create_directories(work_);

        auto opened = driver::Session::open(AVATAR_PACK_DIR);
        std::string error = opened.error();
        ref_ = opened ? std::move(opened.value()) : nullptr;
        ASSERT_TRUE(ref_) << error;
        app_.emplace(std::vector<std::string>{AVATAR_BINARY_DIR "/avatar-creator", "--content", AVATAR_PACK_DIR},
                     std::vector<std::string>{"DISPLAY=" + server_->display(), "SDL_AUDIODRIVER=dummy"}, false,
                     (work_ / "program.log").string());
        ASSERT_TRUE(app_->started());
        window_ = find_window();
        ASSERT_FALSE(window_.empty()) << "no window appeared; program log: " << log();
    }
    void TearDown() override {
        app_.reset();
        server_.reset();
        if (!work_.empty()) std::filesystem::remove_all(work_);
    }

    std::string log() {
        std::ifstream in(work_ / "program.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string find_window() {
        for (int i = 0; i < 100; ++i) {
            std::istringstream ids(xdo({"search", "--onlyvisible", "--name", "^Avatar Creator$"}));
            std::string id;
            if (ids >> id) return id;
            if (!app_->running()) return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    Geometry geometry() { return smoke::parse_window_geometry(xdo({"getwindowgeometry", "--shell", window_})); }

    // The reference follows the window's arrangement, as the program does.
    const stage::Arrangement* arranged(const Geometry& g) {
        const stage::Arrangement* a = stage::choose_arrangement(ref_->stage().pack(), g.w, g.h, true);
        ref_->arranger().set(a);
        return a;
    }

    // Where a stage point lies on the X screen now.
    std::pair<int, int> on_screen(stage::Point p) {
        Geometry g = geometry();
        const stage::Arrangement* a = arranged(g);
        Letterbox fit = stage::fit_screen(ref_->stage().pack(), a, ref_->stage().root().current_frame(), g.w, g.h).fit;
        return {g.x + int(std::floor(p.x * fit.scale + fit.x)), g.y + int(std::floor(p.y * fit.scale + fit.y))};
    }

    stage::Point centre_of(const std::string& path) {
        stage::Clip* c = ref_->stage().find(path);
        EXPECT_NE(c, nullptr) << path;
        return c ? ref_->stage().bounds(*c, true).centre() : stage::Point{};
    }

    // Clicks where `path` lies, in the program and in the headless reference.
    void click(const std::string& path) {
        auto [x, y] = on_screen(centre_of(path));
        xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
        driver::ScriptRunner script(*ref_);
        std::ostringstream out;
        EXPECT_EQ(script.run("tap " + path, out), "");
        EXPECT_EQ(script.run("tick 3", out), "");
    }

    // Waits until the window shows, at each stage point, the colour the
    // headless drawing has there; reports the points that never matched.
    void expect_screen(const std::vector<stage::Point>& points) {
        const stage::Arrangement* a = arranged(geometry());
        auto shown = ref_->screen();
        ASSERT_TRUE(shown) << shown.error();
        const base::Bitmap& want = shown.value();
        const stage::Matrix on_want = stage::fit_screen(ref_->stage().pack(), a, ref_->stage().root().current_frame(),
                                                        want.width(), want.height())
                                          .fit.to_window();
        std::string misses;
        for (int attempt = 0; attempt < 50; ++attempt) {
            auto shot = smoke::screenshot(import_, server_->display(), work_ / "shot.ppm");
            ASSERT_TRUE(shot) << "no screenshot";
            misses.clear();
            for (auto p : points) {
                auto [sx, sy] = on_screen(p);
                stage::Point w = on_want.apply(p);
                std::uint32_t expect = want.at(int(w.x), int(w.y)) & 0xFFFFFFu;
                std::uint32_t got = shot->at(sx, sy);
                if (channel_gap(expect, got) > 12) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf, " (%g,%g): want %06X got %06X;", p.x, p.y, expect, got);
                    misses += buf;
                }
            }
            if (misses.empty()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "screen differs at" << misses;
    }

    std::filesystem::path work_;
    std::unique_ptr<driver::Session> ref_;
    std::optional<smoke::Process> app_;
    std::string window_;
};

// Inside a clip's bounds, a little in from its top left corner.
stage::Point inset(stage::Stage& st, const std::string& path, double dx, double dy) {
    stage::Clip* c = st.find(path);
    EXPECT_NE(c, nullptr) << path;
    if (!c) return {};
    stage::Rect r = st.bounds(*c, true);
    return {r.x + dx, r.y + dy};
}

TEST_F(DesktopSmoke, ClicksLeadFromTheTitleToTheDressUpScreen) {
    auto& st = ref_->stage();
    expect_screen({centre_of("startbtn"), inset(st, "startbtn", 4, 4), {5, 5}});

    click("startbtn");
    ASSERT_EQ(st.root().current_frame(), 2);
    expect_screen({centre_of("defaultbtn1"), centre_of("defaultbtn3"), inset(st, "defaultbtn13", 6, 6), {5, 5}});

    click("defaultbtn3");
    ASSERT_EQ(st.root().current_frame(), 3);
    expect_screen({centre_of("saveavi"), inset(st, "saveavi", 6, 6), inset(st, "catbtnbase", 6, 6),
                   inset(st, "catbtnclothes", 6, 6), inset(st, "bg", 4, 4), inset(st, "sound_mc", 6, 6)});
    EXPECT_TRUE(app_->running()) << log();
}

// A wider window gets the wide arrangement, letterboxed.
TEST_F(DesktopSmoke, AWiderWindowLetterboxesTheStage) {
    auto& st = ref_->stage();
    const auto& info = st.pack().stage;
    xdo({"windowsize", "--sync", window_, std::to_string(info.width * 3 / 2), std::to_string(info.height)});
    expect_screen({centre_of("startbtn"), inset(st, "startbtn", 4, 4), {5, 5}});
    auto shot = smoke::screenshot(import_, server_->display(), work_ / "shot.ppm");
    ASSERT_TRUE(shot);
    Geometry g = geometry();
    ASSERT_EQ(g.w, info.width * 3 / 2);
    // Bars on both sides; the stage keeps its size, centred.
    EXPECT_EQ(shot->at(g.x + 5, g.y + g.h / 2), 0x000000u);
    EXPECT_EQ(shot->at(g.x + g.w - 5, g.y + g.h / 2), 0x000000u);
    EXPECT_NE(shot->at(g.x + g.w / 4 + 5, g.y + g.h / 2), 0x000000u);
    // Clicks are mapped back through the bars.
    click("startbtn");
    expect_screen({centre_of("defaultbtn1"), inset(st, "defaultbtn13", 6, 6)});
}

TEST_F(DesktopSmoke, TheBackKeyEndsTheProgram) {
    expect_screen({centre_of("startbtn")});
    // Without a window manager the focus can fail to settle; the key goes to
    // the window either way.
    xdo({"windowfocus", "--sync", window_}, std::chrono::seconds(5));
    xdo({"key", "--window", window_, "Escape"});
    for (int i = 0; i < 50 && app_->running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(app_->running());
    EXPECT_EQ(app_->exit_status(), 0);
    EXPECT_EQ(log().find("avatar-creator:"), std::string::npos) << "the back key is the app's own exit: " << log();
}

// Every way the program ends besides the back key says so on stderr, with
// who sent the signal, and a stop signal ends it cleanly (status 128 + the signal).
TEST_F(DesktopSmoke, AStopSignalEndsTheProgramAndSaysWhy) {
    expect_screen({centre_of("startbtn")});
    ::kill(app_->pid(), SIGTERM);
    for (int i = 0; i < 50 && app_->running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(app_->running());
    EXPECT_EQ(app_->exit_status(), 128 + SIGTERM);
    EXPECT_NE(log().find("avatar-creator: stopped by SIGTERM from pid " + std::to_string(::getpid()) + " ("),
              std::string::npos)
        << log();
}

}  // namespace
