// Frames while the window is resized are stretched from the last exact
// drawing: the right picture at the new size, only softer; once resizing
// stops the frame is exact again.
#include <gtest/gtest.h>

#include <cairo.h>

#include "fixture.hpp"
#include "render/resize_frames.hpp"

using namespace fixture;

namespace {

struct Frame {
    int w, h;
    cairo_surface_t* s;
    Frame(int w_, int h_) : w(w_), h(h_), s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_)) {}
    ~Frame() { cairo_surface_destroy(s); }
    std::uint32_t at(int x, int y) {
        cairo_surface_flush(s);
        return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                y * cairo_image_surface_get_stride(s))[x];
    }
};

}  // namespace

TEST(ResizeFrames, StretchedWhileResizingExactOnceSettled) {
    Scene s;
    s.items().push_back(rect(0, 0, 50, 50, kRed));
    s.items().push_back(rect(50, 50, 50, 50, kBlue));
    s.build();
    render::ResizeFrames frames;
    auto draw = [&](double scale, bool resizing, double x = 0) {
        auto f = std::make_unique<Frame>(int(100 * scale + x), int(100 * scale));
        cairo_t* cr = cairo_create(f->s);
        EXPECT_TRUE(frames.draw(cr, *s.painter, s.st->root(), stage::Rect{0, 0, 100, 100}, x, 0, scale, resizing,
                                s.st->revision()));
        cairo_destroy(cr);
        return f;
    };
    draw(1, false);
    EXPECT_FALSE(frames.stretched());
    // Scale 1 stretched to 2.5, shifted as a letterbox would: the quarters
    // land where they belong.
    auto big = draw(2.5, true, 10);
    EXPECT_TRUE(frames.stretched());
    EXPECT_EQ(big->at(10 + 60, 60), argb(kRed));
    EXPECT_EQ(big->at(10 + 200, 200), argb(kBlue));
    EXPECT_EQ(big->at(10 + 200, 60), kClear);
    EXPECT_EQ(big->at(5, 60), kClear) << "nothing drawn left of the stage";
    // Settled: exact at the new scale, sharp edges included.
    auto exact = draw(2.5, false, 10);
    EXPECT_FALSE(frames.stretched());
    for (int x = 120; x < 130; ++x) EXPECT_EQ(exact->at(10 + x, 60), x < 125 ? argb(kRed) : kClear) << x;
}
