// Saving the picture: the four outcomes, the lock, the picture itself, the
// suggested names, and a request that fails at once.
#include "app/harness.hpp"
#include "app/pack_copy.hpp"
#include "export/save.hpp"

namespace {

// Gives the first event that starts with the prefix, or an empty string when there is none. The
// tests use the empty result to say that something did not happen.
std::string line_with(const std::vector<std::string>& ev, const std::string& prefix) {
    for (auto& e : ev)
        if (e.rfind(prefix, 0) == 0) return e;
    return "";
}

}  // namespace

TEST(Save, TapLocksShowsSpaceAndHidesTheButtonAndThePanel) {
    AppHarness app;
    app.to_dressup();
    EXPECT_EQ(app.run("tap saveavi"), "hit saveavi\n");
    auto ev = app.events();
    // Fatal because both entries are read below. The exact count also shows that one tap makes one
    // click and one request, and nothing else.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0], "play clickingsound 1");
    EXPECT_EQ(ev[1].rfind("gallery-add ", 0), 0u);
    EXPECT_EQ(app.run("field saveswitchclick"), "saveswitchclick=1\n");
    EXPECT_TRUE(app.visible("space"));
    EXPECT_FALSE(app.visible("saveavi"));
    EXPECT_FALSE(app.visible("advertforapp"));
}

// Runs each outcome through the gallery and through the file dialog, because both ways of saving
// have to end in the same messages, sounds and screen.
TEST(Save, EachOutcomeShowsItsMessageAndReturnsToIdle) {
    struct Case {
        const char* kind;
        const char* log;
        // The first frame of the message on the saving clip. The starts lie 23 frames apart: 2,
        // 25, 48 and 71.
        int banner;
        bool chime;
    } cases[] = {
        {"cancel", "log cancelHandler: ", 2, false},
        {"complete", "log completeHandler: ", 25, true},
        {"io-error", "log ioErrorHandler: ", 48, false},
        {"security-error", "log securityErrorHandler: ", 71, false},
    };
    for (bool gallery : {true, false}) {
        for (auto& c : cases) {
            AppHarness app;
            app.to_dressup();
            app.run(gallery ? "gallery on" : "gallery off");
            app.run("tap saveavi");
            // Drops the events of the tap, click included, so that the first event left is the
            // outcome's log line and a later click would be the outcome's own.
            app.events();
            app.run(std::string("outcome ") + c.kind);
            auto ev = app.events();
            ASSERT_FALSE(ev.empty());
            EXPECT_EQ(ev[0].rfind(c.log, 0), 0u) << c.kind << ": " << ev[0];
            // Compares both ways: the chime must be there for complete and must be absent for the
            // other three.
            EXPECT_EQ(!line_with(ev, "play coin23 1").empty(), c.chime) << c.kind;
            EXPECT_TRUE(line_with(ev, "play clickingsound").empty()) << "no outcome clicks";
            EXPECT_EQ(app.frame("saving"), c.banner) << c.kind;
            EXPECT_TRUE(app.clip("saving")->playing());
            EXPECT_EQ(app.root().saveswitchclick, 0);
            EXPECT_FALSE(app.visible("space"));
            EXPECT_TRUE(app.visible("saveavi"));
            EXPECT_TRUE(app.visible("advertforapp"));
            // 22 frames of message, then idle by itself.
            app.run("tick 21");
            // For complete the banner starts at 25 and stands at 46 after 21 ticks. The next tick
            // takes it to frame 1, where it stops.
            EXPECT_EQ(app.frame("saving"), c.banner + 21) << c.kind;
            app.run("tick");
            EXPECT_EQ(app.frame("saving"), 1) << c.kind;
            EXPECT_FALSE(app.clip("saving")->playing());
        }
    }
}

TEST(Save, ATapWhileSavingStartsNothing) {
    AppHarness app;
    app.to_dressup();
    app.run("tap saveavi");
    app.events();
    // The button is hidden while a save runs, so its listener is called directly to test the lock
    // itself and not just the hiding. The lock has to come before the click sound, since no event
    // at all is expected.
    auto* button = app.clip("saveavi");
    stage::TapEvent ev{button, button};
    button->tap_listeners()[0].fn(ev);  // even if a tap reached it
    EXPECT_EQ(app.events_text(), "");
    app.run("outcome complete");
    // The first outcome was accepted and the second is refused, which shows that the blocked tap
    // did not start another request.
    EXPECT_EQ(app.error_of("outcome complete"), "no save is waiting for an outcome");
}

TEST(Save, ASecondOutcomeRestartsTheBannerAtItsOwnFirstFrame) {
    AppHarness app;
    app.to_dressup();
    app.run("tap saveavi\noutcome cancel\ntick 10");
    // The cancel message starts at 2 and has had 10 ticks. It is still playing when the next save
    // ends, which is the case this test is about.
    EXPECT_EQ(app.frame("saving"), 12);
    app.run("tap saveavi\noutcome complete");
    EXPECT_EQ(app.frame("saving"), 25);
    app.run("tick 22");
    EXPECT_EQ(app.frame("saving"), 1) << "the new message got its full 22 frames";
}

// The expected names are the fraction times a million, rounded to the nearest whole number with
// halves going up: 0.0000004 gives 0.4 and so 0, 0.0000005 gives 0.5 and so 1. Rounding also lets
// the top of the range reach 1000000. The gallery is off because the name is reported by the file
// dialog.
TEST(Save, SuggestedNamesFromChosenFractions) {
    struct Case {
        const char* fraction;
        const char* name;
    } cases[] = {{"0.0000004", "0.png"},
                 {"0.0000005", "1.png"},
                 {"0.5", "500000.png"},
                 {"0.9999996", "1000000.png"},
                 {"0.1234564", "123456.png"}};
    for (auto& c : cases) {
        AppHarness app;
        app.to_dressup();
        app.run(std::string("gallery off\nrandom ") + c.fraction + "\ntap saveavi");
        auto ev = app.events();
        EXPECT_EQ(line_with(ev, "file-dialog "), std::string("file-dialog ") + c.name) << c.fraction;
    }
    EXPECT_EQ(exporting::suggested_name(7), "7.png");
    EXPECT_EQ(exporting::random_number(0.0), 0);
}

TEST(Save, ThePictureIsSpacesSizeFromTheOriginOnOpaqueWhite) {
    AppHarness app;
    app.to_dressup();
    auto* space = app.clip("space");
    // Shown only while its bounds are measured, then hidden again, so that the save starts from
    // the usual screen.
    space->set_visible(true);
    auto b = app.session().stage().bounds(*space);
    space->set_visible(false);
    app.clip("bg")->set_visible(false);  // leave some of the region undrawn
    app.run("tap saveavi");
    auto& pic = app.root().latest_picture;
    EXPECT_EQ(pic.width(), static_cast<int>(b.w));
    EXPECT_EQ(pic.height(), static_cast<int>(b.h));
    EXPECT_EQ(line_with(app.events(), "gallery-add "),
              "gallery-add " + std::to_string(pic.width()) + " " + std::to_string(pic.height()));
    int white = 0;
    for (auto p : pic.pixels()) {
        // The top byte of a pixel is its alpha, so opaque white is 0xFFFFFFFF.
        EXPECT_EQ(p >> 24, 0xFFu) << "every pixel opaque";
        white += p == 0xFFFFFFFFu;
        // Stops at the first bad pixel, as the check above isn't fatal and would otherwise report
        // each one.
        if (p >> 24 != 0xFFu) break;
    }
    EXPECT_GT(white, 0) << "undrawn parts are white";
}

// The screen keeps rasters of what it drew; a saved picture takes none of
// them, so saving one figure again gives the same pixels on every theme.
TEST(Save, TwoSavesOfOneFigureAreTheSamePicture) {
    for (int theme = 1; theme <= 13; ++theme) {
        AppHarness app;
        app.to_dressup(theme);
        app.run("tick 3\ntap saveavi\noutcome complete\ntick 40");
        // Has to be a copy, because the second save replaces latest_picture. The second may be a
        // reference, as no save follows it.
        base::Bitmap first = app.root().latest_picture;
        app.run("tap saveavi\noutcome complete\ntick 40");
        const base::Bitmap& second = app.root().latest_picture;
        // The sizes must match before the pixel loop, which indexes the second picture by the
        // length of the first.
        ASSERT_EQ(first.width(), second.width());
        ASSERT_EQ(first.height(), second.height());
        int differ = 0;
        for (std::size_t i = 0; i < first.pixels().size(); ++i) differ += first.pixels()[i] != second.pixels()[i];
        EXPECT_EQ(differ, 0) << "theme " << theme;
    }
}

TEST(Save, TheFilePathOffersAPngOfThePicture) {
    AppHarness app;
    app.to_dressup();
    app.run("gallery off\ntap saveavi");
    auto& png = app.root().latest_png;
    // Fatal, since the signature bytes are read by index below.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[2], 'N');
    EXPECT_EQ(png[3], 'G');
    EXPECT_EQ(app.session().save_dialog().latest_bytes(), png);
}

TEST(Save, ARequestThatFailsAtOnceEndsAsAnIoErrorAfterTheTap) {
    AppHarness app;
    app.to_dressup();
    // Makes the request fail while the tap is still being handled, so the error could arrive
    // before the tap has finished setting the saving state.
    app.session().gallery().fail_requests = true;
    app.run("tap saveavi");
    auto ev = app.events();
    auto log = line_with(ev, "log ioErrorHandler: ");
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(app.root().saveswitchclick, 0) << "the screen never stays stuck in the saving state";
    EXPECT_TRUE(app.visible("saveavi"));
    // The first frame of the I/O error message, reached with no tick.
    EXPECT_EQ(app.frame("saving"), 48);
    // The failure came after the tap's own steps: the click came first.
    EXPECT_EQ(ev[0], "play clickingsound 1");
}

// There is no timeout: neither 100 frames nor remove-all ends the saving state, which waits for an
// outcome.
TEST(Save, ASaveThatNeverReportsStaysSaving) {
    AppHarness app;
    app.to_dressup();
    app.run("tap saveavi\ntick 100\ntap catbtnremoveall");
    EXPECT_EQ(app.root().saveswitchclick, 1);
    EXPECT_TRUE(app.visible("space"));
    EXPECT_FALSE(app.visible("saveavi"));
}

// A `space` too large for any picture (an edited pack) ends as an I/O error
// with the reason, never as an abort for want of memory.
TEST(Save, APictureTooLargeToHoldEndsAsAnIoError) {
    // The copied pack is declared before the app, so it is destroyed after it and the folder stays
    // in place for as long as the app lives.
    PackCopy pack([](nlohmann::json& j) {
        auto* space = PackCopy::child(j, j["root"].get<std::string>(), "space");
        // A fatal check inside the lambda leaves only the lambda, but it does keep the null
        // pointer from being used in the edits that follow.
        ASSERT_NE(space, nullptr);
        (*space)["scaleX"] = 100;
        (*space)["scaleY"] = 100;
        auto& item = j["symbols"][(*space)["symbol"].get<std::string>()]["frames"][0]["items"][0];
        item["w"] = 3200;
        // The item's size times the scale of 100 gives the size on the stage. At four bytes a
        // pixel that picture would need about 614 GB.
        item["h"] = 4800;  // 320000 x 480000 on the stage
    });
    AppHarness app(pack.dir().string());
    app.to_dressup();
    app.run("tap saveavi");
    auto log = line_with(app.events(), "log ioErrorHandler: ");
    EXPECT_EQ(log, "log ioErrorHandler: a picture of 320000 x 480000 pixels is too large");
    EXPECT_EQ(app.frame("saving"), 48);
    EXPECT_TRUE(app.visible("saveavi"));
    // The failure comes before any picture is stored.
    EXPECT_TRUE(app.root().latest_picture.empty());
}
