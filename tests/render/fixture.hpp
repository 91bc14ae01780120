// Small in-memory packs for the painters' tests: a root symbol with items
// and placed children, linked and staged, drawn into a bitmap by cairo or,
// in a suite run on each painter, by the scan converter as well.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/bitmap.hpp"
#include "scan/painter.hpp"
#include "render/painter.hpp"
#include "stage/content.hpp"
#include "stage/stage.hpp"
#include "support/pack.hpp"

namespace fixture {

inline constexpr std::uint32_t kClear = 0x00000000u;

using support::rect;

inline std::uint32_t argb(stage::Color c) {
    return (std::uint32_t(c.a) << 24) | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
}

inline const stage::Color kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

enum class PainterKind { Cairo, Scan };

// The painter the scenes of the test under way draw with.
inline PainterKind& painter_kind() {
    static PainterKind kind = PainterKind::Cairo;
    return kind;
}

// A suite whose tests run once on each painter: TEST_P, and
// INSTANTIATE_TEST_SUITE_P(Painters, Suite, kPainters, painter_name).
class EachPainter : public ::testing::TestWithParam<PainterKind> {
protected:
    void SetUp() override { painter_kind() = GetParam(); }
    void TearDown() override { painter_kind() = PainterKind::Cairo; }
};
inline const auto kPainters = ::testing::Values(PainterKind::Cairo, PainterKind::Scan);
inline std::string painter_name(const ::testing::TestParamInfo<PainterKind>& info) {
    return info.param == PainterKind::Cairo ? "Cairo" : "Scan";
}

// A pack whose root symbol has one frame; add items and symbols, then draw.
struct Scene {
    stage::Pack pack;
    std::unique_ptr<stage::Stage> st;
    std::unique_ptr<stage::Painter> drawer;
    render::CairoPainter* painter = nullptr;  // when cairo draws

    Scene(int w = 100, int h = 100) {
        pack.stage.width = w;
        pack.stage.height = h;
        symbol("root", 1);
    }
    stage::Symbol& symbol(const std::string& name, int frames) { return support::symbol(pack, name, frames); }
    std::vector<stage::DrawItem>& items(const std::string& sym = "root", int frame = 1) {
        return pack.symbols[sym].frames[frame - 1].items;
    }
    void place(const std::string& parent, const std::string& name, const std::string& sym, const stage::Matrix& m,
               int from = 1, int to = 1) {
        support::place(pack.symbols[parent], name, sym, m, from, to);
    }
    // Links the pack and builds the stage; call after the pack is complete.
    stage::Stage& build() {
        (void)stage::decode_pictures(pack);  // as the loader does
        stage::link(pack);
        st = std::make_unique<stage::Stage>(pack);
        if (painter_kind() == PainterKind::Cairo) {
            auto cairo = std::make_unique<render::CairoPainter>(pack);
            painter = cairo.get();
            drawer = std::move(cairo);
        } else {
            drawer = std::make_unique<scan::ScanPainter>(pack);
        }
        return *st;
    }
    base::Bitmap draw(const stage::Matrix& to_bitmap = {}, double scale = 1, std::string* error = nullptr) {
        if (!st) build();
        base::Bitmap b =
            base::Bitmap::make(int(pack.stage.width * scale), int(pack.stage.height * scale), kClear).value();
        auto drawn = drawer->draw(st->root(), b, to_bitmap);
        if (error) *error = drawn.error();
        return b;
    }
    // Draws an overlay over what the bitmap holds, with the scene's painter.
    base::Result<> overlay(base::Bitmap& b, const stage::Overlay& o) {
        if (!st) build();
        return drawer->draw_overlay(b, o);
    }
    // Only cairo keeps rasters.
    void set_raster_cache(bool on) {
        if (painter) painter->set_raster_cache(on);
    }
    // The same draw straight from the vectors, every raster cache bypassed.
    base::Bitmap direct(const stage::Matrix& to_bitmap = {}, double scale = 1) {
        set_raster_cache(false);
        auto b = draw(to_bitmap, scale);
        set_raster_cache(true);
        return b;
    }
};

// The largest difference of any channel of any pixel.
inline int worst_gap(const base::Bitmap& a, const base::Bitmap& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i)
        for (int sh = 0; sh < 32; sh += 8)
            worst = std::max(worst, std::abs(int((a.pixels()[i] >> sh) & 255) - int((b.pixels()[i] >> sh) & 255)));
    return worst;
}

// Counts pixels in [x0,x1)x[y0,y1) that satisfy the predicate.
template <class F>
int count(const base::Bitmap& b, int x0, int y0, int x1, int y1, F pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pred(b.at(x, y))) ++n;
    return n;
}

inline int alpha(std::uint32_t p) { return int(p >> 24); }

}  // namespace fixture
