// The drawing budget: a path that would take the drawing's time or memory
// without bound is drawn, or drawn as nothing with a message, by both
// painters, and the rest of the frame is drawn either way; what a drawing
// hook throws becomes the draw's failure.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "render/painter.hpp"
#include "render/shapes.hpp"
#include "scan/painter.hpp"
#include "stage/draw_walk.hpp"
#include "support/hostile_paths.hpp"
#include "support/pack.hpp"

namespace {

constexpr int kWidth = 400, kHeight = 300;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// The item stroked by cairo itself, as the painter sets it up.
base::Bitmap cairo_stroked(const stage::DrawItem& it) {
    auto b = base::Bitmap::make(kWidth, kHeight, kWhite).value();
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b.pixels().data()),
                                                             CAIRO_FORMAT_ARGB32, kWidth, kHeight, b.stride());
    cairo_t* cr = cairo_create(s);
    cairo_set_tolerance(cr, 0.25);
    render::add_path(cr, it.path);
    const stage::Color& c = *it.paint.stroke;
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    cairo_set_line_width(cr, it.paint.stroke_width);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return b;
}

// Mean absolute difference per channel, outside the rect's corner.
double mean_difference(const base::Bitmap& a, const base::Bitmap& b) {
    double sum = 0;
    for (int y = 0; y < kHeight - 25; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int s = 0; s < 32; s += 8)
                sum += std::abs(int((a.at(x, y) >> s) & 255) - int((b.at(x, y) >> s) & 255));
    return sum / (double(kWidth) * (kHeight - 25) * 4);
}

bool untouched(const base::Bitmap& b) {
    for (int y = 0; y < kHeight - 25; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (b.at(x, y) != kWhite) return false;
    return true;
}

template <class Painter>
void check(const support::HostilePath& c) {
    const stage::DrawItem hostile = support::hostile_item(c, kWidth, kHeight);
    // The hostile item, then a small rect after it.
    support::ItemsStage scene(kWidth, kHeight, {hostile, support::rect(kWidth - 20, kHeight - 20, 10, 10)});
    Painter painter(scene.pack);
    auto b = base::Bitmap::make(kWidth, kHeight, kWhite).value();
    auto drawn = painter.draw(scene.st->root(), b, stage::Matrix{});
    EXPECT_EQ(b.at(kWidth - 15, kHeight - 15), 0xFFFF0000u) << "the rest of the frame is drawn";
    if (c.drawn) {
        ASSERT_TRUE(drawn.ok()) << drawn.error();
        // Where the stroke crosses itself everywhere its rows are sampled:
        // still cairo's stroke but for the edges' anti-aliasing.
        EXPECT_LT(mean_difference(b, cairo_stroked(hostile)), 1.0);
    } else {
        ASSERT_FALSE(drawn.ok());
        EXPECT_NE(drawn.error().find("drawn as nothing"), std::string::npos) << drawn.error();
        EXPECT_TRUE(untouched(b)) << "a refused path draws nothing";
    }
}

TEST(DrawingBudget, EachHostilePathIsDrawnOrRefusedByBothPainters) {
    for (const auto& c : support::kHostilePaths) {
        SCOPED_TRACE(c.name);
        check<render::CairoPainter>(c);
        check<scan::ScanPainter>(c);
    }
}

TEST(DrawingBudget, WhatADrawingHookThrowsBecomesTheDrawsFailure) {
    struct Case {
        const char* name;
        void (*hook)();
        const char* says;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "out of memory while drawing"},
        {"an error", [] { throw std::runtime_error("no room"); }, "drawing failed: no room"},
        {"anything else", [] { throw 7; }, "drawing failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = stage::guarded([&]() -> base::Result<> {
            c.hook();
            return base::done();
        });
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    }
}

}  // namespace
