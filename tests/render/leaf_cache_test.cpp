// A clip with no children is kept as a raster of its symbol's frame for the
// whole run. Whatever changes (frame, back to a frame seen before,
// visibility, a child arriving, the scale) the next draw shows it, with the
// pixels of drawing from the vectors; at twice the size it is drawn anew,
// never an enlarged copy.
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "render/artwork_cache.hpp"

using namespace fixture;

namespace {

stage::DrawItem blob(double x, double y, stage::Color c) {
    stage::DrawItem it;
    it.kind = stage::ItemKind::Path;
    auto parsed = stage::parse_path("M0 0 C8 -6 16 6 24 0 L24 20 C16 26 8 14 0 20 Z");
    EXPECT_EQ(parsed.error(), "");
    if (parsed) it.path = parsed.value();
    for (auto& cmd : it.path.cmds)
        for (auto& pt : cmd.p) pt = {pt.x + x, pt.y + y};
    it.paint.fill = c;
    it.paint.stroke = kBlack;
    it.paint.stroke_width = 1.5;
    return it;
}

// "layer" has three frames of different colours; frame 3 places a "badge"
// child, so there the layer is no longer a leaf. Two clips share the symbol.
Scene& layer_scene(Scene& s) {
    s.symbol("layer", 3);
    // Two paths a frame: costly enough to be kept as a raster.
    const stage::Color colours[] = {kRed, kGreen, kBlue};
    for (int f = 1; f <= 3; ++f) {
        s.items("layer", f).push_back(blob(10, 10, colours[f - 1]));
        s.items("layer", f).push_back(blob(4, 32, colours[f - 1]));
    }
    s.symbol("badge", 1);
    s.items("badge").push_back(rect(0, 0, 6, 6, kWhite));
    s.place("layer", "badge", "badge", stage::Matrix::translate(20, 14), 3, 3);
    s.place("root", "a", "layer", stage::Matrix::translate(0.4, 0.7));
    s.place("root", "b", "layer", stage::Matrix::translate(50.2, 40.9));
    return s;
}


TEST(LeafCache, EveryChangeShowsOnTheNextDraw) {
    Scene s;
    layer_scene(s);
    auto& st = s.build();
    stage::Clip* a = st.find("a");
    stage::Clip* b = st.find("b");
    ASSERT_TRUE(a && b);
    const std::uint32_t R = argb(kRed), G = argb(kGreen), B = argb(kBlue);

    struct Step {
        const char* what;
        std::function<void()> change;
        std::uint32_t a_at, b_at;  // the middle of each blob
        bool badge;                // a's badge shows
    };
    const Step steps[] = {
        {"first draw", [] {}, R, R, false},
        {"a to frame 2", [&] { a->goto_and_stop(2); }, G, R, false},
        {"b to frame 2 (a raster made for a)", [&] { b->goto_and_stop(2); }, G, G, false},
        {"a back to frame 1, seen before", [&] { a->goto_and_stop(1); }, R, G, false},
        {"a hidden", [&] { a->set_visible(false); }, kClear, G, false},
        {"a shown again", [&] { a->set_visible(true); }, R, G, false},
        {"a to frame 3, a child arrives", [&] { a->goto_and_stop(3); }, B, G, true},
        {"a back to frame 2, the child goes", [&] { a->goto_and_stop(2); }, G, G, false},
        {"b to frame 1", [&] { b->goto_and_stop(1); }, G, R, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        auto cached = s.draw();
        EXPECT_EQ(cached.at(22, 21), step.a_at);
        EXPECT_EQ(cached.at(62, 51), step.b_at);
        EXPECT_EQ(cached.at(23, 17) == argb(kWhite), step.badge);
        EXPECT_LE(worst_gap(cached, s.direct()), 40);  // 1/8 pixel snapping at most
        // Drawn twice more: the subtree rasters take over, still the same.
        s.draw();
        EXPECT_LE(worst_gap(s.draw(), cached), 40);
    }
}

TEST(LeafCache, EachScaleGetsItsOwnSharpRaster) {
    Scene s;
    layer_scene(s);
    s.build();
    const stage::Matrix twice = stage::Matrix::place(0, 0, 2, 2, 0);
    for (int i = 0; i < 3; ++i) s.draw();  // rasters at 1x
    auto big = s.draw(twice, 2);
    auto want = s.direct(twice, 2);
    EXPECT_LE(worst_gap(big, want), 40);
    // The stroke keeps its solid core, 3 device pixels wide, as drawn
    // from the vectors (snapping moves a pixel or two).
    auto solid = [](const base::Bitmap& b) {
        return count(b, 20, 18, 70, 22, [](std::uint32_t p) { return p == argb(kBlack); });
    };
    EXPECT_GT(solid(want), 20);
    EXPECT_NEAR(solid(big), solid(want), 3);
}

// The cache keeps to its byte cap by dropping what was drawn longest ago.
TEST(LeafCache, OverTheCapTheOldestRasterGoes) {
    constexpr std::size_t kOne = 16 * 16 * 4;  // a 10x10 box with its margin
    render::ArtworkCache cache(kOne * 2);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(target);
    int made = 0;
    auto draw = [&](int variant) {
        EXPECT_TRUE(cache.draw(cr, &cache, std::uint64_t(variant), {0, 0, 10, 10}, 1, [&](cairo_t*) {
            ++made;
            return base::done();
        }));
    };
    draw(1);
    draw(2);
    draw(1);  // 1 is now the newest
    draw(3);  // over the cap: 2 goes
    EXPECT_EQ(made, 3);
    EXPECT_LE(cache.bytes(), kOne * 2);
    draw(1);
    EXPECT_EQ(made, 3);
    draw(2);
    EXPECT_EQ(made, 4);
    // A raster bigger than the whole cap is not kept: the caller draws directly.
    EXPECT_FALSE(cache.draw(cr, &cache, 9, {0, 0, 60, 60}, 1, [&](cairo_t*) { return base::done(); }));
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

}  // namespace
