// The program under a private X server on what once crashed or hung it:
// each is answered at once. A sound of hours behind a gap is refused at
// load (it crashed the mixer), a settings file that is a pipe is not read
// (it hung the start), and a stop signal ends a program stuck in a long
// draw within seconds, with the status a stop by that signal has.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "x_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// MPEG-2.5 layer III frames, 8 kbit/s at 8000 Hz mono: 72 bytes and 72 ms each.
std::string mp3_frames(long n) {
    std::string frame = std::string("\xff\xe3\x18\xc0", 4) + std::string(68, '\0');
    std::string out;
    out.reserve(std::size_t(n) * frame.size());
    for (long i = 0; i < n; ++i) out += frame;
    return out;
}

class HostileStart : public smoke::XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        if (!x_ready()) return;
        work_ = fs::temp_directory_path() / ("hostile-start-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_ / "home");
        pack_ = work_ / "pack";
        fs::copy(AVATAR_PACK_DIR, pack_, fs::copy_options::recursive);
        fs::remove(pack_ / "title.pixels");
        fs::remove(pack_ / "pack.bin");
        std::ifstream in(pack_ / "pack.json");
        doc_ = json::parse(in);
    }
    void TearDown() override {
        app_.reset();
        server_.reset();
        if (!work_.empty()) fs::remove_all(work_);
    }

    void start() {
        std::ofstream(pack_ / "pack.json") << doc_.dump();
        fs::path home = work_ / "home";
        app_.emplace(std::vector<std::string>{AVATAR_BINARY_DIR "/avatar-creator", "--report-first-frame", "--content",
                                              pack_.string()},
                     std::vector<std::string>{"DISPLAY=" + server_->display(), "SDL_AUDIODRIVER=dummy",
                                              "HOME=" + home.string(), "XDG_CACHE_HOME=" + home.string(),
                                              "XDG_CONFIG_HOME=" + (home / ".config").string()},
                     true, "");
        ASSERT_TRUE(app_->started());
    }

    // The program's output until `what` came or `limit` passed.
    bool read_until(const std::string& what, std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (seen_.find(what) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            pollfd p{app_->out_fd(), POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[512];
            ssize_t n = ::read(app_->out_fd(), buf, sizeof buf);
            if (n <= 0) return false;
            seen_.append(buf, std::size_t(n));
        }
        return true;
    }

    // The exit status once the program ended, -1 when it still runs after `limit`.
    int ended_within(std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (app_->running()) {
            if (std::chrono::steady_clock::now() > end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return app_->exit_status();
    }

    fs::path work_, pack_;
    json doc_;
    std::optional<smoke::Process> app_;
    std::string seen_;
};

TEST_F(HostileStart, AnEightHourSoundBehindAGapIsRefusedAtLoad) {
    if (!x_ready()) return;
    // One frame, four zero bytes, then eight hours: 28 MB, within the file cap.
    std::ofstream(pack_ / "sounds/clickingsound.mp3", std::ios::binary)
        << mp3_frames(1) + std::string(4, '\0') + mp3_frames(400000);
    start();
    // Said on stderr and in a message box, which waits for its reader.
    EXPECT_TRUE(read_until("sounds.clickingsound: file clickingsound.mp3 lasts 28800.1 s, more than 600",
                           std::chrono::seconds(20)))
        << seen_;
    ::kill(app_->pid(), SIGTERM);
    EXPECT_EQ(ended_within(std::chrono::seconds(10)), 128 + SIGTERM) << seen_;
}

TEST_F(HostileStart, ASettingsFileThatIsAPipeIsNotRead) {
    if (!x_ready()) return;
    fs::create_directories(work_ / "home/.config");
    ASSERT_EQ(::mkfifo((work_ / "home/.config/user-dirs.dirs").c_str(), 0600), 0);
    start();
    EXPECT_TRUE(read_until("live-frame", std::chrono::seconds(20))) << seen_;
    ::kill(app_->pid(), SIGTERM);
    EXPECT_EQ(ended_within(std::chrono::seconds(10)), 128 + SIGTERM) << seen_;
}

TEST_F(HostileStart, OneStopSignalEndsAProgramStuckInALongDraw) {
    if (!x_ready()) return;
    // A stroked path of 3000 random segments on the title: once a draw of
    // more than a minute.
    std::mt19937 rng(5);
    std::string d = "M 100 100";
    for (int i = 0; i < 3000; ++i) d += " L " + std::to_string(rng() % 850) + " " + std::to_string(rng() % 480);
    doc_["symbols"][doc_["root"].get<std::string>()]["frames"][0]["items"].push_back(
        {{"kind", "path"}, {"d", d}, {"stroke", "#000000"}, {"strokeWidth", 3}, {"fill", "none"}});
    start();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ::kill(app_->pid(), SIGTERM);
    EXPECT_EQ(ended_within(std::chrono::seconds(15)), 128 + SIGTERM) << seen_;
}

}  // namespace
