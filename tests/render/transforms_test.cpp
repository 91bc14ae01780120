// Placement transforms compose down the tree and with the bitmap's own
// mapping; a hidden clip and everything inside it leave no pixel.
#include <gtest/gtest.h>

#include "fixture.hpp"

using namespace fixture;

namespace {

class Transforms : public EachPainter {};

// Expected pixel values, compared exactly: the points tested lie in fully covered pixels, where no
// edge blending occurs.
const std::uint32_t R = argb(kRed), B = argb(kBlue);

// Points are bitmap pixels: each inside point must be pure red, and each outside point untouched.
struct TransformCase {
    const char* name;
    stage::Matrix placement;
    std::vector<std::pair<int, int>> inside, outside;
};

// A 20x10 red box placed by the case's transform.
TEST_P(Transforms, PlacementMovesScalesAndRotates) {
    // The arguments of place are x, y, the two scales and degrees. With scale, 20 * 3 = 60 and 10
    // * 2 = 20, so the box fills x 10 to 69 and y 10 to 29. With rotate, a box point (u, v) lands
    // at (50 - v, 50 + u), which fills x 40 to 49 and y 50 to 69.
    const std::vector<TransformCase> cases = {
        {"translate", stage::Matrix::translate(30, 40), {{30, 40}, {49, 49}}, {{29, 45}, {50, 45}, {35, 50}}},
        {"scale", stage::Matrix::place(10, 10, 3, 2, 0), {{10, 10}, {69, 29}}, {{70, 20}, {40, 30}}},
        // 90 degrees clockwise on screen: x runs down, y runs left.
        {"rotate", stage::Matrix::place(50, 50, 1, 1, 90), {{45, 51}, {41, 68}}, {{51, 55}, {45, 71}, {55, 45}}},
        {"mirror", stage::Matrix::place(50, 50, -1, 1, 0), {{31, 51}, {49, 59}}, {{51, 55}, {29, 55}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps one placement from showing in the next.
        Scene s;
        s.symbol("box", 1);
        s.items("box").push_back(rect(0, 0, 20, 10, kRed));
        s.place("root", "box", "box", c.placement);
        auto b = s.draw();
        for (auto [x, y] : c.inside) EXPECT_EQ(b.at(x, y), R) << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_EQ(b.at(x, y), kClear) << x << "," << y;
    }
}

TEST_P(Transforms, NestedPlacementsCompose) {
    Scene s;
    s.symbol("outer", 1);
    s.symbol("inner", 1);
    s.items("inner").push_back(rect(0, 0, 5, 5, kBlue));
    // The outer scale must act on the inner offset as well as on the inner size.
    s.place("root", "outer", "outer", stage::Matrix::place(20, 20, 2, 2, 0));
    s.place("outer", "inner", "inner", stage::Matrix::translate(10, 10));
    auto b = s.draw();
    // inner origin: 20 + 2*10 = 40; size 5*2 = 10.
    EXPECT_EQ(b.at(40, 40), B);
    EXPECT_EQ(b.at(49, 49), B);
    EXPECT_EQ(b.at(39, 45), kClear);
    EXPECT_EQ(b.at(50, 45), kClear);
}

TEST_P(Transforms, BitmapMappingScalesTheStage) {
    Scene s(50, 50);
    s.items().push_back(rect(10, 10, 10, 10, kRed));
    // The matrix doubles the drawing and the last argument doubles the 50 pixel bitmap. The rect's
    // 10 to 19 becomes 20 to 39.
    auto b = s.draw(stage::Matrix::place(0, 0, 2, 2, 0), 2);
    ASSERT_EQ(b.width(), 100);
    EXPECT_EQ(b.at(20, 20), R);
    EXPECT_EQ(b.at(39, 39), R);
    EXPECT_EQ(b.at(19, 30), kClear);
    EXPECT_EQ(b.at(40, 30), kClear);
}

TEST_P(Transforms, DrawingAClipStartsFromItsPlaceOnTheStage) {
    Scene s;
    s.symbol("panel", 1);
    s.items("panel").push_back(rect(0, 0, 10, 10, kRed));
    s.place("root", "panel", "panel", stage::Matrix::translate(60, 70));
    // This would cover the bitmap's corner if the root were drawn too, so the clear pixel at (10,
    // 10) shows that only the panel was.
    s.items().push_back(rect(0, 0, 100, 100, kBlue));
    auto& st = s.build();
    base::Bitmap b = base::Bitmap::make(100, 100, kClear).value();
    // Only the panel, mapped so its stage corner lands on the bitmap's origin.
    auto drawn = s.drawer->draw(*st.find("panel"), b, stage::Matrix::translate(-60, -70));
    // The panel keeps its placement of (60, 70), and the mapping of (-60, -70) cancels it.
    EXPECT_TRUE(drawn) << drawn.error();
    EXPECT_EQ(b.at(0, 0), R);
    EXPECT_EQ(b.at(9, 9), R);
    EXPECT_EQ(b.at(10, 10), kClear);
}

TEST_P(Transforms, HiddenClipLeavesNoPixel) {
    Scene s;
    s.symbol("group", 1);
    s.symbol("leaf", 1);
    s.items("group").push_back(rect(0, 0, 50, 50, kRed));
    s.items("leaf").push_back(rect(0, 0, 50, 50, kBlue));
    s.place("root", "group", "group", stage::Matrix::translate(10, 10));
    s.place("group", "leaf", "leaf", stage::Matrix::translate(20, 20));
    auto& st = s.build();

    // The leaf itself stays visible; it must vanish because its parent is hidden.
    st.find("group")->set_visible(false);
    auto b = s.draw();
    EXPECT_EQ(count(b, 0, 0, 100, 100, [](std::uint32_t p) { return p != kClear; }), 0);

    // Showing the group again while its child stays hidden: only the group.
    st.find("group")->set_visible(true);
    st.find("group.leaf")->set_visible(false);
    b = s.draw();
    EXPECT_EQ(b.at(15, 15), R);
    // The group covers 10 to 59 and the leaf 10 + 20 = 30 to 79. Pixel 65 belongs to the leaf
    // alone, and pixel 50 to both, where the leaf would show blue over the red.
    EXPECT_EQ(b.at(65, 65), kClear);
    EXPECT_EQ(b.at(50, 50), R);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Painters, Transforms, kPainters, painter_name);
