// A host may skip the frames of an idle stage. Two runs of the same random
// events, one ticking every frame and one only while the stage is busy, must
// show the same tree, fields and events after every frame.
#include <random>

#include "app/controls.hpp"
#include "app/harness.hpp"
#include "avatar/catalogue.hpp"
#include "export/save.hpp"

namespace {

// Every clip's state, by path, and the root's fields.
void describe(const stage::Clip& c, std::string& out) {
    // The flags keep fixed places, v for visible, c for cue and p for playing, with a dash when
    // off. A hidden, stopped clip without a cue on frame 1 ends in "1 ---".
    out += c.path() + " " + std::to_string(c.current_frame()) + (c.visible() ? " v" : " -") + (c.cue() ? "c" : "-") +
           (c.playing() ? "p" : "-") + "\n";
    // Children follow their parent in list order, so a changed order of children shows as a
    // difference too.
    for (const stage::Clip* k : c.children()) describe(*k, out);
}

std::string state(AppHarness& app) {
    std::string out;
    describe(app.session().stage().root(), out);
    for (const char* f : {"themeswitch", "bi", "bgsoundswitch", "saveswitchclick", "randomnum"})
        out += app.run(std::string("field ") + f);
    return out;
}

}  // namespace

TEST(IdleFrames, SkippingTheFramesOfAnIdleStageChangesNothingFrameForFrame) {
    AppHarness every, skipping;
    every.to_dressup(5);
    skipping.to_dressup(5);
    ASSERT_EQ(state(every), state(skipping));
    std::vector<std::string> paths = named_controls();
    paths.push_back(exporting::kSaveButton);
    for (auto& f : avatar::families())
        for (int n = 1; n <= f.count; n += 7) paths.push_back(f.panel_of(n) + "." + f.button_name(n));
    // The fixed seed, with plain remainders for the draws, repeats the same events on each run, so
    // a failing step number can be reached again.
    std::mt19937 rng(2027);
    int skipped = 0, banner_frames = 0;
    for (int step = 0; step < 1500; ++step) {
        int roll = static_cast<int>(rng() % 100);
        std::string line;
        if (roll < 45) line = "tap " + paths[rng() % paths.size()];
        else if (roll < 50) line = "outcome complete";
        else if (roll < 53) line = rng() % 2 ? "key a" : "deactivate";
        else if (roll < 55) line = "activate";
        else line.clear();  // frames
        if (!line.empty()) {
            // Uses error_of and not run, since a random line may be refused, such as an outcome
            // with no save waiting. A refusal is fine as long as both runs give the same one.
            std::string err_every = every.error_of(line), err_skipping = skipping.error_of(line);
            ASSERT_EQ(err_every, err_skipping) << "step " << step << ": " << line;
        } else {
            int frames = 1 + static_cast<int>(rng() % 30);
            for (int i = 0; i < frames; ++i) {
                every.session().stage().tick();
                stage::Stage& st = skipping.session().stage();
                // Asked again before each frame, because a tick or an event may have started or
                // ended the work on the stage.
                if (st.busy()) st.tick();
                else ++skipped;
                ASSERT_EQ(state(every), state(skipping)) << "step " << step << ", frame " << i;
                if (every.frame(exporting::kSavingBanner) > 1) ++banner_frames;
            }
        }
        // Comparing takes the events out of both queues, so each step is judged on its own events.
        ASSERT_EQ(every.events_text(), skipping.events_text()) << "step " << step << ": " << line;
        if (HasFatalFailure()) return;
    }
    // Guards against a run that proves nothing: about 45% of 1500 steps are frame steps of 15.5
    // frames on average, some 10000 frames in all.
    EXPECT_GT(skipped, 1000) << "most frames of a run like this are idle";
    EXPECT_GT(banner_frames, 0) << "the save status banner played in the run";
}
