// The backdrop's theme and pattern controls, and their wrapping.
#include "app/harness.hpp"
#include "app/pack_copy.hpp"

TEST(Backdrop, ThemeStepsThroughAllThirteenAndWraps) {
    // The first, a middle and the last theme: from 13 the very first tap has to wrap.
    for (int start : {1, 7, 13}) {
        AppHarness app;
        app.to_dressup(start);
        std::vector<int> seen;
        for (int i = 0; i < 13; ++i) {
            app.run("tap themeswitchbtn");
            seen.push_back(app.frame("bg"));
        }
        // With numbers from 1 to 13, tap i from theme 7 gives (7 + 0) % 13 + 1 = 8 at first and (7
        // + 12) % 13 + 1 = 7 at last; from 13 the first tap gives 1.
        for (int i = 0; i < 13; ++i) EXPECT_EQ(seen[i], (start + i) % 13 + 1) << "from theme " << start;
        EXPECT_EQ(app.frame("bg"), start) << "13 taps come back to the start";
        EXPECT_EQ(app.root().themeswitch, start) << "the picked number is never rewritten";
        EXPECT_EQ(app.events().size(), 13u) << "each tap clicks, also when wrapping";
    }
}

TEST(Backdrop, PatternStepsWrapsAndSurvivesAThemeStep) {
    AppHarness app;
    app.to_dressup(2);
    int n = app.clip("bg.bgbackground")->total_frames();
    // With a single frame the loop below would not run and no step would be tested.
    ASSERT_GE(n, 2);
    // The pattern begins on frame 1, so the first tap must show 2, and the loop ends on the last
    // frame, n.
    for (int i = 2; i <= n; ++i) {
        app.run("tap catbtnbg");
        EXPECT_EQ(app.frame("bg.bgbackground"), i);
    }
    // Stepping the theme while the pattern is on n, not on 1, tells a kept frame from one that was
    // reset.
    app.run("tap themeswitchbtn");
    EXPECT_EQ(app.frame("bg.bgbackground"), n) << "the pattern keeps its frame across themes";
    app.run("tap catbtnbg");
    EXPECT_EQ(app.frame("bg.bgbackground"), 1);
    // The backdrop began on theme 2 and has had one theme step, hence 3.
    EXPECT_EQ(app.frame("bg"), 3) << "a pattern step leaves the theme";
}

TEST(Backdrop, ASinglePatternStaysOnItsFrameAndStillClicks) {
    PackCopy pack([](nlohmann::json& j) {
        std::string bg = PackCopy::symbol_of(j, "bg");
        auto* pattern = PackCopy::child(j, bg, "bgbackground");
        // A failed assertion here leaves only the lambda, not the test; the frame count asserted
        // after the pack is opened stops the test in that case.
        ASSERT_NE(pattern, nullptr);
        auto& frames = j["symbols"][(*pattern)["symbol"].get<std::string>()]["frames"];
        frames.erase(frames.begin() + 1, frames.end());
    });
    AppHarness app(pack.dir().string());
    app.to_dressup();
    ASSERT_EQ(app.clip("bg.bgbackground")->total_frames(), 1);
    app.run("tap catbtnbg\ntap catbtnbg");
    EXPECT_EQ(app.frame("bg.bgbackground"), 1);
    EXPECT_EQ(app.events_text(), "play clickingsound 1\nplay clickingsound 1\n");
}
