// The click, the music switch and the controls that make no sound.
#include "app/harness.hpp"

TEST(Music, SwitchStartsFromTheBeginningStopsAndStartsAgain) {
    AppHarness app;
    app.to_dressup();
    EXPECT_EQ(app.run("handlers sound_mc"), "sound_mc: TOUCH_TAPsound\n");
    struct Step {
        const char* events;
        int flag;
    } steps[] = {
        {"play superjump 999999\n", 1},
        {"stop superjump\n", 0},
        {"play superjump 999999\n", 1},
    };
    // The same app goes through all three steps, so each tap acts on the state the last one left.
    // The third step expects the same event as the first: switching on again is a new start, not a
    // resume.
    for (auto& s : steps) {
        app.run("tap sound_mc");
        EXPECT_EQ(app.events_text(), s.events);
        EXPECT_EQ(app.root().bgsoundswitch, s.flag);
    }
}

TEST(Music, AStopWithoutAChannelIsHarmlessAndStillSwitchesOff) {
    AppHarness app;
    app.to_dressup();
    // Set before the first tap, so the music is asked for but there is never a channel to stop
    // later.
    app.session().audio().no_channels = true;
    app.run("tap sound_mc");  // the platform gives no channel
    EXPECT_EQ(app.root().bgsoundswitch, 1);
    // The tap switches the music off with no channel to stop. The key and the notice then ask for
    // a stop again when it is already off, which must not fail or turn it back on.
    app.run("tap sound_mc\nkey a\ndeactivate");
    EXPECT_EQ(app.root().bgsoundswitch, 0);
}

TEST(Clicks, ControlsThatClickAndControlsThatStaySilent) {
    struct Case {
        const char* setup;  // brings the control into view
        const char* control;
        bool clicks;
    } cases[] = {
        {"", "catbtnbase", true},
        {"", "catbtnclothes", true},
        {"", "catbtnshoes", true},
        {"", "catbtnglasses", true},
        {"", "catbtnremoveall", true},
        {"", "catbtnbg", true},
        {"", "themeswitchbtn", true},
        {"", "saveavi", true},
        {"", "sound_mc", false},
        {"", "advertforapp", false},
        {"", "bodybuttons.facetab", false},
        {"", "basebtns.buttonmaskbase3", false},
        {"tap bodybuttons.hairtab", "hairpgbtns.hairpg2", false},
        {"tap bodybuttons.hairtab", "hairpgbtns.hairpg1", false},
        {"tap catbtnclothes\ntap clothingbuttons.dresstab", "dressbtns.buttonmaskdress5", false},
    };
    for (auto& c : cases) {
        AppHarness app;
        app.to_dressup();
        app.run(c.setup);
        // The setup taps can click too, as catbtnclothes does, so their events must go before the
        // control itself is tried.
        app.events();
        // The "hit" reply proves that the tap reached the control. Without it, a silent control
        // could not be told from one that was missed.
        EXPECT_EQ(app.run(std::string("tap ") + c.control), std::string("hit ") + c.control + "\n");
        auto ev = app.events_text();
        // A search and not an exact match, since a control may record more than its click: saveavi
        // also adds a gallery request.
        bool clicked = ev.find("play clickingsound 1") != std::string::npos;
        EXPECT_EQ(clicked, c.clicks) << c.control << ": " << ev;
    }
}

TEST(Clicks, QuickTapsGiveOverlappingClicks) {
    AppHarness app;
    app.to_dressup();
    // The exact text matters here: a "stop" between the two plays would mean that the second tap
    // had cut off the first click.
    app.run("tap catbtnclothes\ntap catbtnclothes");
    EXPECT_EQ(app.events_text(), "play clickingsound 1\nplay clickingsound 1\n")
        << "each click plays on a channel of its own; none is stopped";
}
