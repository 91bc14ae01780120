// After a resize has settled, the window's next frames come from rasters
// made in idle time at the new scale: the settling frame is exact (the
// pixels of a fresh drawing), a tap after the idle work blits what it did
// not change, and a tap or a resize before the work is done still shows
// the right picture.
#include <gtest/gtest.h>

#include <cairo.h>

#include <sstream>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "fixture.hpp"
#include "render/damage.hpp"
#include "render/resize_frames.hpp"
#include "shell/root.hpp"

using namespace fixture;

namespace {

// The dress-up screen with a layer that has three frames, as a window
// draws it: a picture kept between frames, painted where damaged.
struct Window {
    std::unique_ptr<driver::Session> s;
    render::CairoPainter* painter = nullptr;
    stage::Clip* layer = nullptr;
    render::ResizeFrames frames;
    render::Damage damage;
    base::Bitmap picture;
    double scale = 1;

    Window() {
        auto opened = driver::Session::open(AVATAR_PACK_DIR);
        if (!opened) {
            ADD_FAILURE() << opened.error();
            return;
        }
        s = std::move(opened.value());
        painter = static_cast<render::CairoPainter*>(&s->painter());
        driver::ScriptRunner run(*s);
        std::ostringstream out;
        for (const char* line : {"tap startbtn", "tap defaultbtn3", "tap catbtnclothes", "tick 2"}) run.run(line, out);
        for (auto& e : s->root().layerslots)
            if (e.clip && e.clip->total_frames() >= 3) layer = e.clip;
        EXPECT_NE(layer, nullptr);
    }
    stage::Clip& root() { return s->stage().root(); }
    stage::Matrix at() const { return stage::Matrix::place(0, 0, scale, scale, 0); }
    void resize(double to) {
        scale = to;
        const auto& info = s->stage().pack().stage;
        picture = base::Bitmap::make(int(info.width * scale), int(info.height * scale), kClear).value();
        painter->set_device_size(picture.width(), picture.height());
        damage.invalidate();
    }
    // One frame; `making`: whether it may make rasters (the window's is
    // off until the idle work is done).
    void frame(bool resizing, bool making = true) {
        if (resizing || frames.stretched()) damage.invalidate();
        auto rects = damage.update(*painter, root(), at(), picture.width(), picture.height());
        if (rects.empty()) return;
        cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(
                                                                           picture.pixels().data()),
                                                                       CAIRO_FORMAT_ARGB32, picture.width(),
                                                                       picture.height(), picture.stride());
        cairo_t* cr = cairo_create(surface);
        render::Damage::clip_to(cr, rects);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const auto& info = s->stage().pack().stage;
        painter->set_new_rasters(making);
        EXPECT_TRUE(frames.draw(cr, *painter, root(), stage::Rect{0, 0, double(info.width), double(info.height)}, 0, 0,
                                scale, resizing, s->stage().revision()));
        painter->set_new_rasters(true);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
    }
    // A drag from the last scale to `to`, then the frame once it stops.
    void drag_to(double to) {
        for (double sc : {scale * 1.1, (scale + to) / 2, to}) {
            resize(sc);
            frame(true);
        }
        frame(false);
        EXPECT_TRUE(frames.settled_anew());
    }
    bool idle(double budget_ms) { return painter->prepare_shown(root(), at(), s->stage().revision(), budget_ms); }
    std::size_t rasters() const { return painter->cache_stats().rasters; }
    void tap() { layer->goto_and_stop(layer->current_frame() == 2 ? 3 : 2); }
    // What a fresh painter draws of the same tree straight from the vectors.
    base::Bitmap fresh() {
        render::CairoPainter other(s->stage().pack());
        other.set_raster_cache(false);
        base::Bitmap b = base::Bitmap::make(picture.width(), picture.height(), 0xFFFFFFFFu).value();
        EXPECT_TRUE(other.draw(root(), b, at()));
        return b;
    }
};

// Rasters land on an eighth of a device pixel: an edge blitted from one
// may sit a sixteenth of a pixel from where it is drawn.
constexpr int kPlaced = 16;

}  // namespace

TEST(PrepareShown, SettledFrameExactAndIdleTimeMakesWhatTheNextTapNeeds) {
    Window w;
    if (!w.s) return;
    w.resize(1);
    for (int i = 0; i < 3; ++i) w.frame(false);
    w.drag_to(1.37);
    EXPECT_EQ(worst_gap(w.picture, w.fresh()), 0) << "the settling frame is the exact drawing";
    std::size_t before = w.rasters();
    bool done = false;
    int calls = 0;
    // A budget well under what the whole work takes, however fast the
    // drawing.
    for (; calls < 10000 && !done; ++calls) done = w.idle(0.25);
    EXPECT_TRUE(done);
    EXPECT_GT(calls, 1) << "the work is spread over idle calls";
    std::size_t prepared = w.rasters() - std::min(before, w.rasters());
    EXPECT_GT(prepared, 10u);
    EXPECT_TRUE(w.idle(2)) << "nothing left to do";
    w.tap();
    std::size_t at_tap = w.rasters();
    w.frame(false);
    EXPECT_LE(w.rasters() - std::min(at_tap, w.rasters()), prepared / 10) << "the tap blits what it did not change";
    EXPECT_LE(worst_gap(w.picture, w.fresh()), kPlaced);
}

TEST(PrepareShown, ATapOrAResizeBeforeTheIdleWorkIsDone) {
    struct Case {
        const char* name;
        bool tap;
        double resize_to;  // 0: none
    } cases[] = {
        {"a tap", true, 0},
        {"a resize", false, 1.8},
        {"a tap, then a resize", true, 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        if (!w.s) return;
        w.resize(1);
        for (int i = 0; i < 3; ++i) w.frame(false);
        w.drag_to(1.37);
        EXPECT_FALSE(w.idle(0)) << "one piece of the work, not all";
        if (c.tap) {
            w.tap();
            std::size_t at_tap = w.rasters();
            w.frame(false, false);
            EXPECT_LE(w.rasters(), at_tap) << "a frame while catching up makes no raster";
            EXPECT_LE(worst_gap(w.picture, w.fresh()), kPlaced);
        }
        if (c.resize_to > 0) {
            w.drag_to(c.resize_to);
            EXPECT_EQ(worst_gap(w.picture, w.fresh()), 0);
        }
        bool done = false;
        for (int calls = 0; calls < 10000 && !done; ++calls) done = w.idle(2);
        EXPECT_TRUE(done);
        w.tap();
        std::size_t at_tap = w.rasters();
        w.frame(false);
        EXPECT_LE(w.rasters() - std::min(at_tap, w.rasters()), 8u) << "the work was done for the tree and scale shown";
        EXPECT_LE(worst_gap(w.picture, w.fresh()), kPlaced);
    }
}
