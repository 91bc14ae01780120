// The display tree at run time: frame spans, frame actions, the order of one
// displayed frame, hit-testing and bubbling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/fixture.hpp"

using namespace fixture;
using stage::ActionKind;
using stage::Clip;
using stage::Pack;
using stage::Stage;

namespace {

// root: 3 frames; "a" placed on 1-2, "b" on 2-3, "c" on 3 only.
Pack span_pack() {
    Pack p;
    auto& root = symbol(p, "root", 3);
    // Four frames, so an instance can be moved to a frame other than 1 and recognised by it later;
    // only the first frame has a drawing.
    symbol(p, "box", 4).frames[0].items.push_back(rect(0, 0, 10, 10));
    place(root, "a", "box", 1, 2);
    place(root, "b", "box", 2, 3);
    place(root, "c", "box", 3, 3);
    stage::link(p);
    return p;
}

}  // namespace

// The walk goes over root frames 1, 2, 3 and back to 1. "a" spans 1-2, so it must survive the
// first step, be gone on 3, and come back as a new clip. It is looked up again after each step,
// since the pointer from frame 1 only stands for the first placement.
TEST(Spans, ChildrenExistOnlyInsideTheirSpanAndKeepIdentity) {
    Pack p = span_pack();
    Stage st(p);
    Clip& root = st.root();
    ASSERT_NE(root.child("a"), nullptr);
    EXPECT_EQ(root.child("b"), nullptr);
    Clip* a = root.child("a");
    // Frame 3 serves as a mark: a clip made anew on root frame 2 would report frame 1 instead.
    a->goto_and_stop(3);
    root.goto_and_stop(2);
    EXPECT_EQ(root.child("a"), a) << "same instance across its span";
    EXPECT_EQ(a->current_frame(), 3) << "state kept across the span";
    ASSERT_NE(root.child("b"), nullptr);
    root.goto_and_stop(3);
    EXPECT_EQ(root.child("a"), nullptr);
    EXPECT_NE(root.child("c"), nullptr);
    root.goto_and_stop(1);
    ASSERT_NE(root.child("a"), nullptr);
    EXPECT_EQ(root.child("a")->current_frame(), 1) << "a clip placed again starts afresh";
}

// On frame 3 the span of "a" has ended, which leaves "b", placed before "c". The size check is an
// ASSERT because the two index accesses below need both entries.
TEST(Spans, ChildrenStackInPlacementOrder) {
    Pack p = span_pack();
    Stage st(p);
    st.root().goto_and_stop(3);
    auto& kids = st.root().children();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0]->name(), "b");
    EXPECT_EQ(kids[1]->name(), "c");
}

TEST(Spans, FrameScriptRunsAfterTheFramesChildrenExist) {
    Pack p = span_pack();
    Stage st(p);
    // Starts false, so the test fails both when the script runs too early and when it does not run
    // at all.
    bool saw_c = false;
    st.root().set_frame_script(3, [&] { saw_c = st.root().child("c") != nullptr; });
    st.root().goto_and_stop(3);
    EXPECT_TRUE(saw_c);
}

TEST(Spans, GoingToAFrameOutsideTheClipClampsToIt) {
    Pack p = span_pack();
    Stage st(p);
    // The root has three frames: 99 is taken as 3, and -4 below as 1.
    st.root().goto_and_stop(99);
    EXPECT_EQ(st.root().current_frame(), 3);
    st.root().goto_and_stop(-4);
    EXPECT_EQ(st.root().current_frame(), 1);
}

namespace {

// A banner: frame 1 stops, 2-4 a message, 5 returns to 1.
Pack banner_pack() {
    Pack p;
    auto& root = symbol(p, "root", 1);
    auto& b = symbol(p, "banner", 5);
    action(b, 1, ActionKind::Stop);
    action(b, 5, ActionKind::GotoStop, 1);
    // Marked as playing, so that the Stop on frame 1 is the only thing that holds the banner
    // there.
    b.plays = true;
    place(root, "banner", "banner", 1, 1);
    auto& loop = symbol(p, "loop", 3);
    action(loop, 3, ActionKind::GotoPlay, 1);
    place(root, "loop", "loop", 1, 1);
    auto& pingpong = symbol(p, "pingpong", 3);
    // Frames 2 and 3 send the clip to each other, so following the actions alone never reaches a
    // frame without one.
    action(pingpong, 2, ActionKind::GotoStop, 3);
    action(pingpong, 3, ActionKind::GotoStop, 2);
    place(root, "pingpong", "pingpong", 1, 1);
    stage::link(p);
    return p;
}

}  // namespace

// A clip still playing would show frame 2 after one tick.
TEST(FrameActions, StopOnTheFirstFrameHoldsAClipThatWouldPlay) {
    Pack p = banner_pack();
    Stage st(p);
    Clip* b = st.root().child("banner");
    EXPECT_FALSE(b->playing());
    st.tick();
    EXPECT_EQ(b->current_frame(), 1);
}

// Started on 2, the ticks give 3 and 4; the third enters 5, whose action moves on to 1 within the
// same tick, so 5 is never seen. The fourth tick shows that the clip stays on 1.
TEST(FrameActions, ASegmentPlaysToItsReturnFrameAndStopsOnFrameOne) {
    Pack p = banner_pack();
    Stage st(p);
    Clip* b = st.root().child("banner");
    b->goto_and_play(2);
    std::vector<int> seen{b->current_frame()};
    for (int i = 0; i < 4; ++i) {
        st.tick();
        seen.push_back(b->current_frame());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1, 1}));
    EXPECT_FALSE(b->playing());
}

// From frame 1 the ticks give 2, then 3, whose action jumps to 1 at once, then 2 and 1 again.
// Unlike the banner's return, this jump leaves the clip playing.
TEST(FrameActions, GotoPlayKeepsPlaying) {
    Pack p = banner_pack();
    Stage st(p);
    Clip* l = st.root().child("loop");
    l->play();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        st.tick();
        seen.push_back(l->current_frame());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 2, 1}));
    EXPECT_TRUE(l->playing());
}

TEST(FrameActions, ActionsThatJumpBackAndForthEndInsteadOfHanging) {
    Pack p = banner_pack();
    Stage st(p);
    Clip* c = st.root().child("pingpong");
    // The main check is that this call returns at all. Which of the two frames the clip rests on
    // is left open here.
    c->goto_and_stop(2);
    EXPECT_TRUE(c->current_frame() == 2 || c->current_frame() == 3);
}

// The loop clip stands on frame 1 before the tick. Both the listener and the event record frame 2,
// so the advance came before either of them.
TEST(DisplayedFrame, AdvanceThenFrameListenersThenQueuedEvents) {
    Pack p = banner_pack();
    Stage st(p);
    Clip* l = st.root().child("loop");
    l->play();
    std::vector<std::string> order;
    st.add_frame_listener("watch", [&] { order.push_back("listener@" + std::to_string(l->current_frame())); });
    st.post([&] {
        order.push_back("event@" + std::to_string(l->current_frame()));
        // Posted while the queue is being run, and still expected within the same tick, after the
        // event that posted it.
        st.post([&] { order.push_back("posted-by-event"); });
    });
    st.tick();
    EXPECT_EQ(order, (std::vector<std::string>{"listener@2", "event@2", "posted-by-event"}));
}

// Events run after the advance, so a segment started by one is not moved on in that tick. Were
// events run first, frame 2 would be skipped and the first draw would show 3.
TEST(DisplayedFrame, ASegmentStartedByAnEventShowsItsFirstFrameOnThatDraw) {
    Pack p = banner_pack();
    Stage st(p);
    Clip* b = st.root().child("banner");
    st.post([&] { b->goto_and_play(2); });
    st.tick();
    EXPECT_EQ(b->current_frame(), 2) << "drawn at once, advanced from the next frame";
    st.tick();
    EXPECT_EQ(b->current_frame(), 3);
}

// The revision follows the picture only. The cue leaves it alone here, though a change of cue does
// make the stage busy in the idle-frame test below.
TEST(DisplayedFrame, RevisionMovesOnlyWhenSomethingDrawnChanges) {
    Pack p = banner_pack();
    Stage st(p);
    auto r0 = st.revision();
    st.tick();
    EXPECT_EQ(st.revision(), r0) << "an idle frame changes nothing";
    st.root().child("banner")->set_cue(true);
    EXPECT_EQ(st.revision(), r0) << "the pointer cue is not drawn";
    st.root().child("banner")->set_visible(false);
    EXPECT_GT(st.revision(), r0);
}

// When a host may skip a frame: only when the tick would change nothing.
TEST(IdleFrames, BusyWhileAClipPlaysAnEventWaitsOrTheTreeChangedUnderTheListeners) {
    Pack p = banner_pack();
    Stage st(p);
    Clip* banner = st.root().child("banner");
    Clip* pingpong = st.root().child("pingpong");
    int runs = 0;
    // Hides the banner whenever the ping-pong clip shows frame 3.
    st.add_frame_listener(
        "cascade",
        [&] {
            ++runs;
            if (pingpong->current_frame() == 3) banner->set_visible(false);
        },
        stage::ListenerReads::TreeOnly);
    EXPECT_TRUE(st.busy()) << "the listeners have not run yet";
    st.tick();
    EXPECT_FALSE(st.busy()) << "the listener found nothing to do on a still tree";

    st.post([] {});
    EXPECT_TRUE(st.busy()) << "a queued event";
    st.tick();
    EXPECT_FALSE(st.busy()) << "an event that changed nothing";

    // The listener hides the banner only while this clip shows frame 3, so the chain of jumps
    // between 3 and 2 has to end on 3 for the checks below to hold.
    pingpong->goto_and_stop(3);
    EXPECT_TRUE(st.busy()) << "the tree changed under the listener";
    st.tick();
    EXPECT_FALSE(banner->visible());
    EXPECT_TRUE(st.busy()) << "the listener changed the tree: it runs once more";
    st.tick();
    EXPECT_FALSE(st.busy());

    // The ping-pong clip still shows 3, so the listener hides the banner again on the next tick;
    // the segment has to play to its end even while hidden.
    banner->set_visible(true);
    banner->goto_and_play(2);
    EXPECT_TRUE(st.busy());
    for (int i = 0; i < 3; ++i) st.tick();  // 3, 4, then back to 1 where it stops (the listener hides it anew)
    EXPECT_EQ(banner->current_frame(), 1);
    EXPECT_FALSE(banner->playing());
    st.tick();
    EXPECT_FALSE(st.busy()) << "the segment ended";

    // A flag that is not drawn still counts: a listener may read it.
    pingpong->play();
    EXPECT_TRUE(st.busy());
    pingpong->stop();
    // The tick settles the cue as true, so that the change back to false is what makes the stage
    // busy.
    banner->set_cue(true);
    st.tick();
    EXPECT_FALSE(st.busy());
    banner->set_cue(false);
    EXPECT_TRUE(st.busy()) << "a cue changed";
    EXPECT_GT(runs, 0);
}

// Registered without saying what it reads, so the stage has to assume that it may see anything and
// run it on each tick: two ticks, two calls.
TEST(IdleFrames, AListenerThatReadsMoreThanTheTreeKeepsEveryFrame) {
    Pack p = banner_pack();
    Stage st(p);
    int frames = 0;
    st.add_frame_listener("counter", [&] { ++frames; });
    st.tick();
    st.tick();
    EXPECT_TRUE(st.busy());
    EXPECT_EQ(frames, 2);
}

// The clip is set playing but has no second frame to go to, so its playing flag alone must not
// keep the stage busy.
TEST(IdleFrames, AOneFrameClipLeftPlayingIsNoWork) {
    Pack p;
    auto& root = symbol(p, "root", 1);
    symbol(p, "still", 1);
    place(root, "still", "still", 1, 1);
    stage::link(p);
    Stage st(p);
    st.root().child("still")->play();
    st.tick();
    EXPECT_FALSE(st.busy());
}

namespace {

// panel (0,0 100x100) holds button (10,10 20x20) holding label (no drawing)
// and, on top, an overlay placed at 200,0 that only covers its own area.
Pack tap_pack() {
    Pack p;
    // Two frames, so that "gone", placed on frame 1 only, can leave the tree while "panel" stays.
    auto& root = symbol(p, "root", 2);
    root.frames[0].items.push_back(rect(0, 0, 400, 400));
    auto& panel = symbol(p, "panel", 1);
    panel.frames[0].items.push_back(rect(0, 0, 100, 100));
    auto& button = symbol(p, "button", 1);
    button.frames[0].items.push_back(rect(0, 0, 20, 20));
    auto& icon = symbol(p, "icon", 1);
    // The button is placed at 10,10, so on the stage the icon's drawing covers 15 to 20 on both
    // axes, inside the button's 10 to 30.
    icon.frames[0].items.push_back(rect(5, 5, 5, 5));
    place(button, "icon", "icon", 1, 1);
    place(panel, "button", "button", 1, 1, 10, 10);
    place(root, "panel", "panel", 1, 2);
    // Uses the button symbol a second time, icon included. The icon then lies at 305 to 310, which
    // is why the hit test below probes 302,302 to get "gone" itself.
    place(root, "gone", "button", 1, 1, 300, 300);
    stage::link(p);
    return p;
}

}  // namespace

// Each point is judged in a clip's own coordinates: 16,16 is 6,6 inside the button and falls on
// the icon, while 12,12 is 2,2 and misses it.
TEST(HitTest, TheDeepestClipWhoseOwnDrawingCoversThePoint) {
    Pack p = tap_pack();
    Stage st(p);
    struct Case {
        double x, y;
        const char* expect;
    } cases[] = {
        {50, 50, "panel"},              // panel's own rectangle
        {12, 12, "panel.button"},       // button, not under the icon
        {16, 16, "panel.button.icon"},  // the icon's own drawing
        {350, 350, "root"},             // only the root's background
        {302, 302, "gone"},
        {500, 500, nullptr},  // nothing drawn there
    };
    for (auto& c : cases) {
        // A miss gives a null clip; the comparison below turns it into "none", so an unexpected
        // miss fails with a readable message instead of a null access.
        Clip* hit = st.hit_test({c.x, c.y});
        if (!c.expect) EXPECT_EQ(hit, nullptr) << c.x << "," << c.y;
        else EXPECT_EQ(hit ? hit->path() : "none", c.expect) << c.x << "," << c.y;
    }
}

TEST(HitTest, HiddenClipsAndEverythingInsideThemAreNotHit) {
    Pack p = tap_pack();
    Stage st(p);
    // Only the button's own flag is cleared, yet the icon under this point must go with it.
    st.find("panel.button")->set_visible(false);
    EXPECT_EQ(st.hit_test({16, 16})->path(), "panel") << "the tap falls through to what is drawn below";
    st.find("panel")->set_visible(false);
    EXPECT_EQ(st.hit_test({16, 16})->path(), "root");
}

TEST(Bubbling, ListenersRunOnTheTargetThenEachAncestorWithTheSameTarget) {
    Pack p = tap_pack();
    Stage st(p);
    std::vector<std::string> log;
    for (const char* path : {"root", "panel", "panel.button", "panel.button.icon"}) {
        Clip* c = st.find(path);
        // The path is captured by value because the loop variable changes with each round, while
        // the log outlives all the listeners' calls. An entry holds the path of registration, the
        // target and the current clip; only the target stays the same on the way up.
        c->add_tap_listener("h", [&log, path](const stage::TapEvent& e) {
            log.push_back(std::string(path) + "<" + e.target->name() + ">" + e.current->name());
        });
    }
    st.dispatch_tap(st.hit_test({16, 16}));
    EXPECT_EQ(log, (std::vector<std::string>{"panel.button.icon<icon>icon", "panel.button<icon>button",
                                             "panel<icon>panel", "root<icon>root"}));
}

TEST(Bubbling, ATargetThatLeavesTheTreeDuringItsOwnTapIsSafe) {
    Pack p = tap_pack();
    Stage st(p);
    Clip* gone = st.find("gone");
    int root_calls = 0;
    // On root frame 2 the span of "gone" is over, so the target leaves the tree while its
    // listeners are still being called. The next listener reads its name, so the clip has to live
    // until the dispatch ends, and the root must still get its one call.
    gone->add_tap_listener("leave", [&](const stage::TapEvent&) { st.root().goto_and_stop(2); });
    gone->add_tap_listener("after", [&](const stage::TapEvent& e) { EXPECT_EQ(e.target->name(), "gone"); });
    st.root().add_tap_listener("count", [&](const stage::TapEvent&) { ++root_calls; });
    st.dispatch_tap(gone);
    EXPECT_EQ(root_calls, 1);
    EXPECT_EQ(st.root().child("gone"), nullptr);
}

// The icon's 15 to 20 lies within the button's 10 to 30, so the union stays 20 wide. The icon's
// own x is the button's 10 plus its 5.
TEST(Bounds, UnionOfOwnDrawingAndVisibleChildrenInStageSpace) {
    Pack p = tap_pack();
    Stage st(p);
    auto b = st.bounds(*st.find("panel.button"));
    EXPECT_DOUBLE_EQ(b.x, 10);
    EXPECT_DOUBLE_EQ(b.w, 20);
    auto icon = st.bounds(*st.find("panel.button.icon"));
    EXPECT_DOUBLE_EQ(icon.x, 15);
    EXPECT_DOUBLE_EQ(icon.w, 5);
}

// In "L-3.5.5" the second dot starts a new number, giving -3.5 and .5. Arcs, unknown letters,
// missing numbers and data that does not begin with a move are refused; the command count of those
// rows is not looked at.
TEST(Paths, ParsesCommandsAndReportsWhereItFails) {
    struct Case {
        const char* data;
        bool ok;
        std::size_t cmds;
    } cases[] = {
        {"M0 0 L10 0 L10 10 Z", true, 4},
        {"M0,0 h10 v10 h-10 z", true, 5},
        {"M0 0 10 0 10 10", true, 3},  // pairs after M are lines
        {"M0 0 C1 1 2 2 3 3 S5 5 6 6", true, 3},
        {"M0 0 Q5 5 10 0 T20 0", true, 3},
        {"M1e1 2.5e-1 L-3.5.5", true, 2},
        {"L10 10", false, 0},
        {"M0 0 L10", false, 0},
        {"M0 0 A1 1 0 0 1 5 5", false, 0},
        {"M0 0 X", false, 0},
    };
    for (auto& c : cases) {
        auto path = stage::parse_path(c.data);
        EXPECT_EQ(path.ok(), c.ok) << c.data << ": " << path.error();
        if (c.ok && path) {
            EXPECT_EQ(path->cmds.size(), c.cmds) << c.data;
        }
    }
}

TEST(Paths, HitTestFollowsTheShapeNotItsBox) {
    stage::Path tri;
    auto parsed = stage::parse_path("M0 0 L100 0 L0 100 Z");
    ASSERT_EQ(parsed.error(), "");
    tri = parsed.value();
    EXPECT_TRUE(stage::path_contains(tri, {10, 10}));
    // Inside the 100 x 100 box but past the slanted edge, where x + y = 100.
    EXPECT_FALSE(stage::path_contains(tri, {90, 90}));
    auto b = stage::path_bounds(tri);
    EXPECT_DOUBLE_EQ(b.w, 100);
    EXPECT_DOUBLE_EQ(b.h, 100);
}
