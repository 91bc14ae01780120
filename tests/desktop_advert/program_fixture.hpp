// The real program under a private X server, its strip fed by a local
// server, as the program tests drive it: started, clicked, looked at.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "desktop/x_fixture.hpp"
#include "stage/letterbox.hpp"
#include "support.hpp"

namespace advert_test {

constexpr std::uint32_t kWhite = 0xffffff;
const stage::Point kInStrip{561, 450};

class AdvertProgram : public smoke::XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        if (!x_ready()) return;
        work_ = fs::temp_directory_path() / ("advert-program-" + std::to_string(::getpid()));
        auto opened = driver::Session::open(AVATAR_PACK_DIR);
        std::string error = opened.error();
        ref_ = opened ? std::move(opened.value()) : nullptr;
        ASSERT_TRUE(ref_) << error;
    }
    void TearDown() override {
        app_.reset();
        server_.reset();
        if (!work_.empty()) fs::remove_all(work_);
    }

    std::string log() {
        std::ifstream in(work_ / "program.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // What the program asked the desktop to open, one address a line.
    std::string opened() {
        std::ifstream in(work_ / "opened.log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    void start(int port) {
        // The desktop's opener, as the program finds it on PATH: it notes what it is given.
        write_file(work_ / "bin/xdg-open",
                   "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (work_ / "opened.log").string() + "'\n");
        fs::permissions(work_ / "bin/xdg-open", fs::perms::owner_all);
        app_.emplace(std::vector<std::string>{AVATAR_BINARY_DIR "/avatar-creator", "--content", AVATAR_PACK_DIR,
                                              "--advert-host", "127.0.0.1:" + std::to_string(port)},
                     std::vector<std::string>{"DISPLAY=" + server_->display(), "SDL_AUDIODRIVER=dummy",
                                              "PATH=" + (work_ / "bin").string() + ":/usr/bin:/bin"},
                     false, (work_ / "program.log").string());
        for (int i = 0; i < 100 && window_.empty() && app_->running(); ++i) {
            std::istringstream ids(xdo({"search", "--onlyvisible", "--name", "^Avatar Creator$"}));
            ids >> window_;
            if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_FALSE(window_.empty()) << log();
        auto g = smoke::parse_window_geometry(xdo({"getwindowgeometry", "--shell", window_}));
        wx_ = g.x, wy_ = g.y;
        const auto& info = ref_->stage().pack().stage;
        fit_ = stage::Letterbox::fit(info.width, info.height, g.w, g.h);
    }

    std::pair<int, int> on_screen(stage::Point p) {
        return {wx_ + int(std::floor(p.x * fit_.scale + fit_.x)), wy_ + int(std::floor(p.y * fit_.scale + fit_.y))};
    }
    void click_at(stage::Point p) {
        auto [x, y] = on_screen(p);
        xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
    }
    stage::Point centre_of(const std::string& path) {
        stage::Clip* c = ref_->stage().find(path);
        EXPECT_NE(c, nullptr) << path;
        return c ? ref_->stage().bounds(*c, true).centre() : stage::Point{};
    }
    // A point of the Start button's face clear of its label and icon (both
    // near white): where the title shows that it has drawn.
    stage::Point start_face() {
        stage::Clip* c = ref_->stage().find("startbtn");
        EXPECT_NE(c, nullptr);
        if (!c) return {};
        auto b = ref_->stage().bounds(*c, true);
        return {b.x + b.w - 14, b.centre().y};
    }
    std::uint32_t colour_at(stage::Point p) {
        auto shot = smoke::screenshot(import_, server_->display(), work_ / "shot.ppm");
        if (!shot) return 0x01000000;
        auto [x, y] = on_screen(p);
        return shot->at(x, y);
    }
    // Waits (bounded) until the screen shows `want` at p, or stops showing it.
    bool wait_for(stage::Point p, std::uint32_t want, bool showing = true) {
        for (int i = 0; i < 100; ++i) {
            if ((colour_gap(colour_at(p), want) <= 12) == showing) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The program still draws: a tap on the first theme changes what
    // shows there (the reference session is taken to the theme screen to
    // find it).
    void expect_a_frame_after_a_theme_tap() {
        driver::ScriptRunner script(*ref_);
        std::ostringstream out;
        script.run("tap startbtn", out);
        stage::Point theme = centre_of("defaultbtn1");
        std::uint32_t before = colour_at(theme);
        click_at(theme);
        EXPECT_TRUE(wait_for(theme, before, false)) << "no new frame";
    }

    // Escape, then the exit status once the program has gone (-2 if it
    // had not within `ms`).
    int escape_and_wait(int ms) {
        xdo({"key", "--window", window_, "Escape"});
        for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
             std::chrono::steady_clock::now() < end;) {
            if (!app_->running()) return app_->exit_status();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -2;
    }

    std::string window_;
    fs::path work_;
    std::unique_ptr<driver::Session> ref_;
    std::optional<smoke::Process> app_;
    int wx_ = 0, wy_ = 0;
    stage::Letterbox fit_;
};

}  // namespace advert_test
