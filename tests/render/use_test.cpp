// A `use` item draws another symbol's frame as static artwork: that frame's
// items and its children at their frame 1, through the item's transform;
// the raster cache gives the same pixels as drawing it directly.
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "stage/artwork.hpp"
#include "stage/loader.hpp"

using namespace fixture;

namespace {

class Use : public EachPainter {};

const std::uint32_t R = argb(kRed), G = argb(kGreen), B = argb(kBlue);

stage::DrawItem use(const std::string& sym, int frame, const stage::Matrix& m) {
    stage::DrawItem it;
    it.kind = stage::ItemKind::Use;
    it.symbol = sym;
    it.frame = frame;
    it.transform = m;
    return it;
}

// "icon": frame 1 red, frame 2 green with a child "dot" (blue on its frame 1,
// black on frame 2) placed on frame 2 only.
void add_icon(Scene& s) {
    s.symbol("icon", 2);
    s.items("icon", 1).push_back(rect(0, 0, 10, 10, kRed));
    s.items("icon", 2).push_back(rect(0, 0, 10, 10, kGreen));
    s.symbol("dot", 2);
    s.items("dot", 1).push_back(rect(0, 0, 4, 4, kBlue));
    s.items("dot", 2).push_back(rect(0, 0, 4, 4, kBlack));
    s.place("icon", "dot", "dot", stage::Matrix::translate(3, 3), 2, 2);
}

TEST_P(Use, DrawsTheChosenFrameWithItsChildrenAtFrameOne) {
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "direct");
        Scene s;
        add_icon(s);
        s.items().push_back(use("icon", 1, stage::Matrix::translate(10, 10)));
        s.items().push_back(use("icon", 2, stage::Matrix::place(50, 50, 3, 3, 0)));
        s.build();
        s.set_raster_cache(cached);
        std::string error;
        auto b = s.draw({}, 1, &error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(b.at(10, 10), R);
        EXPECT_EQ(b.at(19, 19), R);
        EXPECT_EQ(b.at(20, 15), kClear);
        EXPECT_EQ(b.at(14, 14), R);  // frame 1 has no dot
        EXPECT_EQ(b.at(51, 51), G);
        EXPECT_EQ(b.at(79, 79), G);
        EXPECT_EQ(b.at(60, 60), B);  // the dot at 50 + 3*3 .. 50 + 3*7, on its frame 1
        EXPECT_EQ(b.at(80, 80), kClear);
    }
}

TEST_P(Use, CacheMatchesDirectDrawingAtOddScalesAndOffsets) {
    Scene s(120, 120);
    s.symbol("badge", 1);
    stage::DrawItem e = rect(0, 0, 20, 14, kBlue);
    e.kind = stage::ItemKind::Ellipse;
    e.paint.stroke = kBlack;
    e.paint.stroke_width = 3;
    s.items("badge").push_back(e);
    s.items().push_back(use("badge", 1, stage::Matrix::place(10.3, 20.6, 1.7, 1.3, 0)));
    s.items().push_back(use("badge", 1, stage::Matrix::place(60, 60, 2, 2, 30)));  // rotated: not cached
    s.build();
    for (double scale : {1.0, 2.5}) {
        SCOPED_TRACE(scale);
        stage::Matrix m = stage::Matrix::place(0, 0, scale, scale, 0);
        s.set_raster_cache(false);
        auto direct = s.draw(m, scale);
        s.set_raster_cache(true);
        auto first = s.draw(m, scale);
        auto again = s.draw(m, scale);  // from the cache
        int worst = 0;
        for (std::size_t i = 0; i < direct.pixels().size(); ++i)
            for (int sh = 0; sh < 32; sh += 8) {
                int d = int((direct.pixels()[i] >> sh) & 255) - int((again.pixels()[i] >> sh) & 255);
                worst = std::max(worst, std::abs(d));
            }
        // Snapping to 1/8 pixel may move an edge's coverage a little, never more.
        EXPECT_LE(worst, 40);
        EXPECT_EQ(first, again);
        int inked = count(direct, 0, 0, direct.width(), direct.height(), [](std::uint32_t p) { return p != 0; });
        int inked_cached = count(again, 0, 0, again.width(), again.height(), [](std::uint32_t p) { return p != 0; });
        EXPECT_NEAR(inked, inked_cached, inked / 50);
    }
}

// A `use` scaled by -1 across x shows its symbol's picture mirrored: every
// kind of item, its gradients and its strokes, drawn direct and cached.
TEST_P(Use, MirroredAcrossXDrawsTheMirroredPicture) {
    auto add_art = [](Scene& s) {
        s.symbol("art", 1);
        auto& v = s.items("art");
        v.push_back(rect(6, 10, 20, 30, kRed));
        stage::DrawItem e = rect(30, 12, 16, 24, kBlue);
        e.kind = stage::ItemKind::Ellipse;
        e.paint.stroke = kBlack;
        e.paint.stroke_width = 2;
        v.push_back(e);
        stage::DrawItem rr = rect(8, 50, 30, 16, kGreen);
        rr.kind = stage::ItemKind::RoundRect;
        rr.radius = 5;
        v.push_back(rr);
        stage::DrawItem p;
        p.kind = stage::ItemKind::Path;
        p.path_data = "M10 70 L44 72 L30 94 Z";
        p.path = stage::parse_path(p.path_data).value();
        stage::Gradient g;
        g.x0 = 10, g.x1 = 44;
        g.stops = {{0, kWhite}, {1, kBlue}};
        p.paint.gradient = g;
        p.paint.stroke = kBlack;
        p.paint.stroke_width = 1.5;
        v.push_back(p);
        stage::DrawItem r = rect(12, 76, 12, 12, kRed);
        r.kind = stage::ItemKind::Ellipse;
        stage::Gradient rg;
        rg.radial = true;
        rg.x0 = 15, rg.y0 = 80, rg.r = 8;
        rg.stops = {{0, kWhite}, {1, kRed}};
        r.paint.gradient = rg;
        v.push_back(r);
    };
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "direct");
        Scene plain, mirrored;
        add_art(plain);
        add_art(mirrored);
        plain.items().push_back(use("art", 1, {}));
        mirrored.items().push_back(use("art", 1, {-1, 0, 0, 1, 100, 0}));
        plain.build();
        mirrored.build();
        plain.set_raster_cache(cached);
        mirrored.set_raster_cache(cached);
        base::Bitmap a = plain.draw(), b = mirrored.draw();
        b = mirrored.draw();  // a second draw may come from the cache
        int worst = 0, inked = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                std::uint32_t p = a.at(x, y), q = b.at(99 - x, y);
                inked += p != kClear;
                for (int sh = 0; sh < 32; sh += 8)
                    worst = std::max(worst, std::abs(int((p >> sh) & 255) - int((q >> sh) & 255)));
            }
        EXPECT_GT(inked, 1500);
        EXPECT_LE(worst, 8);
        EXPECT_EQ(b.at(99 - 16, 25), R);  // the rect, now on the right
        EXPECT_EQ(b.at(16, 25), kClear);
    }
}

TEST_P(Use, SelfReferenceStopsAtTheDepthLimit) {
    Scene s;
    s.symbol("loop", 1);
    s.items("loop").push_back(rect(0, 0, 5, 5, kRed));
    s.items("loop").push_back(use("loop", 1, stage::Matrix::translate(5, 0)));
    s.items().push_back(use("loop", 1, {}));
    auto b = s.draw();
    EXPECT_EQ(b.at(2, 2), R);
    EXPECT_EQ(b.at(40, 2), R);
    EXPECT_EQ(b.at(99, 2), kClear);  // 16 levels of 5 px: it stops before the edge
}

TEST_P(Use, UnknownSymbolOrFrameDrawsNothingAndSaysWhy) {
    Scene s;
    add_icon(s);
    s.items().push_back(use("icon", 7, {}));
    s.items().push_back(use("nosuch", 1, {}));
    s.items().push_back(rect(50, 50, 5, 5, kRed));
    std::string error;
    auto b = s.draw({}, 1, &error);
    EXPECT_NE(error.find("nosuch"), std::string::npos);
    EXPECT_EQ(b.at(5, 5), kClear);
    EXPECT_EQ(b.at(52, 52), R);  // the rest is drawn all the same
}

}  // namespace

// Bounds, hit-testing, drawing and the validator share one walk: artwork
// nested as deep as it goes is drawn, hit and measured alike, and one level
// more is refused by the validator instead of silently cut.
TEST_P(Use, NestingToTheWalksDepthIsDrawnHitAndMeasuredOneMoreIsRefused) {
    for (int levels : {stage::kMaxArtworkDepth, stage::kMaxArtworkDepth + 1}) {
        SCOPED_TRACE(std::to_string(levels) + " levels");
        // root > n1 > ... > n<levels>, each through a `use` one pixel on.
        Scene s;
        auto name = [](int i) { return i == 0 ? std::string("root") : "n" + std::to_string(i); };
        for (int i = 1; i <= levels; ++i) s.symbol(name(i), 1);
        for (int i = 0; i < levels; ++i)
            s.items(name(i)).push_back(use(name(i + 1), 1, stage::Matrix::translate(1, 1)));
        s.items(name(levels)).push_back(rect(20, 20, 10, 10, kRed));
        auto problems = stage::validate(s.pack, {});
        if (levels > stage::kMaxArtworkDepth) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].rfind("symbols.root: nests 17 levels deep (root > n1 > n2", 0), 0u) << problems[0];
            continue;
        }
        EXPECT_TRUE(problems.empty()) << problems[0];
        s.build();
        const double at = levels + 20 + 5;  // the rect's centre on the stage
        EXPECT_EQ(s.draw().at(int(at), int(at)), R);
        EXPECT_EQ(s.direct().at(int(at), int(at)), R);
        EXPECT_EQ(s.st->hit_test({at, at}), &s.st->root());
        stage::Rect b = s.st->bounds(s.st->root());
        EXPECT_TRUE(b.contains({at, at})) << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
}

INSTANTIATE_TEST_SUITE_P(Painters, Use, kPainters, painter_name);
