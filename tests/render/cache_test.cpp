// Subtrees that drew the same last time come from a raster: the pixels
// match drawing from the vectors, and any change of frame or visibility
// inside shows on the very next draw.
#include <gtest/gtest.h>

#include "fixture.hpp"

using namespace fixture;

namespace {

stage::DrawItem star(double x, double y, stage::Color c) {
    stage::DrawItem it;
    it.kind = stage::ItemKind::Path;
    auto parsed = stage::parse_path("M0 -10 L3 -3 L10 -3 L4 2 L6 10 L0 5 L-6 10 L-4 2 L-10 -3 L-3 -3 Z");
    EXPECT_EQ(parsed.error(), "");
    if (parsed) it.path = parsed.value();
    it.path = [&] {
        stage::Path p = it.path;
        for (auto& cmd : p.cmds)
            for (auto& pt : cmd.p) pt = {pt.x + x, pt.y + y};
        return p;
    }();
    it.paint.fill = c;
    return it;
}

// A "panel" costly enough to be cached, holding a "light" with two frames
// and a "lamp" that can be hidden.
Scene& panel_scene(Scene& s) {
    s.symbol("panel", 1);
    for (int i = 0; i < 8; ++i) s.items("panel").push_back(star(12 + 10 * i, 12, kBlue));
    s.symbol("light", 2);
    for (int i = 0; i < 6; ++i) {
        s.items("light", 1).push_back(star(12 + 12 * i, 40, kRed));
        s.items("light", 2).push_back(star(12 + 12 * i, 40, kGreen));
    }
    s.symbol("lamp", 1);
    s.items("lamp").push_back(rect(0, 0, 20, 20, kBlack));
    s.place("root", "panel", "panel", stage::Matrix::translate(3.3, 5.6));
    s.place("panel", "light", "light", {});
    s.place("panel", "lamp", "lamp", stage::Matrix::translate(40, 60));
    return s;
}


TEST(SubtreeCache, MatchesDirectDrawingAndFollowsEveryChange) {
    Scene s;
    panel_scene(s);
    auto& st = s.build();
    stage::Clip* light = st.find("panel.light");
    stage::Clip* lamp = st.find("panel.lamp");
    ASSERT_TRUE(light && lamp);

    for (int i = 0; i < 3; ++i) s.draw();            // now from the raster
    EXPECT_LE(worst_gap(s.draw(), s.direct()), 40);  // 1/8 pixel snapping at most

    light->goto_and_stop(2);
    auto after_frame = s.draw();
    EXPECT_EQ(after_frame.at(15, 46), argb(kGreen));
    EXPECT_LE(worst_gap(after_frame, s.direct()), 40);

    s.draw();
    lamp->set_visible(false);
    auto after_hide = s.draw();
    EXPECT_EQ(after_hide.at(53, 75), kClear);

    lamp->set_visible(true);
    light->goto_and_stop(1);
    s.draw();
    s.draw();
    auto back = s.draw();
    EXPECT_EQ(back.at(53, 75), argb(kBlack));
    EXPECT_EQ(back.at(15, 46), argb(kRed));
}

TEST(SubtreeCache, DrawingAnotherClipInBetweenKeepsTheScreenRight) {
    Scene s;
    panel_scene(s);
    auto& st = s.build();
    for (int i = 0; i < 3; ++i) s.draw();
    base::Bitmap part = base::Bitmap::make(50, 50, kClear).value();
    EXPECT_TRUE(s.painter->draw(*st.find("panel.lamp"), part, stage::Matrix::translate(-43.3, -65.6)));
    EXPECT_EQ(part.at(5, 5), argb(kBlack));
    st.find("panel.light")->goto_and_stop(2);
    EXPECT_EQ(s.draw().at(15, 46), argb(kGreen));
}

}  // namespace
