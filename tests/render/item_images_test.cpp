// Items drawn from their images look as the items drawn directly do,
// wherever they land: at a whole-pixel shift (the image reused; a shape
// drawn twice in a draw is blitted whole), at another fraction of a pixel
// or scale (an image of its own), and when the fill is too large for one.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>

#include "render/item_images.hpp"
#include "render/shapes.hpp"
#include "stage/draw_walk.hpp"

namespace {

struct Canvas {
    cairo_surface_t* s;
    cairo_t* cr;
    Canvas(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(s)) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    // How far from white, over every pixel and channel.
    double ink() {
        cairo_surface_flush(s);
        double sum = 0;
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        for (int y = 0; y < h; ++y) {
            auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                             y * cairo_image_surface_get_stride(s));
            for (int x = 0; x < w; ++x)
                for (int sh = 0; sh < 24; sh += 8) sum += 255 - int((a[x] >> sh) & 255);
        }
        return sum;
    }
    int worst_difference(Canvas& o) {
        cairo_surface_flush(s), cairo_surface_flush(o.s);
        int worst = 0, w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        for (int y = 0; y < h; ++y) {
            auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                             y * cairo_image_surface_get_stride(s));
            auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(o.s) +
                                                             y * cairo_image_surface_get_stride(o.s));
            for (int x = 0; x < w; ++x)
                for (int sh = 0; sh < 32; sh += 8)
                    worst = std::max(worst, std::abs(int((a[x] >> sh) & 255) - int((b[x] >> sh) & 255)));
        }
        return worst;
    }
};

// The item as cairo draws it at its finest: the gradient itself, every
// edge anti-aliased at the default sampling.
void draw_by_hand(cairo_t* cr, const stage::DrawItem& it, const stage::Path& outline, const cairo_matrix_t& m) {
    cairo_set_matrix(cr, &m);
    cairo_new_path(cr);
    for (const auto& c : outline.cmds) {
        if (c.op == stage::PathOp::Move) cairo_move_to(cr, c.p[0].x, c.p[0].y);
        if (c.op == stage::PathOp::Line) cairo_line_to(cr, c.p[0].x, c.p[0].y);
        if (c.op == stage::PathOp::Cubic)
            cairo_curve_to(cr, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y);
        if (c.op == stage::PathOp::Close) cairo_close_path(cr);
    }
    if (it.paint.gradient) render::set_gradient(cr, *it.paint.gradient);
    else if (it.paint.fill)
        cairo_set_source_rgba(cr, it.paint.fill->r / 255.0, it.paint.fill->g / 255.0, it.paint.fill->b / 255.0,
                              it.paint.fill->a / 255.0);
    if (it.paint.gradient || it.paint.fill) cairo_fill_preserve(cr);
    if (it.paint.stroke) {
        const auto& c = *it.paint.stroke;
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        cairo_set_line_width(cr, it.paint.stroke_width);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

TEST(ItemImages, DrawLikeTheItemsThemselvesAtEveryPlacement) {
    stage::DrawItem face;
    face.kind = stage::ItemKind::RoundRect;
    face.x = 0, face.y = 0, face.w = 40, face.h = 30, face.radius = 6;
    stage::Gradient g;
    g.x0 = 0, g.y0 = 0, g.x1 = 40, g.y1 = 30;
    g.stops = {{0, {250, 240, 200, 255}}, {0.5, {90, 60, 200, 255}}, {1, {20, 120, 40, 200}}};
    face.paint.gradient = g;
    face.paint.stroke = stage::Color{40, 40, 40, 200};  // translucent: its fill anti-aliased under it
    face.paint.stroke_width = 1.2;
    stage::DrawItem ball = face;
    ball.kind = stage::ItemKind::Ellipse;
    ball.paint.gradient->radial = true;
    ball.paint.gradient->x0 = 20, ball.paint.gradient->y0 = 15, ball.paint.gradient->r = 20;
    stage::DrawItem sky = face;  // too large for an image at 24x
    sky.kind = stage::ItemKind::Rect;
    struct Place {
        const stage::DrawItem* item;
        cairo_matrix_t m;
    } places[] = {
        {&face, {1, 0, 0, 1, 10, 10}},      {&face, {1, 0, 0, 1, 60, 10}},  // a whole-pixel shift
        {&face, {1, 0, 0, 1, 10.5, 50.25}}, {&face, {2, 0, 0, 2, 110, 10}}, {&face, {1.5, 0.4, -0.4, 1.5, 120, 90}},
        {&ball, {1, 0, 0, 1, 10, 100}},     {&ball, {1, 0, 0, 1, 60, 100}}, {&sky, {24, 0, 0, 24, -300, 130}},
    };
    Canvas direct(200, 160), imaged(200, 160), first(200, 160);
    render::ItemImages images;
    images.begin_draw();
    for (const auto& p : places) {  // the images are made on a second use
        cairo_set_matrix(first.cr, &p.m);
        render::draw_shape(first.cr, *p.item, stage::shape_outline(*p.item), images);
    }
    images.begin_draw();
    for (const auto& p : places) {
        stage::Path outline = stage::shape_outline(*p.item);
        cairo_set_matrix(imaged.cr, &p.m);
        render::draw_shape(imaged.cr, *p.item, outline, images);
        draw_by_hand(direct.cr, *p.item, outline, p.m);
    }
    EXPECT_LE(direct.worst_difference(imaged), 2);
    EXPECT_GT(images.bytes(), 0u);
    EXPECT_LE(images.bytes(), render::ItemImages::kBudget);
}

// A gradient that runs straight down or across on the device is imaged on
// its first use (a frame at a new scale), from one painted edge; one that
// runs slantwise is drawn as it is until a later draw.
TEST(ItemImages, StraightGradientsImagedAtOnceAndLookTheSame) {
    stage::DrawItem band;
    band.kind = stage::ItemKind::RoundRect;
    band.x = 0, band.y = 0, band.w = 70, band.h = 45, band.radius = 9;
    band.paint.stroke = stage::Color{40, 40, 40, 160};
    band.paint.stroke_width = 1.5;
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        cairo_matrix_t m;
        bool imaged;
    } cases[] = {
        {"down", 0, 5, 0, 40, {1, 0, 0, 1, 10.25, 7.5}, true},
        {"across", 3, 0, 66, 0, {1.37, 0, 0, 1.37, 4.6, 3.1}, true},
        {"down, mirrored", 0, 40, 0, 2, {-1.2, 0, 0, 2.1, 150.5, 2}, true},
        {"slantwise", 0, 0, 70, 45, {1, 0, 0, 1, 10, 10}, false},
        {"down, turned on the device", 0, 5, 0, 40, {0.9, 0.3, -0.3, 0.9, 30, 12}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage::DrawItem it = band;
        stage::Gradient g;
        g.x0 = c.x0, g.y0 = c.y0, g.x1 = c.x1, g.y1 = c.y1;
        g.stops = {{0, {250, 240, 200, 255}}, {0.3, {90, 60, 200, 255}}, {1, {20, 120, 40, 180}}};
        it.paint.gradient = g;
        stage::Path outline = stage::shape_outline(it);
        Canvas direct(160, 110), imaged(160, 110);
        render::ItemImages images;
        images.begin_draw();
        cairo_set_matrix(imaged.cr, &c.m);
        render::draw_shape(imaged.cr, it, outline, images);
        draw_by_hand(direct.cr, it, outline, c.m);
        EXPECT_EQ(images.bytes() > 0, c.imaged);
        EXPECT_LE(direct.worst_difference(imaged), 1);
    }
}

// Hairlines sampled coarsely, and fills not anti-aliased under a wide
// opaque stroke, look as cairo's finest drawing of them does.
TEST(CheaperSampling, LooksTheSame) {
    stage::DrawItem blob;
    blob.kind = stage::ItemKind::Path;
    blob.path.cmds = {{stage::PathOp::Move, {{10, 10}}},
                      {stage::PathOp::Cubic, {{60, -5}, {90, 40}, {70, 70}}},
                      {stage::PathOp::Line, {{15, 55}}},
                      {stage::PathOp::Close, {}}};
    blob.paint.fill = stage::Color{200, 60, 40, 255};
    blob.paint.stroke = stage::Color{30, 20, 60, 255};
    struct Case {
        const char* name;
        double width, scale;
        int worst;         // largest difference of a channel
        double ink_share;  // how far the total ink may move
    } cases[] = {
        {"a fill under a wide opaque stroke", 1.6, 1, 16, 0.001},
        {"the same at 2x", 1.6, 2, 1, 0.001},
        {"a hairline", 0.3, 1, 96, 0.01},
        {"a hairline over a thin scale", 2, 0.3, 96, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage::DrawItem it = blob;
        it.paint.stroke_width = c.width;
        cairo_matrix_t m{c.scale, 0, 0, c.scale, 3.3, 4.6};
        Canvas fine(200, 160), cheap(200, 160);
        draw_by_hand(fine.cr, it, it.path, m);
        render::ItemImages images;
        cairo_set_matrix(cheap.cr, &m);
        render::draw_shape(cheap.cr, it, it.path, images);
        EXPECT_LE(fine.worst_difference(cheap), c.worst);
        double a = fine.ink(), b = cheap.ink();
        EXPECT_NEAR(a, b, a * c.ink_share);
    }
}

}  // namespace
