// The draw walk itself, as a painter sees it: which groups it enters and
// leaves, at what artwork depth and matrix, which items it hands over, and
// what a backend's Skip leaves out; no pixels.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "stage/draw_walk.hpp"
#include "stage/fixture.hpp"

using namespace fixture;

namespace {

// The switch covers the three kinds these tests meet. The "?" after it is reached only by a value
// outside them, and keeps the function returning something on every path.
const char* kind_name(stage::GroupKind k) {
    switch (k) {
        case stage::GroupKind::Clip: return "clip";
        case stage::GroupKind::Use: return "use";
        case stage::GroupKind::Nested: return "nested";
    }
    return "?";
}

// Writes each call as a line; items are told by their width, groups by
// symbol, frame and depth, matrices by their translation.
class Recorder : public stage::DrawBackend {
public:
    // Tests compare this whole list at once, so an extra, missing or reordered call fails as
    // surely as a wrong one.
    std::vector<std::string> events;
    // The answer given for Use groups only. Clip and Nested groups are descended into whatever
    // this says, so a test can cut out artwork and still see the clips around it.
    stage::Visit on_use = stage::Visit::Descend;

    // The line is written before the answer is given, so a skipped group still shows up as an
    // "enter" with no matching "leave".
    stage::Visit enter(const stage::Group& g) override {
        events.push_back(line("enter", g));
        return g.kind == stage::GroupKind::Use ? on_use : stage::Visit::Descend;
    }
    void leave(const stage::Group& g) override { events.push_back(line("leave", g)); }
    // Printing a double through the stream drops trailing zeros, so a width of 11 reads "11". The
    // matrix is the one handed over with the item, already combined with the groups above it.
    base::Result<> shape(const stage::DrawItem& it, const stage::Path&, const stage::Matrix& m) override {
        std::ostringstream o;
        o << "shape " << it.w << " at " << m.tx << "," << m.ty;
        events.push_back(o.str());
        return base::done();
    }
    base::Result<> text(const stage::DrawItem&, const stage::PlacedText&, const stage::Matrix&) override {
        events.push_back("text");
        return base::done();
    }
    base::Result<> image(const stage::DrawItem&, const std::filesystem::path&, const stage::Matrix&) override {
        events.push_back("image");
        return base::done();
    }
    // Default extents and an advance of 0 are enough, because the tests that use this backend draw
    // rects and no text.
    base::Result<stage::FontExtents> extents(const std::filesystem::path&, double) override {
        return stage::FontExtents{};
    }
    base::Result<double> advance(const std::filesystem::path&, double, const std::string&) override { return 0.0; }
    // The cast to int keeps the line short: std::to_string on the double itself would give
    // "64.000000".
    void clip_to(const stage::Rect& r) override { events.push_back("clip_to " + std::to_string(int(r.w))); }
    void unclip() override { events.push_back("unclip"); }
    void ring(const stage::Rect& r, double, const stage::Color&) override {
        events.push_back("ring " + std::to_string(int(r.w)));
    }

private:
    // Shared by enter and leave, so both lines for one group differ only in their first word.
    static std::string line(const char* what, const stage::Group& g) {
        std::ostringstream o;
        o << what << " " << kind_name(g.kind) << " " << g.symbol.name << "@" << g.frame << " depth " << g.depth
          << " at " << g.to_device.tx << "," << g.to_device.ty;
        return o.str();
    }
};

// root (frame 1): a rect 11 wide; `use` of mark's frame 2 at (100, 0);
// children "shown" at (0, 50) and "hidden" (not visible).
// mark: frame 2 has a rect 22 wide and "dot" placed at (5, 5) (a rect 33
// wide); frame 1 has a rect 99 wide, which no walk reaches.
// box: a rect 44 wide.
struct WalkFixture {
    stage::Pack pack;
    // root and mark are references into the pack and are still used after later symbols are added,
    // so adding a symbol must not move the ones already there.
    WalkFixture() {
        auto& root = symbol(pack, "root", 1);
        root.frames[0].items.push_back(rect(0, 0, 11, 1));
        stage::DrawItem use;
        use.kind = stage::ItemKind::Use;
        use.symbol = "mark";
        use.frame = 2;
        use.transform = stage::Matrix::translate(100, 0);
        root.frames[0].items.push_back(use);
        auto& mark = symbol(pack, "mark", 2);
        mark.frames[0].items.push_back(rect(0, 0, 99, 1));
        mark.frames[1].items.push_back(rect(0, 0, 22, 1));
        symbol(pack, "dot", 1).frames[0].items.push_back(rect(0, 0, 33, 1));
        // Placed on frame 2 alone, the frame the use shows. Its offset adds to the use's own: 100
        // + 5 across and 0 + 5 down give (105, 5).
        support::place(mark, "dot", "dot", stage::Matrix::translate(5, 5), 2, 2);
        symbol(pack, "box", 1).frames[0].items.push_back(rect(0, 0, 44, 1));
        place(root, "shown", "box", 1, 1, 0, 50);
        place(root, "hidden", "box", 1, 1);
        // Linking comes last, when every symbol named by the use and the placements exists.
        stage::link(pack);
    }
};

TEST(DrawWalk, EntersEachShownGroupInDrawingOrderWithItsDepthAndMatrix) {
    WalkFixture f;
    stage::Stage st(f.pack);
    // Without this, root would draw a second box at its own origin, as the Skip test below
    // expects.
    st.root().child("hidden")->set_visible(false);
    stage::DrawWalk walk(f.pack);
    Recorder r;
    // The offset of 1000 shows that the caller's matrix reaches every level: the use lands at 1000
    // + 100 and dot at 1000 + 100 + 5.
    ASSERT_TRUE(walk.draw(st.root(), stage::Matrix::translate(1000, 0), r).ok());
    // Depth counts nesting within artwork, not within clips: the box is a child of root and still
    // has depth 0, while dot inside the used mark has depth 1.
    const std::vector<std::string> expected = {
        "enter clip root@1 depth 0 at 1000,0",  "shape 11 at 1000,0",
        "enter use mark@2 depth 0 at 1100,0",   "shape 22 at 1100,0",
        "enter nested dot@1 depth 1 at 1105,5", "shape 33 at 1105,5",
        "leave nested dot@1 depth 1 at 1105,5", "leave use mark@2 depth 0 at 1100,0",
        "enter clip box@1 depth 0 at 1000,50",  "shape 44 at 1000,50",
        "leave clip box@1 depth 0 at 1000,50",  "leave clip root@1 depth 0 at 1000,0",
    };
    EXPECT_EQ(r.events, expected);
}

TEST(DrawWalk, AGroupTheBackendDrawsItselfIsNotEnteredNorLeft) {
    WalkFixture f;
    stage::Stage st(f.pack);
    stage::DrawWalk walk(f.pack);
    Recorder r;
    // Skipping the use drops mark's rect, the nested dot and mark's "leave", but root's children
    // still follow. "hidden" is left visible here, so the box appears twice, at (0, 50) and at (0,
    // 0).
    r.on_use = stage::Visit::Skip;
    ASSERT_TRUE(walk.draw(st.root(), stage::Matrix{}, r).ok());
    const std::vector<std::string> expected = {
        "enter clip root@1 depth 0 at 0,0", "shape 11 at 0,0",  "enter use mark@2 depth 0 at 100,0",
        "enter clip box@1 depth 0 at 0,50", "shape 44 at 0,50", "leave clip box@1 depth 0 at 0,50",
        "enter clip box@1 depth 0 at 0,0",  "shape 44 at 0,0",  "leave clip box@1 depth 0 at 0,0",
        "leave clip root@1 depth 0 at 0,0",
    };
    EXPECT_EQ(r.events, expected);
}

// A survey goes where a draw goes, by the same rules, and hands the items
// over as they are: what a painter plans by is what it will be asked to draw.
class Surveyor : public stage::GroupVisitor {
public:
    std::vector<std::string> events;
    stage::Visit on_use = stage::Visit::Descend;

    // Records the group's index in place of its depth and matrix; the matrix is checked through
    // the items instead.
    stage::Visit enter(const stage::Group& g) override {
        std::ostringstream o;
        o << "enter " << kind_name(g.kind) << " " << g.symbol.name << "@" << g.frame << " #" << g.index;
        events.push_back(o.str());
        return g.kind == stage::GroupKind::Use ? on_use : stage::Visit::Descend;
    }
    void leave(const stage::Group& g) override { events.push_back(std::string("leave ") + g.symbol.name); }
    void item(const stage::DrawItem& it, const stage::Matrix& m) override {
        std::ostringstream o;
        o << "item " << it.w << " at " << m.tx << "," << m.ty;
        events.push_back(o.str());
    }
    // Called for a child clip the walk does not enter. It takes the place of an enter and leave
    // pair, so the skipped child still has its turn in the order.
    void passed(const stage::Clip& c, std::size_t index) override {
        events.push_back("passed " + c.symbol().name + " #" + std::to_string(index));
    }
};

TEST(DrawWalk, ASurveyMeetsWhatADrawWouldDrawWhereItWouldDrawIt) {
    WalkFixture f;
    stage::DrawItem words;  // handed over as it is: no font asked for, no lines laid out
    words.kind = stage::ItemKind::Text;
    words.text = "hi";
    words.w = 55;
    // Added before the Stage is built. The item belongs to the symbol, so each box that is entered
    // hands it over after the rect.
    f.pack.symbols["box"].frames[0].items.push_back(words);
    stage::Stage st(f.pack);
    st.root().child("hidden")->set_visible(false);
    stage::DrawWalk walk(f.pack);
    struct Case {
        const char* what;
        stage::Visit on_use;
        std::vector<std::string> expected;
    };
    // Both cases run on the same stage with an identity matrix, so positions are those of the
    // pack: mark's rect at 100, dot's at 100 + 5.
    const Case cases[] = {
        {"into artwork",
         stage::Visit::Descend,
         {"enter clip root@1 #0", "item 11 at 0,0", "enter use mark@2 #0", "item 22 at 100,0", "enter nested dot@1 #0",
          "item 33 at 105,5", "leave dot", "leave mark", "enter clip box@1 #0", "item 44 at 0,50", "item 55 at 0,50",
          "leave box", "passed box #1", "leave root"}},
        {"past artwork",
         stage::Visit::Skip,
         {"enter clip root@1 #0", "item 11 at 0,0", "enter use mark@2 #0", "enter clip box@1 #0", "item 44 at 0,50",
          "item 55 at 0,50", "leave box", "passed box #1", "leave root"}},
    };
    for (const Case& c : cases) {
        Surveyor s;
        s.on_use = c.on_use;
        ASSERT_TRUE(walk.survey(st.root(), {}, s).ok());
        EXPECT_EQ(s.events, c.expected) << c.what;
    }
    // Each child is told by its place among its siblings; one scaled to
    // nothing is passed by as a hidden one is.
    st.root().child("hidden")->set_visible(true);
    // Now the first child is the one passed and the second is entered, the reverse of the cases
    // above, so an index that counted only entered children would show.
    st.root().child("shown")->set_transform(stage::Matrix::place(0, 0, 0, 0, 0));
    Surveyor s;
    s.on_use = stage::Visit::Skip;
    ASSERT_TRUE(walk.survey(st.root(), {}, s).ok());
    // Events 0 to 2 are root's enter, its rect and the skipped use; the children start at 3.
    EXPECT_EQ(s.events[3], "passed box #0");
    EXPECT_EQ(s.events[4], "enter clip box@1 #1");
}

TEST(DrawWalk, AnOverlayDrawsItsClipInsideItsWindowThenItsRings) {
    WalkFixture f;
    stage::Stage st(f.pack);
    stage::DrawWalk walk(f.pack);
    Recorder r;
    stage::Overlay o;
    // Points at a child of the stage's own tree, so the stage has to outlive the overlay. The
    // child's placement still counts: with an identity to_device it is entered at (0, 50).
    o.clip = st.root().child("shown");
    o.to_device = stage::Matrix::translate(0, 0);
    o.window = {0, 0, 64, 64};
    // The ring is 70 wide against a window of 64, and it is drawn after "unclip", so the window
    // does not cut it.
    o.rings.push_back({{0, 0, 70, 70}, 2, {0, 0, 0, 255}});
    ASSERT_TRUE(walk.overlay(o, r).ok());
    const std::vector<std::string> expected = {
        "clip_to 64",       "enter clip box@1 depth 0 at 0,50",
        "shape 44 at 0,50", "leave clip box@1 depth 0 at 0,50",
        "unclip",           "ring 70",
    };
    EXPECT_EQ(r.events, expected);
}

TEST(ShownPaint, EachPartShowsOnlyWithColourAndWidth) {
    struct Case {
        const char* what;
        stage::Paint paint;
        bool fill, stroke;
    };
    // Both colours have the same red, green and blue, so only alpha can decide between them.
    stage::Color clear{1, 2, 3, 0}, ink{1, 2, 3, 255};
    auto paint = [](std::optional<stage::Color> fill, std::optional<stage::Color> stroke, double width) {
        stage::Paint p;
        p.fill = fill, p.stroke = stroke, p.stroke_width = width;
        return p;
    };
    // The fill stays fully clear, so if this case shows a fill it comes from the gradient alone.
    stage::Paint gradient = paint(clear, std::nullopt, 1);
    gradient.gradient = stage::Gradient{};
    // Alpha 0 counts as no colour at all, even at stroke width 3. A stroke needs width as well as
    // ink, so ink at width 0 leaves only the fill.
    const Case cases[] = {
        {"nothing", paint(std::nullopt, std::nullopt, 1), false, false},
        {"a clear fill and stroke", paint(clear, clear, 3), false, false},
        {"an inked fill", paint(ink, std::nullopt, 1), true, false},
        {"a gradient over a clear fill", gradient, true, false},
        {"an inked stroke", paint(std::nullopt, ink, 2), false, true},
        {"an inked stroke of no width", paint(ink, ink, 0), true, false},
    };
    for (const Case& c : cases) {
        stage::ShownPaint s = stage::shown(c.paint);
        EXPECT_EQ(s.fill, c.fill) << c.what;
        EXPECT_EQ(s.stroke, c.stroke) << c.what;
    }
}

}  // namespace
