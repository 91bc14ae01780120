// Each kind of shape lands on the pixels its box or path says, in its paint.
#include <gtest/gtest.h>

#include "fixture.hpp"

using namespace fixture;

namespace {

class Shapes : public EachPainter {};

// The pixel is compared whole, as premultiplied ARGB and with no tolerance, so a probe must sit
// clear of anti-aliased edges.
struct Probe {
    int x, y;
    std::uint32_t expect;
};

struct ShapeCase {
    const char* name;
    stage::DrawItem item;
    std::vector<Probe> probes;
};

// Only the kind changes: box and paint stay, so an ellipse made from a rect is the one inscribed
// in that box.
stage::DrawItem with_kind(stage::DrawItem it, stage::ItemKind k) {
    it.kind = k;
    return it;
}

// The top left corner's arc is centred on (30, 30). The middle of pixel (11, 11) is about 26 from
// there, beyond the radius of 20, so it stays clear.
stage::DrawItem round_rect() {
    auto it = with_kind(rect(10, 10, 80, 60, kRed), stage::ItemKind::RoundRect);
    it.radius = 20;
    return it;
}

// A string that does not parse is reported as a failure here and leaves the path empty, so the
// test goes on to its probes.
stage::DrawItem path(const char* d, stage::Color fill) {
    stage::DrawItem it;
    it.kind = stage::ItemKind::Path;
    it.path_data = d;
    auto parsed = stage::parse_path(d);
    EXPECT_EQ(parsed.error(), "");
    if (parsed) it.path = parsed.value();
    it.paint.fill = fill;
    return it;
}

// The stroke straddles the edge: 6 wide on x = 20, it covers 17 to 23, so pixel 17 is its
// outermost full column.
stage::DrawItem stroked_rect() {
    stage::DrawItem it = rect(20, 20, 60, 60, kRed);
    // Without a fill the middle must stay clear, which the probe at (50, 50) checks.
    it.paint.fill.reset();
    it.paint.stroke = kBlue;
    it.paint.stroke_width = 6;
    return it;
}

stage::DrawItem filled_and_stroked() {
    stage::DrawItem it = rect(20, 20, 60, 60, kGreen);
    it.paint.stroke = kBlue;
    it.paint.stroke_width = 4;
    return it;
}

const std::uint32_t R = argb(kRed), G = argb(kGreen), B = argb(kBlue);

// Expected values follow from the geometry. The triangle's long side is x + y = 100, so (80, 12)
// is inside and (60, 60) outside. The cubic peaks at y = 12.5 for x = 50, so (50, 30) is filled.
std::vector<ShapeCase> cases() {
    return {
        {"rect",
         rect(10, 20, 30, 40, kRed),
         {{10, 20, R}, {39, 59, R}, {9, 30, kClear}, {40, 30, kClear}, {20, 60, kClear}}},
        // The bitmap holds premultiplied colour.
        {"half-transparent rect", rect(0, 0, 50, 50, {0, 0, 255, 128}), {{25, 25, 0x80000080u}, {60, 60, kClear}}},
        {"empty rect", rect(40, 40, 0, 10, kRed), {{40, 45, kClear}}},
        // The corner is cut by the radius; the edges' middles are filled.
        {"round rect", round_rect(), {{11, 11, kClear}, {88, 68, kClear}, {50, 11, R}, {11, 40, R}, {50, 40, R}}},
        {"ellipse",
         with_kind(rect(10, 30, 80, 40, kGreen), stage::ItemKind::Ellipse),
         {{50, 50, G}, {12, 50, G}, {87, 50, G}, {50, 32, G}, {12, 32, kClear}, {87, 67, kClear}, {50, 20, kClear}}},
        {"triangle path",
         path("M10 10 L90 10 L10 90 Z", kBlue),
         {{20, 20, B}, {80, 12, B}, {12, 80, B}, {80, 80, kClear}, {60, 60, kClear}}},
        {"cubic path", path("M10 50 C10 0 90 0 90 50 Z", kRed), {{50, 30, R}, {50, 60, kClear}, {5, 5, kClear}}},
        // Even-odd: the inner square of two nested ones is a hole.
        {"path with a hole",
         path("M10 10 H90 V90 H10 Z M30 30 H70 V70 H30 Z", kGreen),
         {{20, 20, G}, {50, 50, kClear}, {80, 80, G}}},
        {"stroke only", stroked_rect(), {{20, 50, B}, {17, 50, B}, {50, 50, kClear}, {10, 50, kClear}}},
        {"fill and stroke", filled_and_stroked(), {{50, 50, G}, {20, 50, B}, {79, 79, B}, {10, 10, kClear}}},
    };
}

TEST_P(Shapes, EachKindCoversItsPixels) {
    for (auto& c : cases()) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.items().push_back(c.item);
        std::string error;
        auto b = s.draw({}, 1, &error);
        EXPECT_EQ(error, "");
        for (auto& p : c.probes) EXPECT_EQ(b.at(p.x, p.y), p.expect) << "at " << p.x << "," << p.y;
    }
}

// The probes step through the overlaps: (35, 35) lies in both items but short of the child, which
// covers 40 to 60, and (45, 45) lies in all three.
TEST_P(Shapes, LaterItemsAndChildrenStackOnTop) {
    Scene s;
    s.items().push_back(rect(0, 0, 60, 60, kRed));
    s.items().push_back(rect(30, 30, 60, 60, kGreen));
    s.symbol("box", 1);
    s.items("box").push_back(rect(0, 0, 20, 20, kBlue));
    // The child sits above both items, though listed in the pack before them.
    s.place("root", "kid", "box", stage::Matrix::translate(40, 40));
    auto b = s.draw();
    EXPECT_EQ(b.at(10, 10), R);
    EXPECT_EQ(b.at(35, 35), G);
    EXPECT_EQ(b.at(45, 45), B);
    EXPECT_EQ(b.at(70, 70), G);
}

TEST_P(Shapes, DrawsOverWhatTheBitmapHolds) {
    Scene s;
    s.items().push_back(rect(0, 0, 10, 10, {0, 0, 0, 0}));  // fully transparent: leaves the ground
    s.items().push_back(rect(50, 50, 10, 10, kRed));
    s.build();
    // The bitmap starts opaque green and is passed to the painter directly, so a painter that
    // cleared its target first would fail at (5, 5).
    base::Bitmap b = base::Bitmap::make(100, 100, 0xFF00FF00u).value();
    EXPECT_TRUE(s.drawer->draw(s.st->root(), b, {}));
    EXPECT_EQ(b.at(5, 5), 0xFF00FF00u);
    EXPECT_EQ(b.at(55, 55), R);
}

}  // namespace

// The TEST_P bodies run only through this, once for each entry of kPainters.
INSTANTIATE_TEST_SUITE_P(Painters, Shapes, kPainters, painter_name);
