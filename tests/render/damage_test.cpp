// A redraw that paints only the damaged rectangles over the last frame
// gives the picture a full redraw gives, for the kinds of change a session
// makes; a frame with nothing changed has no damage.
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <sstream>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "fixture.hpp"
#include "render/damage.hpp"
#include "shell/root.hpp"

using namespace fixture;

namespace {

struct Canvas {
    cairo_surface_t* s;
    Canvas(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) {}
    ~Canvas() { cairo_surface_destroy(s); }
    Canvas(const Canvas&) = delete;
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                      y * cairo_image_surface_get_stride(s));
    }
};

// Paints the stage as the window does, only inside `rects` when given:
// black bars, the stage's area off the pixel grid as a letterbox puts it.
void paint(Canvas& c, render::CairoPainter& painter, const stage::Clip& root, const stage::Matrix& m,
           const std::vector<render::PixelRect>* rects) {
    cairo_t* cr = cairo_create(c.s);
    if (rects) render::Damage::clip_to(cr, *rects);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    const auto& info = root.stage().pack().stage;
    cairo_rectangle(cr, m.tx, m.ty, info.width * m.a, info.height * m.d);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    EXPECT_TRUE(painter.draw_to(cr, root, m));
    cairo_destroy(cr);
    cairo_surface_flush(c.s);
}

// Pixels that differ by more than anti-aliasing: where a clip edge cuts a
// path, cairo's coverage of that edge's pixels moves by a few levels.
constexpr int kGap = 32;
int differing(const Canvas& a, const Canvas& b, int w, int h) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = a.row(y)[x], q = b.row(y)[x];
            for (int sh = 0; sh < 24; sh += 8)
                if (std::abs(int((p >> sh) & 255) - int((q >> sh) & 255)) > kGap) {
                    ++n;
                    break;
                }
        }
    return n;
}

std::int64_t area(const std::vector<render::PixelRect>& rects) {
    std::int64_t a = 0;
    for (const auto& r : rects) a += std::int64_t(r.w) * r.h;
    return a;
}

}  // namespace

TEST(Damage, PartialRedrawMatchesFullRedraw) {
    using Change = std::function<void(driver::Session&, driver::ScriptRunner&)>;
    auto run = [](driver::ScriptRunner& r, const char* line) {
        std::ostringstream out;
        r.run(line, out);
        EXPECT_EQ(out.str().find("error"), std::string::npos) << line << ": " << out.str();
    };
    struct Case {
        const char* name;
        Change change;
        bool local;  // the change touches a part of the screen only
    } cases[] = {
        {"a layer's frame",
         [](driver::Session& s, driver::ScriptRunner&) {
             for (auto& e : s.root().layerslots)
                 if (e.clip && e.clip->total_frames() >= 3) {
                     e.clip->goto_and_stop(e.clip->current_frame() == 2 ? 3 : 2);
                     break;
                 }
         },
         true},
        {"a slot hidden",
         [](driver::Session& s, driver::ScriptRunner&) {
             for (auto& e : s.root().layerslots)
                 if (e.slots && !e.slots->empty()) {
                     e.slots->front()->set_visible(false);
                     break;
                 }
         },
         true},
        {"a dress chosen from the panel",
         [&](driver::Session&, driver::ScriptRunner& r) { run(r, "tap dressbtns.buttonmaskdress5"); }, true},
        {"another category's panel", [&](driver::Session&, driver::ScriptRunner& r) { run(r, "tap catbtnshoes"); },
         false},
        {"the theme changed", [&](driver::Session&, driver::ScriptRunner& r) { run(r, "tap themeswitchbtn"); }, false},
    };
    // Drawn straight from the vectors: cached rasters and direct drawing
    // blend a fractional edge a little apart, which is not the damage's doing.
    for (double scale : {1.0, 2.5}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
            auto opened = driver::Session::open(AVATAR_PACK_DIR);
            ASSERT_TRUE(opened) << opened.error();
            auto s = std::move(opened.value());
            driver::ScriptRunner r(*s);
            for (const char* line :
                 {"tap startbtn", "tap defaultbtn3", "tap catbtnclothes", "tap clothingbuttons.dresstab", "tick 2"})
                run(r, line);
            // Every layer dressed, every slot shown.
            for (auto& e : s->root().layerslots) {
                if (e.clip) e.clip->goto_and_stop(std::min(2, e.clip->total_frames()));
                if (e.slots)
                    for (auto* k : *e.slots) k->set_visible(true);
            }
            run(r, "tick");
            auto& painter = static_cast<render::CairoPainter&>(s->painter());
            painter.set_raster_cache(false);
            const auto& info = s->stage().pack().stage;
            int w = int(info.width * scale) + 7, h = int(info.height * scale) + 3;
            // Off the pixel grid, as a letterbox may place it.
            stage::Matrix m = stage::Matrix::place(3.5, 1.3, scale, scale, 0);
            render::Damage damage;
            Canvas kept(w, h), fresh(w, h);
            auto first = damage.update(painter, s->stage().root(), m, w, h);
            ASSERT_EQ(first, (std::vector<render::PixelRect>{{0, 0, w, h}}));
            paint(kept, painter, s->stage().root(), m, &first);
            EXPECT_TRUE(damage.update(painter, s->stage().root(), m, w, h).empty()) << "nothing changed";

            c.change(*s, r);
            run(r, "tick");
            auto rects = damage.update(painter, s->stage().root(), m, w, h);
            ASSERT_FALSE(rects.empty());
            if (c.local) {
                EXPECT_LT(area(rects), std::int64_t(w) * h / 2);
            }
            paint(kept, painter, s->stage().root(), m, &rects);
            paint(fresh, painter, s->stage().root(), m, nullptr);
            EXPECT_EQ(differing(kept, fresh, w, h), 0);
        }
    }
}

// A child gone from the parent's new frame is painted over where it was.
TEST(Damage, ClipThatLeavesIsRepaintedWhereItWas) {
    Scene sc;
    sc.symbol("root", 2);
    sc.symbol("box", 1);
    sc.items("box").push_back(rect(0, 0, 20, 20, kRed));
    sc.place("root", "box", "box", stage::Matrix::place(60, 10, 1, 1, 0), 1, 1);
    auto& st = sc.build();
    st.root().goto_and_stop(1);
    render::Damage damage;
    (void)damage.update(*sc.painter, st.root(), {}, 100, 100);
    st.root().goto_and_stop(2);
    auto rects = damage.update(*sc.painter, st.root(), {}, 100, 100);
    ASSERT_EQ(rects.size(), 1u);
    const auto& r = rects[0];
    EXPECT_TRUE(r.x <= 60 && r.y <= 10 && r.x + r.w >= 80 && r.y + r.h >= 30)
        << r.x << "," << r.y << " " << r.w << "x" << r.h;
    EXPECT_LT(r.w * r.h, 40 * 40);
}

TEST(Damage, MergedJoinsWhatTouchesAndKeepsWhatIsApart) {
    using R = render::PixelRect;
    struct Case {
        std::vector<R> in, out;
    } cases[] = {
        {{{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        {{{0, 0, 10, 10}, {10, 0, 5, 10}}, {{0, 0, 15, 10}}},
        {{{0, 0, 10, 10}, {50, 50, 10, 10}}, {{0, 0, 10, 10}, {50, 50, 10, 10}}},
        {{{0, 0, 0, 10}, {50, 50, 10, 10}}, {{50, 50, 10, 10}}},
    };
    for (const auto& c : cases) EXPECT_EQ(render::Damage::merged(c.in), c.out);
    std::vector<R> many;
    for (int i = 0; i < 20; ++i) many.push_back({i * 20, 0, 5, 5});
    EXPECT_EQ(render::Damage::merged(many), (std::vector<R>{{0, 0, 385, 5}}));
}

// A layer tapped again and again, drawn as the window draws it (rasters on):
// from the third tap on, what lies below and above the layer comes from
// rasters of the damaged rectangle. Against the vectors the picture differs
// where the first two frames' did (cached rasters sit up to 1/16 pixel off),
// and nowhere else.
TEST(Damage, RepeatedTapsOnOneLayerMatchTheVectors) {
    for (double scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        auto opened = driver::Session::open(AVATAR_PACK_DIR);
        ASSERT_TRUE(opened) << opened.error();
        auto s = std::move(opened.value());
        driver::ScriptRunner r(*s);
        std::ostringstream out;
        for (const char* line :
             {"tap startbtn", "tap defaultbtn3", "tap catbtnclothes", "tap clothingbuttons.dresstab", "tick 2"})
            r.run(line, out);
        stage::Clip* layer = nullptr;
        for (auto& e : s->root().layerslots) {
            if (e.clip) e.clip->goto_and_stop(std::min(2, e.clip->total_frames()));
            if (e.clip && e.clip->total_frames() >= 3) layer = e.clip;
        }
        ASSERT_NE(layer, nullptr);
        auto& painter = static_cast<render::CairoPainter&>(s->painter());
        const auto& info = s->stage().pack().stage;
        int w = int(info.width * scale), h = int(info.height * scale);
        painter.set_device_size(w, h);
        stage::Matrix m = stage::Matrix::place(0, 0, scale, scale, 0);
        render::Damage damage;
        Canvas kept(w, h);
        int apart[2] = {0, 0};  // on each of the layer's two frames, before any part raster
        for (int tap = 0; tap < 6; ++tap) {
            SCOPED_TRACE(tap);
            auto rects = damage.update(painter, s->stage().root(), m, w, h);
            paint(kept, painter, s->stage().root(), m, &rects);
            render::CairoPainter other(s->stage().pack());
            other.set_raster_cache(false);
            Canvas fresh(w, h);
            paint(fresh, other, s->stage().root(), m, nullptr);
            if (tap < 2) apart[tap] = differing(kept, fresh, w, h);
            else EXPECT_EQ(differing(kept, fresh, w, h), apart[tap % 2]);
            layer->goto_and_stop(layer->current_frame() == 2 ? 3 : 2);
        }
    }
}
