// What is drawn on top of the tree: a clip walked again at another matrix
// inside a rectangle (a loupe), and rings (a focus ring), on each painter.
#include <gtest/gtest.h>

#include "fixture.hpp"

using namespace fixture;

namespace {

class Overlay : public EachPainter {};

TEST_P(Overlay, ALoupeDrawsTheClipEnlargedInsideItsWindowOnly) {
    Scene s;
    s.items().push_back(rect(10, 10, 10, 10, kRed));
    s.build();
    auto b = s.draw();
    stage::Overlay loupe;
    loupe.clip = &s.st->root();
    loupe.to_device = stage::Matrix::place(-20, -20, 4, 4, 0);  // the red square at 20..60
    loupe.window = {50, 50, 40, 40};
    ASSERT_TRUE(s.overlay(b, loupe).ok());
    EXPECT_EQ(b.at(55, 55), argb(kRed));  // enlarged, inside the window
    EXPECT_EQ(b.at(45, 45), kClear);      // enlarged, but outside the window
    EXPECT_EQ(b.at(15, 15), argb(kRed));  // the tree as it was drawn
    EXPECT_EQ(b.at(65, 65), kClear);      // past the enlarged square
}

TEST_P(Overlay, ARingStrokesTheRectanglesEdgeAndLeavesItsInside) {
    Scene s;
    s.build();
    auto b = s.draw();
    stage::Overlay focus;
    focus.rings.push_back({{20, 20, 40, 30}, 4, kBlue});
    ASSERT_TRUE(s.overlay(b, focus).ok());
    EXPECT_EQ(b.at(20, 35), argb(kBlue));
    EXPECT_EQ(b.at(59, 35), argb(kBlue));
    EXPECT_EQ(b.at(40, 49), argb(kBlue));
    EXPECT_EQ(b.at(40, 35), kClear);
    EXPECT_EQ(b.at(10, 10), kClear);
}

INSTANTIATE_TEST_SUITE_P(Painters, Overlay, kPainters, painter_name);

}  // namespace
