// Stroke outlines kept between draws: the same outline as stroking anew
// wherever an item lands (the same place, moved by whole pixels, another
// fraction, scale or turn), kept only for what two draws in a row stroke
// alike, and within their cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "raster/stroker.hpp"
#include "render/stroke_outlines.hpp"

namespace {

constexpr double kTolerance = 0.25;

stage::DrawItem stroked() {
    stage::DrawItem it;
    it.kind = stage::ItemKind::Path;
    it.path.cmds = {{stage::PathOp::Move, {{10, 10}}},
                    {stage::PathOp::Cubic, {{60, -5}, {90, 40}, {70, 70}}},
                    {stage::PathOp::Line, {{15, 55}}},
                    {stage::PathOp::Close, {}}};
    it.paint.stroke = stage::Color{30, 20, 60, 255};
    it.paint.stroke_width = 3;
    return it;
}

// The largest distance between the points of two outlines of one shape.
double apart(const raster::Outline& a, const raster::Outline& b) {
    if (a.points.size() != b.points.size() || a.ends != b.ends) return 1e9;
    double worst = 0;
    for (std::size_t i = 0; i < a.points.size(); ++i)
        worst = std::max({worst, std::abs(a.points[i].x - b.points[i].x), std::abs(a.points[i].y - b.points[i].y)});
    return worst;
}

raster::Outline fresh(const stage::DrawItem& it, const stage::Matrix& m) {
    raster::Outline o;
    raster::stroke_outline(it.path, it.paint.stroke_width, m, kTolerance, o);
    return o;
}

TEST(StrokeOutlines, SameAsStrokedAnew) {
    stage::DrawItem it = stroked(), wider = stroked();
    wider.paint.stroke_width = 5;
    struct Case {
        const char* name;
        const stage::DrawItem* item;
        stage::Matrix m;
    } cases[] = {
        {"the first place", &it, {1.5, 0, 0, 1.5, 10.25, 20.5}},
        {"the same place", &it, {1.5, 0, 0, 1.5, 10.25, 20.5}},
        {"moved by whole pixels", &it, {1.5, 0, 0, 1.5, 60.25, -3.5}},
        {"another fraction of a pixel", &it, {1.5, 0, 0, 1.5, 10.5, 20.5}},
        {"another scale", &it, {2, 0, 0, 2, 10.25, 20.5}},
        {"turned", &it, {0, 1.5, -1.5, 0, 10.25, 20.5}},
        {"another width", &wider, {1.5, 0, 0, 1.5, 10.25, 20.5}},
    };
    render::StrokeOutlines kept;
    for (int draw = 0; draw < 3; ++draw) {
        kept.begin_draw();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A whole-pixel move may round a point to the next 1/256.
            EXPECT_LE(apart(kept.outline(*c.item, c.item->path, c.m, kTolerance), fresh(*c.item, c.m)), 1.0 / 256);
        }
    }
    EXPECT_GT(kept.bytes(), 0u);
}

TEST(StrokeOutlines, KeptForWhatTwoDrawsInARowStroke) {
    stage::DrawItem it = stroked();
    const stage::Matrix at{1, 0, 0, 1, 5, 5};
    render::StrokeOutlines kept;
    kept.begin_draw();
    kept.outline(it, it.path, at, kTolerance);
    EXPECT_EQ(kept.bytes(), 0u) << "a first sight keeps nothing";
    kept.begin_draw();
    kept.outline(it, it.path, at, kTolerance);
    EXPECT_GT(kept.bytes(), 0u) << "the second draw keeps it";

    // A resize: a scale each frame, coming back after a while.
    render::StrokeOutlines resizing;
    for (int frame = 0; frame < 40; ++frame) {
        resizing.begin_draw();
        double s = 1 + 0.01 * (frame % 10);
        resizing.outline(it, it.path, {s, 0, 0, s, 5, 5}, kTolerance);
    }
    EXPECT_EQ(resizing.bytes(), 0u);

    render::StrokeOutlines ahead;
    ahead.set_active(false);  // drawing ahead
    for (int draw = 0; draw < 3; ++draw) {
        ahead.begin_draw();
        ahead.outline(it, it.path, at, kTolerance);
    }
    EXPECT_EQ(ahead.bytes(), 0u);
}

TEST(StrokeOutlines, StayWithinTheirCapAndGoWhenUnused) {
    std::vector<stage::DrawItem> items(40, stroked());
    render::StrokeOutlines kept;
    kept.set_budget(8 << 10);
    const stage::Matrix at{1.5, 0, 0, 1.5, 0, 0};
    for (int draw = 0; draw < 3; ++draw) {
        kept.begin_draw();
        for (const auto& it : items) {
            EXPECT_EQ(apart(kept.outline(it, it.path, at, kTolerance), fresh(it, at)), 0);
            EXPECT_LE(kept.bytes(), kept.budget());
        }
    }
    EXPECT_GT(kept.bytes(), 0u);
    for (std::uint64_t d = 0; d < 2 * render::StrokeOutlines::kForgetAfterDraws; ++d) kept.begin_draw();
    EXPECT_EQ(kept.bytes(), 0u);
}

}  // namespace
