// The raster cache's memory: never over its cap, rasters made while another
// is being drawn included; when full, a damaged redraw makes only what it
// shows; the cap follows the size drawn into; clips long out of sight are
// forgotten, so nothing grows without bound.
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "render/artwork_cache.hpp"

using namespace fixture;

namespace {

constexpr std::size_t kOne = 16 * 16 * 4;  // a 10x10 box with its margin

struct Target {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    ~Target() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

}  // namespace

// A raster drawn inside another's drawing counts against the cap with it:
// what cannot fit beside the outer one is drawn directly, never kept over.
TEST(CacheMemory, RastersMadeInsideAnotherNeverPassTheCap) {
    struct Case {
        std::size_t cap;
        bool inner_kept;
    } cases[] = {{kOne * 2, true}, {kOne + kOne / 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cap);
        render::ArtworkCache cache(c.cap);
        Target t;
        std::size_t worst = 0;
        bool inner_drawn = false;
        auto outer = cache.draw(t.cr, &cache, 1, {0, 0, 10, 10}, 1, [&](cairo_t* sub) {
            worst = std::max(worst, cache.bytes());
            auto inner = cache.draw(sub, &t, 1, {0, 0, 10, 10}, 1, [&](cairo_t*) {
                worst = std::max(worst, cache.bytes());
                return base::done();
            });
            inner_drawn = inner.has_value();
            worst = std::max(worst, cache.bytes());
            return base::done();
        });
        EXPECT_TRUE(outer.has_value());
        EXPECT_EQ(inner_drawn, c.inner_kept);
        EXPECT_LE(std::max(worst, cache.bytes()), c.cap);
    }
    // A smaller cap drops the oldest rasters at once.
    render::ArtworkCache cache(kOne * 3);
    Target t;
    for (int v = 1; v <= 3; ++v)
        ASSERT_TRUE(
            cache.draw(t.cr, &cache, std::uint64_t(v), {0, 0, 10, 10}, 1, [](cairo_t*) { return base::done(); }));
    cache.set_budget(kOne);
    EXPECT_EQ(cache.entries(), 1u);
    EXPECT_LE(cache.bytes(), kOne);
}

// When the cache is full, a damaged redraw makes no raster it would not
// show: one wholly outside the clip is left to direct drawing (which the clip
// discards), so it does not push out a raster the damaged area needs.
// Rasters made ahead, outside a fresh draw, are made wherever they lie.
TEST(CacheMemory, AFullCacheMakesOnlyRastersTheDrawShows) {
    struct Case {
        const char* what;
        std::size_t cap;
        bool fresh;
        stage::Rect at;
        bool made;
    } cases[] = {
        {"outside the clip", kOne, true, {40, 40, 10, 10}, false},
        {"across the clip's edge", kOne, true, {15, 15, 10, 10}, true},
        {"made ahead, outside the clip", kOne, false, {40, 40, 10, 10}, true},
        {"outside the clip, with room", kOne * 2, true, {40, 40, 10, 10}, true},
    };
    auto nothing = [](cairo_t*) { return base::done(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        render::ArtworkCache cache(c.cap);
        Target t;
        // Kept from a draw before the last one, so any draw may drop it.
        cache.begin_draw();
        ASSERT_TRUE(cache.draw(t.cr, &t, 1, {0, 0, 10, 10}, 1, nothing));
        cache.end_draw();
        cache.begin_draw();
        cache.end_draw();
        cairo_rectangle(t.cr, 0, 0, 20, 20);
        cairo_clip(t.cr);
        cache.begin_draw(c.fresh);
        EXPECT_EQ(cache.draw(t.cr, &cache, 1, c.at, 1, nothing).has_value(), c.made);
        cache.end_draw();
        // The raster already kept stays unless the new one took its room.
        cache.set_making(false);
        EXPECT_EQ(cache.draw(t.cr, &t, 1, {0, 0, 10, 10}, 1, nothing).has_value(), !c.made || c.cap > kOne);
        EXPECT_LE(cache.bytes(), c.cap);
    }
}

// The cap grows with the area drawn into, within bounds.
TEST(CacheMemory, TheCapFollowsTheDeviceSize) {
    Scene s;
    s.build();
    auto budget = [&](int w, int h) {
        s.painter->set_device_size(w, h);
        return s.painter->cache_stats().budget;
    };
    std::size_t small = budget(854, 480), big = budget(3416, 1920), huge = budget(30000, 30000);
    EXPECT_EQ(small, render::ArtworkCache::kBudget);
    EXPECT_GT(big, small * 2);
    EXPECT_GE(huge, big);
    EXPECT_LE(huge, std::size_t(512) << 20);
    EXPECT_EQ(budget(854, 480), small);
}

// A clip the draws no longer reach (here hidden inside a hidden parent) is
// forgotten after a while; shown again it draws right at once.
TEST(CacheMemory, ClipsLongOutOfSightAreForgotten) {
    Scene s;
    s.symbol("box", 1);
    s.symbol("dot", 1);
    s.items("dot").push_back(rect(0, 0, 10, 10, kRed));
    for (int i = 0; i < 20; ++i) s.place("box", "d" + std::to_string(i), "dot", stage::Matrix::translate(i * 4, 0));
    s.place("root", "box", "box", stage::Matrix::translate(0, 20));
    auto& st = s.build();
    for (int i = 0; i < 3; ++i) s.draw();
    std::size_t seen = s.painter->cache_stats().signatures;
    EXPECT_GE(seen, 22u);
    st.find("box")->set_visible(false);
    for (int i = 0; i < 200; ++i) s.draw();
    EXPECT_LE(s.painter->cache_stats().signatures, 2u);
    st.find("box")->set_visible(true);
    s.draw();
    EXPECT_LE(worst_gap(s.draw(), s.direct()), 40);
    EXPECT_EQ(s.draw().at(2, 22), argb(kRed));
}
