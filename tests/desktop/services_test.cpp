// The desktop services on their own: the back keys, the stage's fit into a
// window and back, the advert strip's cover, and sounds without a device.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/desktop/advert.hpp"
#include "platform/desktop/application.hpp"
#include "platform/desktop/audio.hpp"
#include "platform/desktop/stop_signals.hpp"
#include "stage/letterbox.hpp"

namespace {

using namespace platform::desktop;
using stage::Letterbox;

TEST(Keys, BothBackKeysAreTheBackKeyOthersKeepTheirCode) {
    DesktopApplication app;
    for (int code : {int(SDLK_ESCAPE), int(SDLK_AC_BACK)}) {
        auto k = DesktopApplication::key_press(code);
        EXPECT_EQ(k.code, app.back_key());
        EXPECT_EQ(k.name, "back");
    }
    auto a = DesktopApplication::key_press(SDLK_a);
    EXPECT_EQ(a.code, int(SDLK_a));
    EXPECT_EQ(a.name, "a");
    EXPECT_NE(a.code, app.back_key());
    EXPECT_EQ(DesktopApplication::key_press(SDLK_SPACE).name, "space");
}

TEST(Keys, ModifierLockAndFunctionKeysAloneAreNoKeyPress) {
    for (SDL_Keycode q :
         {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT, SDLK_LGUI, SDLK_RGUI, SDLK_CAPSLOCK,
          SDLK_NUMLOCKCLEAR, SDLK_INSERT, SDLK_F1, SDLK_F12, SDLK_F13, SDLK_F24, SDLK_MODE})
        EXPECT_TRUE(DesktopApplication::quiet_key(q)) << SDL_GetKeyName(q);
    for (SDL_Keycode k : {SDLK_a, SDLK_SPACE, SDLK_ESCAPE, SDLK_AC_BACK, SDLK_m, SDLK_1, SDLK_DELETE, SDLK_BACKSPACE})
        EXPECT_FALSE(DesktopApplication::quiet_key(k)) << SDL_GetKeyName(k);
}

TEST(Keys, ExitIsARequestTheLoopReads) {
    DesktopApplication app;
    EXPECT_FALSE(app.exit_requested());
    app.exit();
    EXPECT_TRUE(app.exit_requested());
}

TEST(Letterbox, FitsCentresAndMapsBack) {
    struct Case {
        int pw, ph;
        double scale, x, y;
    };
    for (auto c : std::vector<Case>{{854, 480, 1, 0, 0},
                                    {1708, 960, 2, 0, 0},      // a screen at twice the density
                                    {1281, 480, 1, 213.5, 0},  // wider: bars left and right
                                    {854, 960, 1, 0, 240},     // taller: bars above and below
                                    {427, 480, 0.5, 0, 120}}) {
        SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph));
        auto f = stage::Letterbox::fit(854, 480, c.pw, c.ph);
        EXPECT_DOUBLE_EQ(f.scale, c.scale);
        EXPECT_DOUBLE_EQ(f.x, c.x);
        EXPECT_DOUBLE_EQ(f.y, c.y);
        stage::Point corner = f.to_window().apply({854, 480});
        EXPECT_NEAR(corner.x, c.pw - c.x, 1e-9);
        EXPECT_NEAR(corner.y, c.ph - c.y, 1e-9);
        stage::Point back = f.to_stage(f.to_window().apply({321, 420}));
        EXPECT_NEAR(back.x, 321, 1e-9);
        EXPECT_NEAR(back.y, 420, 1e-9);
    }
    auto degenerate = stage::Letterbox::fit(854, 480, 0, 0);
    EXPECT_EQ(degenerate.scale, 1);
}

TEST(AdvertStrip, CoversItsRectOnlyWhileAttached) {
    struct : platform::DebugLog {
        void log(const std::string&) override {}
    } log;
    DesktopAdverts ads([](std::function<void()>) {}, log);
    EXPECT_FALSE(ads.covers({400, 450}));
    auto view = ads.create();
    view->set_rect({321, 420, 480, 60});
    view->load("http://example.invalid/ad.html");
    EXPECT_EQ(view->location(), "http://example.invalid/ad.html");
    EXPECT_FALSE(ads.covers({400, 450}));
    unsigned before = ads.revision();
    view->attach();
    EXPECT_NE(ads.revision(), before);
    EXPECT_TRUE(ads.covers({400, 450}));
    EXPECT_FALSE(ads.covers({300, 450}));
    EXPECT_FALSE(ads.covers({400, 419}));
    view->detach();
    EXPECT_FALSE(ads.covers({400, 450}));
    view->attach();
    view.reset();  // dropped: nothing shows and nothing is covered
    EXPECT_EQ(ads.view(), nullptr);
    EXPECT_FALSE(ads.covers({400, 450}));
}

class QuietLog : public platform::DebugLog {
public:
    void log(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// With no device every play still gives a channel, and stops are harmless.
TEST(Sounds, NoDeviceMeansSilenceNotFailure) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    stage::Pack pack;
    pack.sounds["clickingsound"] = "/nonexistent/click.wav";
    QuietLog log;
    {
        MixerAudio audio(pack, log);
        EXPECT_FALSE(audio.has_device());
        auto click = audio.create("clickingsound");
        auto music = audio.create("superjump");
        for (int loops : {1, 999999}) {
            auto ch = click->play(0, loops);
            ASSERT_NE(ch, nullptr);
            ch->stop();
            ch->stop();
        }
        ASSERT_NE(music->play(250, 1), nullptr);
        auto idle = audio.idle_channel();
        ASSERT_NE(idle, nullptr);
        idle->stop();
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.front().find("silent"), std::string::npos);
}

// A second of silence, 16-bit mono at 22050 Hz: a second at the mixer's
// 44.1 kHz stereo holds 176400 bytes.
void write_tone(const std::filesystem::path& file) {
    std::vector<Uint8> pcm(22050 * 2, 0);
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "wb");
    ASSERT_NE(rw, nullptr);
    auto u32 = [&](Uint32 v) { SDL_WriteLE32(rw, v); };
    auto u16 = [&](Uint16 v) { SDL_WriteLE16(rw, v); };
    SDL_RWwrite(rw, "RIFF", 1, 4), u32(36 + Uint32(pcm.size())), SDL_RWwrite(rw, "WAVEfmt ", 1, 8);
    u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
    SDL_RWwrite(rw, "data", 1, 4), u32(Uint32(pcm.size())), SDL_RWwrite(rw, pcm.data(), 1, pcm.size());
    SDL_RWclose(rw);
}

// A sound is decoded when it is first played, never before: forty entries
// that are never played hold nothing; and what the played ones hold
// together is capped (past it a sound is silent, with a log line).
TEST(Sounds, OnlyPlayedSoundsAreDecodedWithinATotal) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto dir = std::filesystem::temp_directory_path() / ("held-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    write_tone(dir / "tone.wav");
    stage::Pack pack;
    pack.dir = dir;
    for (int i = 0; i < 40; ++i) pack.sounds["s" + std::to_string(i)] = "tone.wav";
    QuietLog log;
    {
        MixerAudio audio(pack, log, 441000);  // two and a half seconds
        if (!audio.has_device()) GTEST_SKIP() << "SDL has no dummy audio driver here";
        std::vector<std::unique_ptr<platform::Sound>> sounds;
        for (int i = 0; i < 40; ++i) sounds.push_back(audio.create("s" + std::to_string(i)));
        EXPECT_EQ(audio.held_bytes(), 0u);
        sounds[0]->play(0, 1)->stop();
        sounds[0]->play(0, 1)->stop();
        std::uint64_t one = audio.held_bytes();
        EXPECT_NEAR(double(one), 176400, 4096);
        sounds[1]->play(0, 1)->stop();
        EXPECT_EQ(audio.held_bytes(), 2 * one);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        sounds[2]->play(0, 1)->stop();
        EXPECT_EQ(audio.held_bytes(), 2 * one) << "past the total";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("decoded it would take the sounds held past 441000 bytes, silent"),
                  std::string::npos)
            << log.lines[0];
    }
    ::unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(dir);
}

// With a device (SDL's dummy one), each play is a channel of its own: the
// stop of a channel whose sound has ended leaves the voice's next sound alone.
TEST(Sounds, EachPlayIsAChannelOfItsOwn) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto dir = std::filesystem::temp_directory_path() / ("sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    write_tone(dir / "tone.wav");
    stage::Pack pack;
    pack.dir = dir;
    pack.sounds["coin23"] = "tone.wav";
    QuietLog log;
    {
        MixerAudio audio(pack, log);
        if (!audio.has_device()) GTEST_SKIP() << "SDL has no dummy audio driver here";
        auto s = audio.create("coin23");
        auto first = s->play(0, 999999);
        auto second = s->play(0, 1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(Mix_Playing(-1), 2);
        first->stop();
        EXPECT_EQ(Mix_Playing(-1), 1);
        first->stop();  // again: the other sound keeps playing
        EXPECT_EQ(Mix_Playing(-1), 1);
        second->stop();
        EXPECT_EQ(Mix_Playing(-1), 0);

        auto ended = s->play(0, 1);
        Mix_HaltChannel(-1);        // as if it had played to its end
        auto next = s->play(0, 1);  // on the voice the ended sound had
        ended->stop();
        EXPECT_EQ(Mix_Playing(-1), 1);
        next->stop();
        EXPECT_EQ(Mix_Playing(-1), 0);

        // At rest the device pauses, then closes; a play brings it back.
        auto music = s->play(0, 999999);
        EXPECT_TRUE(audio.rest(0)) << "something plays";
        EXPECT_FALSE(audio.device_paused());
        music->stop();
        EXPECT_FALSE(audio.rest(0));
        EXPECT_TRUE(audio.device_paused());
        EXPECT_TRUE(audio.device_open());
        auto click = s->play(0, 1);
        EXPECT_FALSE(audio.device_paused()) << "a play resumes a paused device";
        EXPECT_EQ(Mix_Playing(-1), 1);
        click->stop();
        audio.rest(0);
        audio.rest(0);
        EXPECT_FALSE(audio.device_open()) << "closed once it has rested";
        auto again = s->play(0, 999999);
        EXPECT_TRUE(audio.device_open());
        EXPECT_EQ(Mix_Playing(-1), 1) << "a play reopens it";
        again->stop();
        EXPECT_EQ(Mix_Playing(-1), 0);
    }
    ::unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// The programs the desktop starts (a save dialog, the URL opener and the
// browser it starts) inherit what is not closed on exec.
TEST(StopSignals, TheWakePipeIsNotHandedToStartedPrograms) {
    auto open_now = [] {
        std::set<int> fds;
        for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) fds.insert(std::stoi(e.path().filename()));
        std::erase_if(fds, [](int fd) { return ::fcntl(fd, F_GETFD) < 0; });  // the listing's own
        return fds;
    };
    const std::set<int> before = open_now();
    wake_on_stop_signal([] {});
    std::set<int> added;
    for (int fd : open_now())
        if (!before.count(fd)) added.insert(fd);
    // Made once a process: a window run earlier in this process made it.
    if (added.empty()) GTEST_SKIP() << "the wake pipe was made by an earlier test of this process";
    EXPECT_EQ(added.size(), 2u);  // both ends of the pipe
    for (int fd : added) EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd << " is inherited";
}

}  // namespace
