// The program's start under a private X server: with a current picture of
// the title (the build's, for the window's size) the starter shows it
// before the rest has loaded,
// pixel for pixel the live stage's first frame, and a tap made on it waits
// for the live stage and is handled there; a stale or mismatched picture is
// never shown and the program starts as it would without one.
#include <gtest/gtest.h>
#include <poll.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "platform/desktop/start/title_picture.hpp"
#include "stage/letterbox.hpp"
#include "x_fixture.hpp"

namespace {

namespace fs = std::filesystem;

class DesktopStart : public smoke::XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        if (!x_ready()) return;
        work_ = fs::temp_directory_path() / ("desktop-start-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override {
        if (app_) {
            ::kill(app_->pid(), SIGCONT);
            app_.reset();
        }
        server_.reset();
        if (!work_.empty()) fs::remove_all(work_);
    }

    // Starts the program on `pack`, with `home` (a folder of the test's own
    // unless told) as its home and cache folders.
    void start(const fs::path& pack, fs::path home = {}) {
        seen_.clear();
        if (home.empty()) home = work_ / "home";
        app_.emplace(std::vector<std::string>{AVATAR_BINARY_DIR "/avatar-creator", "--report-first-frame", "--content",
                                              pack.string()},
                     std::vector<std::string>{"DISPLAY=" + server_->display(), "SDL_AUDIODRIVER=dummy",
                                              "HOME=" + home.string(), "XDG_CACHE_HOME=" + home.string()},
                     true, "");
        ASSERT_TRUE(app_->started());
    }
    // Ends the program and waits for it.
    void finish() {
        ::kill(app_->pid(), SIGCONT);
        app_.reset();
    }

    // Reads the program's output until `what` has come; then, when asked,
    // stops the program at once (SIGSTOP), before it gets further.
    bool read_until(const std::string& what, bool then_pause = false) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen_.find(what) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            pollfd p{app_->out_fd(), POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[512];
            ssize_t n = ::read(app_->out_fd(), buf, sizeof buf);
            if (n <= 0) return false;
            seen_.append(buf, std::size_t(n));
        }
        if (then_pause) ::kill(app_->pid(), SIGSTOP);
        return true;
    }

    using Geometry = smoke::WindowGeometry;
    Geometry window_geometry() {
        std::istringstream ids(xdo({"search", "--onlyvisible", "--name", "^Avatar Creator$"}));
        std::string id;
        if (!(ids >> id)) return {};
        return smoke::parse_window_geometry(xdo({"getwindowgeometry", "--shell", id}));
    }

    // How many of the window's pixels differ from the picture's (all when
    // the window has another size).
    long differing_pixels(const platform::desktop::TitlePicture& picture) {
        Geometry g = window_geometry();
        const auto& size = picture.size();
        long all = long(size.width) * size.height;
        if (g.w != size.width || g.h != size.height) return all;
        std::vector<std::uint32_t> want(static_cast<std::size_t>(all));
        auto shot = smoke::screenshot(import_, server_->display(), work_ / "shot.ppm");
        if (!picture.read_pixels(want.data(), size.width * 4) || !shot) return all;
        long differ = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                differ += shot->at(g.x + x, g.y + y) != (want[std::size_t(y) * size.width + x] & 0xFFFFFFu);
        return differ;
    }

    fs::path work_;
    std::optional<smoke::Process> app_;
    std::string seen_;
};

TEST_F(DesktopStart, ATapOnTheTitlePictureIsHandledByTheLiveStage) {
    auto picture = platform::desktop::TitlePicture::open(AVATAR_PACK_DIR);
    ASSERT_TRUE(picture) << "the build draws the title picture into the pack: " << picture.error();
    start(AVATAR_PACK_DIR);
    ASSERT_TRUE(read_until("first-frame", true)) << seen_;
    EXPECT_NE(seen_.find("title-picture"), std::string::npos) << seen_;
    EXPECT_EQ(seen_.find("live-frame"), std::string::npos) << "paused before the live stage: " << seen_;

    // The window shows the picture, every pixel of it.
    EXPECT_EQ(differing_pixels(picture.value()), 0);
    Geometry g = window_geometry();

    // A click on Start while only the picture is there.
    auto opened = driver::Session::open(AVATAR_PACK_DIR);
    ASSERT_TRUE(opened) << opened.error();
    auto& ref = *opened.value();
    const auto& info = ref.stage().pack().stage;
    auto fit = stage::Letterbox::fit(info.width, info.height, g.w, g.h);
    auto centre = ref.stage().bounds(*ref.stage().find("startbtn"), true).centre();
    xdo({"mousemove", "--sync", std::to_string(g.x + int(centre.x * fit.scale + fit.x)),
         std::to_string(g.y + int(centre.y * fit.scale + fit.y)), "click", "1"});
    ::kill(app_->pid(), SIGCONT);
    ASSERT_TRUE(read_until("live-frame")) << seen_;

    // The live stage handles it: the theme screen comes.
    std::ostringstream out;
    driver::ScriptRunner script(ref);
    ASSERT_EQ(script.run("tap startbtn", out), "");
    ASSERT_EQ(script.run("tick 3", out), "");
    ASSERT_EQ(ref.stage().root().current_frame(), 2);
    auto shown = ref.screen();
    ASSERT_TRUE(shown);
    std::string misses;
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto shot = smoke::screenshot(import_, server_->display(), work_ / "shot.ppm");
        ASSERT_TRUE(shot);
        misses.clear();
        for (const char* path : {"defaultbtn1", "defaultbtn3", "defaultbtn13"}) {
            auto p = ref.stage().bounds(*ref.stage().find(path), true).centre();
            std::uint32_t expect = shown.value().at(int(p.x), int(p.y)) & 0xFFFFFFu;
            std::uint32_t got = shot->at(g.x + int(std::floor(p.x * fit.scale + fit.x)),
                                         g.y + int(std::floor(p.y * fit.scale + fit.y)));
            int gap = 0;
            for (int sh = 0; sh < 24; sh += 8)
                gap = std::max(gap, std::abs(int((expect >> sh) & 255) - int((got >> sh) & 255)));
            if (gap > 12) misses += std::string(" ") + path;
        }
        if (misses.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(misses, "") << "the theme screen did not come";
}

TEST_F(DesktopStart, AStaleOrMismatchedPictureIsNeverShown) {
    fs::path pack = work_ / "pack";
    fs::copy(AVATAR_PACK_DIR, pack, fs::copy_options::recursive);
    auto draw = [&pack](std::vector<std::string> size) {
        std::vector<std::string> argv{AVATAR_BINARY_DIR "/titlepicture", pack.string()};
        argv.insert(argv.end(), size.begin(), size.end());
        int status = -1;
        smoke::run(argv, {}, &status);
        ASSERT_EQ(status, 0);
    };
    auto touch = [](const fs::path& f) { fs::last_write_time(f, fs::last_write_time(f) + std::chrono::seconds(5)); };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"a current picture", [] {}, true},
        {"pack.json changed since", [&] { touch(pack / "pack.json"); }, false},
        {"the font changed since", [&] { touch(pack / "fonts" / "Comfortaa-Bold.ttf"); }, false},
        {"the picture cut short", [&] { fs::resize_file(pack / platform::desktop::kTitlePictureFile, 4000); }, false},
        {"a picture for another window size",
         [&] {
             draw({"700", "400"});
         },
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        draw({});
        c.change();
        start(pack, work_ / ("home" + std::to_string(++n)));
        ASSERT_TRUE(read_until("live-frame", true)) << seen_;
        EXPECT_EQ(seen_.find("title-picture") != std::string::npos, c.shown) << seen_;
        if (c.shown) {
            // The live stage's first frame is the picture: no jump when it takes over.
            auto picture = platform::desktop::TitlePicture::open(pack);
            ASSERT_TRUE(picture) << picture.error();
            EXPECT_EQ(differing_pixels(picture.value()), 0);
        }
        ::kill(app_->pid(), SIGCONT);
        EXPECT_NE(seen_.find("first-frame"), std::string::npos) << seen_;
        EXPECT_TRUE(app_->running());
        finish();
    }
}

// A stop signal while the rest of the program loads waits for it and then
// ends the program as a later one would: cleanly, saying why, with the
// status of a stop by that signal.
TEST_F(DesktopStart, AStopSignalDuringTheLoadEndsTheProgramCleanly) {
    start(AVATAR_PACK_DIR);
    ASSERT_TRUE(read_until("first-frame")) << seen_;
    ::kill(app_->pid(), SIGTERM);
    read_until("stopped by");  // to its end
    EXPECT_EQ(app_->wait(), 128 + SIGTERM) << seen_;
    EXPECT_NE(seen_.find("avatar-creator: stopped by SIGTERM from pid " + std::to_string(::getpid())),
              std::string::npos)
        << seen_;
}

// Nothing is stored between runs: a start without a fitting picture draws
// the title live and writes nothing to the home or cache folders, so the
// next start is the same.
TEST_F(DesktopStart, AStartWithoutAFittingPictureWritesNothingForTheNext) {
    fs::path pack = work_ / "pack";
    fs::copy(AVATAR_PACK_DIR, pack, fs::copy_options::recursive);
    fs::remove(pack / platform::desktop::kTitlePictureFile);
    fs::path home = work_ / "home";
    fs::create_directories(home);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        start(pack, home);
        ASSERT_TRUE(read_until("live-frame")) << seen_;
        EXPECT_EQ(seen_.find("title-picture"), std::string::npos) << seen_;
        finish();
        EXPECT_TRUE(fs::is_empty(home)) << "something was kept in " << home;
        EXPECT_FALSE(fs::exists(pack / platform::desktop::kTitlePictureFile));
    }
}

}  // namespace
