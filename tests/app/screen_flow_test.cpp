// The three screens: the click before each change, the theme choice, keys
// and lifecycle notices on each screen, and input that must change nothing.
#include "app/harness.hpp"

// The comparison with keep-awake is exact, so an advert request or a sound recorded at start-up
// would fail it too.
TEST(ScreenFlow, TitleScreenStartsAwakeWithItsSoundsAndNoAdvert) {
    AppHarness app;
    EXPECT_EQ(app.run("screen"), "screen 1\n");
    EXPECT_EQ(app.events_text(), "keep-awake\n");
    EXPECT_EQ(app.run("handlers startbtn"), "startbtn: startgame\n");
}

TEST(ScreenFlow, EachScreenChangeClicksFirst) {
    AppHarness app;
    // Reading the events also empties the record. This drops what start-up left there, so that
    // ev[0] below is the first thing the tap itself caused.
    app.events();
    EXPECT_EQ(app.run("tap startbtn\nscreen"), "hit startbtn\nscreen 2\n");
    auto ev = app.events();
    // The size is asserted, not just expected, because the next lines index ev[0] and ev[1].
    ASSERT_GE(ev.size(), 2u);
    EXPECT_EQ(ev[0], "play clickingsound 1") << "the click comes before the theme screen opens";
    // rfind with position 0 matches only at the start, so this is a prefix test: the advert's
    // place and size are fixed, and whatever follows them is left open.
    EXPECT_EQ(ev[1].rfind("advert create 321 420 480 60", 0), 0u);
    EXPECT_EQ(app.run("field themeswitch\nfield bi"), "themeswitch=0\nbi=13\n");

    EXPECT_EQ(app.run("tap defaultbtn4\nscreen"), "hit defaultbtn4\nscreen 3\n");
    ev = app.events();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev[0], "play clickingsound 1");
}

TEST(ScreenFlow, ThemeButtonNPicksThemeNAndTheBackdropShowsIt) {
    for (int n = 1; n <= 13; ++n) {
        // Each theme needs a new app, since the theme buttons are gone once one has been tapped.
        AppHarness app;
        app.run("tap startbtn");
        EXPECT_EQ(app.run("handlers defaultbtn" + std::to_string(n)),
                  "defaultbtn" + std::to_string(n) + ": choosetheme\n");
        // The theme screen is already open here, while other tests call to_dressup on a new app;
        // the helper has to work from both.
        app.to_dressup(n);
        EXPECT_EQ(app.root().themeswitch, n);
        // The theme number is the frame of bg itself. The clip nested in it has its own frame,
        // which stays at 1 whatever the theme.
        EXPECT_EQ(app.frame("bg"), n);
        EXPECT_EQ(app.frame("bg.bgbackground"), 1);
    }
}

TEST(ScreenFlow, KeysAndLifecycleNoticesOnEachScreen) {
    // One row is one notice on one screen. An empty events string means that the notice must
    // record nothing at all.
    struct Case {
        int screen;  // where the notice arrives
        const char* command;
        const char* events;  // what it records
    } cases[] = {
        {1, "key back", "exit\n"},
        {2, "key back", "exit\n"},
        {1, "key a", ""},
        {2, "key space", ""},
        {1, "deactivate", ""},
        {2, "deactivate", ""},
        {1, "activate", ""},
        {3, "activate", ""},
        {3, "key a", "stop none\n"},  // music never started: the idle channel
        {3, "key back", "exit\nstop none\n"},
        {3, "deactivate", "stop none\n"},
    };
    for (auto& c : cases) {
        AppHarness app;
        // The taps add up: screen 3 needs both, screen 2 only the first, and screen 1 none.
        if (c.screen >= 2) app.run("tap startbtn");
        if (c.screen >= 3) app.run("tap defaultbtn1");
        // The clicks and other events of getting to the screen are dropped, so the exact
        // comparison covers the command alone.
        app.events();
        app.run(c.command);
        EXPECT_EQ(app.events_text(), c.events) << "screen " << c.screen << ": " << c.command;
        EXPECT_EQ(app.run("screen"), "screen " + std::to_string(c.screen) + "\n") << "no notice changes the screen";
        // The switch is read only on the dress-up screen. Music was never started there, so a
        // notice that stops it must leave the switch at 0 and not flip it.
        if (c.screen == 3) {
            EXPECT_EQ(app.run("field bgsoundswitch"), "bgsoundswitch=0\n");
        }
    }
}

TEST(ScreenFlow, OnTheDressUpScreenEveryKeyStopsPlayingMusic) {
    for (const char* cmd : {"key back", "key x", "deactivate"}) {
        AppHarness app;
        app.to_dressup();
        // This tap starts the music, which the table above leaves out; the stop below therefore
        // names superjump and not the idle channel.
        app.run("tap sound_mc");
        EXPECT_EQ(app.run("field bgsoundswitch"), "bgsoundswitch=1\n");
        app.events();
        app.run(cmd);
        auto ev = app.events_text();
        // A search is used because other events may stand beside the stop: key back, for one, also
        // records exit.
        EXPECT_NE(ev.find("stop superjump\n"), std::string::npos) << cmd << ": " << ev;
        EXPECT_EQ(app.run("field bgsoundswitch"), "bgsoundswitch=0\n") << cmd;
        app.run("activate");
        EXPECT_EQ(app.run("field bgsoundswitch"), "bgsoundswitch=0\n") << "activation never resumes";
        // The stop was already taken out by the events_text call above, so anything found here
        // would come from activate.
        EXPECT_EQ(app.events_text(), "");
    }
}

TEST(ScreenFlow, InputThatMatchesNothingChangesNothing) {
    AppHarness app;
    app.events();
    // Nothing on the title screen but the start button reacts.
    app.run("tap-at 5 5\nkey a\ndeactivate\nactivate");
    EXPECT_EQ(app.run("screen"), "screen 1\n");
    EXPECT_EQ(app.events_text(), "");

    app.run("tap startbtn\ntap defaultbtn2");
    app.events();
    // A second theme tap cannot happen: the theme buttons are gone.
    EXPECT_EQ(app.run("tap defaultbtn5"), "defaultbtn5 missing\n");
    // Still the 2 of defaultbtn2: the failed tap on defaultbtn5 has not overwritten the choice.
    EXPECT_EQ(app.root().themeswitch, 2);
    EXPECT_EQ(app.run("screen"), "screen 3\n");
}

TEST(ScreenFlow, AThemeTapWhoseTargetMatchesNoButtonOnlyClicks) {
    AppHarness app;
    app.run("tap startbtn");
    app.events();
    // A listener reached by bubbling from something that is not a theme
    // button: the handler matches by the tap's target.
    stage::TapEvent ev{&app.root().timeline, &app.root().timeline};
    // Calling the listener directly skips the hit test, which would have supplied a real button as
    // target. The start tap must come first, as the listener belongs to the theme screen. The
    // click is recorded even though no theme matches, so the sound does not depend on the match.
    app.root().buttonArray[0]->tap_listeners()[0].fn(ev);
    EXPECT_EQ(app.events_text(), "play clickingsound 1\n");
    EXPECT_EQ(app.run("screen\nfield themeswitch"), "screen 2\nthemeswitch=0\n");
}

TEST(ScreenFlow, DressUpScreenOpensInItsEntryState) {
    AppHarness app;
    // Theme 7 differs from the first frame, so the bg line below shows that the choice arrived and
    // not merely a clip at rest on frame 1.
    app.to_dressup(7);
    EXPECT_TRUE(app.visible("bodybuttons"));
    EXPECT_TRUE(app.visible("basebtns"));
    for (const char* hidden : {"clothingbuttons", "shoebuttons", "accessorybuttons", "facebtns", "hairbtns",
                               "hairbtns2", "hairpgbtns", "space"})
        EXPECT_FALSE(app.visible(hidden)) << hidden;
    EXPECT_EQ(app.run("field bgsoundswitch\nfield saveswitchclick"), "bgsoundswitch=0\nsaveswitchclick=0\n");
    EXPECT_EQ(app.run("show bg"), "bg frame=7/13 visible=1 cue=0 playing=0\n");
    EXPECT_EQ(app.run("show saving"), "saving frame=1/93 visible=1 cue=0 playing=0\n");
}
