// The keyboard in the desktop window: SDL key events into the real main
// loop (on SDL's offscreen driver) reach Start, a theme and an item through
// the focus layer; the focus layer's keys never reach the app, every other
// key still does, and Escape stays the back key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "shell/access.hpp"
#include "driver/script.hpp"
#include "driver/session.hpp"
#include "platform/desktop/advert.hpp"
#include "platform/desktop/application.hpp"
#include "platform/desktop/inbox.hpp"
#include "platform/desktop/window.hpp"
#include "platform/headless/headless.hpp"
#include "render/painter.hpp"
#include "render/png_encoder.hpp"
#include "shell/app.hpp"
#include "shell/reach.hpp"
#include "shell/root.hpp"
#include "shell/sounds.hpp"
#include "stage/focus.hpp"
#include "stage/loader.hpp"

namespace {

namespace hl = platform::headless;
using namespace platform::desktop;

void key(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class DesktopKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto video = start_video();
        ::unsetenv("SDL_VIDEODRIVER");  // the other tests' programs find the display themselves
        ASSERT_TRUE(video) << video.error();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(DesktopKeys, TabArrowsAndEnterDressTheFigureAndOnlyOtherKeysReachTheApp) {
    auto loaded = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    const stage::Pack& pack = *loaded.pack;
    auto opened = Window::open("keys", pack.stage);
    ASSERT_TRUE(opened) << opened.error();

    stage::Stage stage(pack);
    Inbox inbox(stage);
    hl::EventLog events;
    hl::HeadlessAudio audio(events);
    hl::HeadlessUrls urls(events);
    hl::PendingSaves pending;
    hl::HeadlessGallery gallery(events, pending);
    hl::HeadlessSaveDialog dialog(events, pending);
    hl::HeadlessRandom random;
    hl::HeadlessLog log(events);
    DesktopApplication application;
    DesktopAdverts adverts(inbox.poster(), log);
    render::PngWriter png;
    render::CairoPainter painter(pack);
    platform::Services services{application, audio,  adverts, urls,    gallery,       dialog,
                                png,         random, log,     painter, inbox.poster()};
    shell::App app(stage, services);
    app.start();
    stage::Focus focus(stage, [&stage](const stage::Clip& c) { return shell::control_aria(stage, c); });

    // Where the first skin tone and the music switch stand in the dress-up
    // screen's reading order, and how many skin tones make a row, from the
    // same pack run headless.
    int first_skin = -1, music = -1, columns = 0;
    {
        auto probe = driver::Session::open(pack);
        std::ostringstream out;
        driver::ScriptRunner run(*probe);
        for (const char* line : {"tap startbtn", "tap defaultbtn3", "tick"}) ASSERT_EQ(run.run(line, out), "");
        stage::Focus f(probe->stage());
        auto cs = f.controls();
        for (int i = 0; i < int(cs.size()); ++i) {
            if (cs[i].clip->name() == "sound_mc") music = i;
            if (cs[i].clip->name() == "buttonmaskbase1") first_skin = i;
        }
        ASSERT_GE(first_skin, 0);
        ASSERT_GE(music, 0);
        while (cs[first_skin + columns].box.y == cs[first_skin].box.y) ++columns;
    }

    // Enter on Start; two steps right to the third theme and Enter; Tab to
    // the first skin tone, Down to the row below, Enter. Then Shift+Tab back
    // to the music switch, Space, and a Tab, which must not stop the music;
    // the letter a must. Escape quits.
    key(SDLK_RETURN);
    key(SDLK_RIGHT);
    key(SDLK_RIGHT);
    key(SDLK_KP_ENTER);
    for (int i = 0; i < first_skin; ++i) key(SDLK_TAB);
    key(SDLK_DOWN);
    key(SDLK_RETURN);
    for (int i = 0; i < first_skin + columns - music; ++i) key(SDLK_TAB, KMOD_LSHIFT);
    key(SDLK_SPACE);
    key(SDLK_TAB);
    key(SDLK_UP);
    key(SDLK_a);
    key(SDLK_ESCAPE);

    LoopOptions lo;
    lo.focus = &focus;
    std::string why = opened.value()->run(stage, inbox, painter, application, adverts, lo);
    EXPECT_EQ(why, "");  // ended by the back key's exit request

    shell::Root& root = app.root();
    EXPECT_EQ(root.timeline.current_frame(), 3);
    EXPECT_EQ(root.themeswitch, 3);
    ASSERT_NE(stage.find("bases"), nullptr);
    EXPECT_EQ(stage.find("bases")->current_frame(), 1 + columns) << "the skin tone below the first";
    auto lines = events.take();
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    std::string all;
    for (auto& l : lines) all += l + "\n";
    // The music started from the keyboard, stopped by the letter, not by Tab or Up.
    auto played = at("play superjump " + std::to_string(shell::kMusicLoops)), stopped = at("stop superjump");
    ASSERT_LT(played, long(lines.size())) << all;
    ASSERT_LT(stopped, long(lines.size())) << all;
    EXPECT_LT(played, stopped);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "stop superjump"), 2) << "a, then Escape: " << all;
    EXPECT_EQ(root.bgsoundswitch, 0);
    EXPECT_TRUE(application.exit_requested());
}

}  // namespace
