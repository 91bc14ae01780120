// Fingers on the dress-up screen: the slop rule (a touch on nothing that
// listens goes to the nearest listening clip within 12 units; the mouse
// stays exact) and the loupe (rest or slide on an item panel, lift to tap).
#include <cairo.h>

#include "app/harness.hpp"
#include "editor/navigation_tables.hpp"
#include "render/painter.hpp"
#include "stage/pointers.hpp"

namespace {

using stage::Point;
using stage::PointerKind;

// Starts each test with the dress panel open and nothing tapped in it. The tests drive their own
// Pointers on the app's stage, so fingers, frames and lifts come exactly when a test asks for
// them, and the result is read back through the app.
class Touch : public ::testing::Test {
protected:
    void SetUp() override {
        app.to_dressup(2);
        app.run("tap catbtnclothes\ntap clothingbuttons.dresstab\ntick");
        std::set<std::string> panels;
        for (auto& p : editor::item_panels()) panels.insert(p);
        // The loupe is tied to the panels named here. They come from the editor's own table, so
        // the tests use the same list of item panels as the editor.
        pointers.set_loupe_panels(panels);
    }
    stage::Stage& stage() { return app.session().stage(); }
    // The clip is dereferenced unchecked, so the path must name one that exists.
    stage::Rect bounds(const std::string& path) { return stage().bounds(*app.clip(path)); }
    // Down and up at one point, and the events it posted delivered.
    void press(PointerKind kind, Point p, int frames = 0) {
        // The same pointer number, 7, must be used for the down and the up. With frames left at 0
        // the finger lifts before any frame passes, which makes a quick tap; a larger count lets
        // it rest first. The lift only queues its events, so without deliver_queued no button
        // would have acted when press returns.
        pointers.down(7, kind, p);
        for (int i = 0; i < frames; ++i) pointers.frame();
        pointers.up(7, p);
        stage().deliver_queued();
    }
    AppHarness app;
    // Declared after app because its initialiser uses app's stage; members are built in the order
    // of declaration and destroyed in reverse.
    stage::Pointers pointers{app.session().stage()};
};

TEST_F(Touch, ATouchNearAButtonOnNothingThatListensTapsIt) {
    stage::Rect first = bounds("dressbtns.buttonmaskdress1");
    // The distances lie on both sides of the 12 unit slop: 6 left of the edge is near enough for a
    // finger, 20 is too far, and for the mouse even 6 is a miss.
    struct Case {
        const char* what;
        Point at;
        PointerKind kind;
        const char* target;  // the clip the press goes to, or "" for none that listens
    } cases[] = {
        {"on the button, mouse", first.centre(), PointerKind::Mouse, "dressbtns.buttonmaskdress1"},
        {"on the button, finger", first.centre(), PointerKind::Touch, "dressbtns.buttonmaskdress1"},
        {"6 left of it, finger", {first.x - 6, first.centre().y}, PointerKind::Touch, "dressbtns.buttonmaskdress1"},
        {"6 left of it, mouse", {first.x - 6, first.centre().y}, PointerKind::Mouse, ""},
        {"20 left of it, finger", {first.x - 20, first.centre().y}, PointerKind::Touch, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        stage::Clip* t = stage().touch_target(c.at, c.kind == PointerKind::Touch ? stage::kTouchSlop : 0);
        // The mouse is judged by the plain hit test, whose answer replaces the one above.
        if (c.kind == PointerKind::Mouse) t = stage().hit_test(c.at);
        bool listens = false;
        // Taps bubble, so a listener on any ancestor of the clip would react as well; looking at
        // the clip alone could miss it.
        for (stage::Clip* k = t; k; k = k->parent()) listens |= !k->tap_listeners().empty();
        if (*c.target) {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->path(), c.target);
        } else {
            // t may be null here. The loop then leaves listens false, and the message, which reads
            // t, is built only when the expectation fails, which needs a clip that was found.
            EXPECT_FALSE(listens) << t->path();
        }
    }
}

TEST_F(Touch, AFingerBesideTheOutermostButtonWearsItAndTheMouseDoesNot) {
    stage::Rect first = bounds("dressbtns.buttonmaskdress1");
    Point beside{first.x - 6, first.centre().y};
    press(PointerKind::Mouse, beside);
    // Frame 1 of the dress layer is no dress, and button n shows frame n + 1. So the mouse has put
    // nothing on, and the finger below gets frame 2 from button 1.
    EXPECT_EQ(app.frame("dress"), 1);
    press(PointerKind::Touch, beside);
    EXPECT_EQ(app.frame("dress"), 2);
}

TEST_F(Touch, TheNearestOfTwoListenersWins) {
    // Two tabs side by side: a touch in the gap goes to the nearer.
    stage::Rect a = bounds("clothingbuttons.stockingstab"), b = bounds("clothingbuttons.kneehighstab");
    // The tabs must not touch or overlap, or there would be no gap to aim at.
    ASSERT_LT(a.x + a.w, b.x);
    double gap = b.x - (a.x + a.w);
    // Each point lies a quarter of the gap from its own tab and three quarters from the other: in
    // a gap of 4 units, 1 against 3.
    Point near_a{a.x + a.w + gap * 0.25, a.centre().y}, near_b{b.x - gap * 0.25, b.centre().y};
    EXPECT_EQ(stage().touch_target(near_a, stage::kTouchSlop), app.clip("clothingbuttons.stockingstab"));
    EXPECT_EQ(stage().touch_target(near_b, stage::kTouchSlop), app.clip("clothingbuttons.kneehighstab"));
    // The exact test does not find the tab at this point, so it was the slop that chose it above.
    EXPECT_NE(stage().hit_test(near_a), app.clip("clothingbuttons.stockingstab"));
}

TEST_F(Touch, HiddenClipsTakeNoTouches) {
    // The hair page buttons are hidden while clothing is open.
    stage::Rect pages = stage().bounds(*app.clip("hairpgbtns"), true);
    // Four units under the lower edge is within the slop of 12, so distance does not rule the page
    // buttons out. The walk up from the target below also covers a hit on one of their children,
    // and does nothing if there is no target.
    Point below{pages.centre().x, pages.y + pages.h + 4};
    stage::Clip* t = stage().touch_target(below, stage::kTouchSlop);
    for (stage::Clip* k = t; k; k = k->parent()) EXPECT_NE(k->name(), "hairpgbtns");
}

TEST_F(Touch, AQuickTapTapsAtOnceWithNoLoupe) {
    // The revision is compared, rather than the loupe looked for afterwards, because a loupe that
    // opened and closed again within press would leave nothing else to see.
    auto before = pointers.loupe_revision();
    press(PointerKind::Touch, bounds("dressbtns.buttonmaskdress5").centre());
    EXPECT_EQ(app.frame("dress"), 6);
    EXPECT_EQ(pointers.loupe_revision(), before);
}

TEST_F(Touch, ARestingFingerShowsTheButtonMagnifiedAboveItAndTheLiftTapsIt) {
    Point at = bounds("dressbtns.buttonmaskdress20").centre();
    pointers.down(1, PointerKind::Touch, at);
    // One frame short of the limit the loupe must still be absent; the single frame after the
    // check brings it up. Together they pin the exact count.
    for (int i = 0; i < stage::kLoupeRestFrames - 1; ++i) pointers.frame();
    EXPECT_FALSE(pointers.loupe());
    pointers.frame();
    ASSERT_TRUE(pointers.loupe());
    // This refers into the pointers' own loupe, which is gone after the lift, so everything read
    // from it comes before up.
    const auto& l = *pointers.loupe();
    EXPECT_EQ(l.button, app.clip("dressbtns.buttonmaskdress20"));
    stage::Rect b = bounds("dressbtns.buttonmaskdress20");
    EXPECT_GE(l.lens.w, 2 * b.w);
    EXPECT_GE(l.lens.h, 2 * b.h);
    EXPECT_LT(l.lens.y + l.lens.h, at.y - 20);  // clear of the finger
    // The button's corners land inside the lens.
    Point tl = l.to_lens.apply({b.x, b.y}), br = l.to_lens.apply({b.x + b.w, b.y + b.h});
    // The 0.01 draws the lower right corner in a little, so a button that reaches exactly to the
    // lens's far edge passes whether or not contains counts that edge.
    EXPECT_TRUE(l.lens.contains(tl) && l.lens.contains({br.x - 0.01, br.y - 0.01}));
    EXPECT_EQ(app.frame("dress"), 1);  // nothing tapped while it rests
    pointers.up(1, at);
    stage().deliver_queued();
    EXPECT_FALSE(pointers.loupe());
    EXPECT_EQ(app.frame("dress"), 21);
}

TEST_F(Touch, SlidingMovesTheLoupeAndTheLiftTapsWhereTheFingerIs) {
    Point a = bounds("dressbtns.buttonmaskdress1").centre(), b = bounds("dressbtns.buttonmaskdress3").centre();
    pointers.down(1, PointerKind::Touch, a);
    // No frame passes between down and move: sliding opens the loupe at once, without the rest.
    pointers.move(1, b);
    ASSERT_TRUE(pointers.loupe());
    EXPECT_EQ(pointers.loupe()->button, app.clip("dressbtns.buttonmaskdress3"));
    pointers.up(1, b);
    stage().deliver_queued();
    // Frame 4 is button 3, where the finger lifted; button 1, where it landed, would have given 2.
    EXPECT_EQ(app.frame("dress"), 4);
}

TEST_F(Touch, SlidingOffThePanelAndLiftingCancels) {
    Point a = bounds("dressbtns.buttonmaskdress1").centre();
    Point off = bounds("clothingbuttons.dresstab").centre();
    pointers.down(1, PointerKind::Touch, a);
    // Ten units sideways is still on the panel, so the loupe opens first and the next move has
    // something to close.
    pointers.move(1, {a.x + 10, a.y});
    EXPECT_TRUE(pointers.loupe());
    pointers.move(1, off);
    EXPECT_FALSE(pointers.loupe());
    pointers.up(1, off);
    stage().deliver_queued();
    EXPECT_EQ(app.frame("dress"), 1);
    EXPECT_TRUE(app.visible("dressbtns"));  // nor did the tab under the lift act
}

TEST_F(Touch, TheMouseNeverShowsTheLoupe) {
    Point at = bounds("dressbtns.buttonmaskdress2").centre();
    pointers.down(0, PointerKind::Mouse, at);
    // Three times the rest a finger needs, followed by a move: both ways of opening the loupe are
    // tried with the mouse.
    for (int i = 0; i < 3 * stage::kLoupeRestFrames; ++i) pointers.frame();
    pointers.move(0, {at.x + 30, at.y});
    EXPECT_FALSE(pointers.loupe());
    // The lift is back at the starting point, so the button pressed is also the one released on,
    // and it acts as an ordinary click.
    pointers.up(0, at);
    stage().deliver_queued();
    EXPECT_EQ(app.frame("dress"), 3);
}

}  // namespace

namespace {

// The loupe's drawing: the painter walks the button again at the loupe's
// matrix inside the lens, as large and as sharp as the button drawn alone
// at that scale.
TEST_F(Touch, TheLoupeDrawsTheButtonMagnifiedInsideTheLens) {
    // The test calls draw_overlay on the Cairo painter itself, so the session's painter must
    // really be one.
    auto* painter = dynamic_cast<render::CairoPainter*>(&app.session().painter());
    ASSERT_NE(painter, nullptr);
    const stage::Clip* button = app.clip("dressbtns.buttonmaskdress7");
    // The lens is worked out directly from the button and a point, with no finger down and no
    // frames to wait for.
    stage::LoupeView l = stage::Pointers::lens_for(stage(), *button, stage().bounds(*button).centre());
    const auto& info = stage().pack().stage;
    // Both bitmaps start opaque white, so any pixel that is no longer white has been drawn on.
    auto overlay = base::Bitmap::make(info.width, info.height, 0xFFFFFFFFu).value();
    auto alone = base::Bitmap::make(info.width, info.height, 0xFFFFFFFFu).value();
    {
        auto* data = reinterpret_cast<unsigned char*>(overlay.pixels().data());
        // Cairo draws straight into the bitmap's memory and does not own it, so overlay must
        // outlive the surface. The block ends both Cairo objects before the pixels are read below.
        cairo_surface_t* s = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, overlay.width(),
                                                                 overlay.height(), overlay.stride());
        cairo_t* cr = cairo_create(s);
        stage::Overlay o;
        o.clip = button;
        o.to_device = l.to_lens;
        o.window = l.lens;
        EXPECT_TRUE(painter->draw_overlay(cr, o).ok());
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    // The reference picture uses the same matrix but no window, so inside the lens the two should
    // agree.
    EXPECT_TRUE(painter->draw(*button, alone, l.to_lens).ok());
    int inked = 0, differ = 0;
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x) {
            // A pixel is judged by its centre, hence the half.
            bool in = l.lens.contains({x + 0.5, y + 0.5});
            std::uint32_t a = overlay.at(x, y), b = alone.at(x, y);
            if (!in) {
                EXPECT_EQ(a, 0xFFFFFFFFu) << "outside the lens at " << x << "," << y;
                // Stops at the first stray pixel; otherwise a lens that leaked would report
                // thousands of them.
                if (a != 0xFFFFFFFFu) return;
                continue;
            }
            inked += a != 0xFFFFFFFFu;
            differ += a != b;
        }
    EXPECT_GT(inked, 2000);  // about 100 x 100 lens: the picture and the face's edge
    // A few pixels may differ, fewer than one in fifty of those inked: with 5000 inked, at most
    // 99.
    EXPECT_LT(differ, inked / 50);
}

}  // namespace

// In an arrangement the loupe stays on the screen the arrangement shows and
// names its button under the magnified picture.
TEST(TouchArranged, TheLoupeStaysOnTheScreenAndNamesItsButton) {
    AppHarness app;
    app.run("arrange portrait");
    app.to_dressup(2);
    app.run("tap catbtnclothes\ntick\ntap clothingbuttons.dresstab\ntick");
    stage::Stage& st = app.session().stage();
    const stage::Arrangement* a = stage::find_arrangement(st.pack(), "portrait");
    ASSERT_NE(a, nullptr);
    const stage::ScreenFit fit = stage::fit_screen(st.pack(), a, st.root().current_frame(), a->width, a->height);
    // The fit's offset takes stage points to the screen, so its negative is where the screen
    // begins on the stage: an offset of -20 makes the visible part start at 20. The lens is in
    // stage units too and can be compared with it directly.
    const stage::Rect shown{-fit.fit.x, -fit.fit.y, a->width, a->height};
    stage::Pointers pointers(st);
    std::set<std::string> panels;
    for (auto& p : editor::item_panels()) panels.insert(p);
    pointers.set_loupe_panels(panels);
    // The screen and the caption size are set before the finger goes down, so they are in force
    // when the loupe is laid out.
    pointers.set_screen(shown);
    pointers.set_caption_size(16);
    stage::Clip* button = app.clip("dressbtns.buttonmaskdress1");
    const stage::Point at = st.bounds(*button).centre();
    pointers.down(3, PointerKind::Touch, at);
    for (int i = 0; i < stage::kLoupeRestFrames + 1; ++i) pointers.frame();
    const auto& l = pointers.loupe();
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->button, button);
    ASSERT_NE(l->caption, nullptr);
    EXPECT_EQ(l->caption->text, button->label());
    // Without this, two empty texts would pass the comparison above.
    EXPECT_FALSE(button->label().empty());
    EXPECT_GE(l->lens.x, shown.x);
    EXPECT_GE(l->lens.y, shown.y);
    EXPECT_LE(l->lens.x + l->lens.w, shown.x + shown.w);
    EXPECT_LE(l->lens.y + l->lens.h, shown.y + shown.h);
    // The caption lies inside the lens, under the magnified button.
    const stage::Rect c = l->to_caption.map({0, 0, l->caption->w, l->caption->h});
    // The caption's top may overlap the magnified button's lower edge by up to one unit, which
    // leaves room for rounding.
    EXPECT_GE(c.y, l->to_lens.map(st.bounds(*button)).y + l->to_lens.map(st.bounds(*button)).h - 1);
    EXPECT_LE(c.y + c.h, l->lens.y + l->lens.h);
    pointers.up(3, at);
    st.deliver_queued();
    EXPECT_EQ(app.frame("dress"), 2);
}
