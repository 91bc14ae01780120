#include "render/shapes.hpp"

#include <cmath>
#include <functional>

#include "render/direct_fill.hpp"
#include "stage/draw_walk.hpp"

namespace render {

namespace {

// Strokes narrower than this many device pixels.
constexpr double kHairline = 1;
// Opaque strokes at least this wide hide the anti-aliasing of the fill's
// edge under them.
constexpr double kCovering = 1.5;

void set_colour(cairo_t* cr, const stage::Color& c) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// `build` makes `outline` the context's current path if it is not yet:
// cairo needs it, our own drawing does not.
void paint_shape(cairo_t* cr, const stage::DrawItem& it, const stage::Path& outline, ItemImages& images,
                 DirectFill* direct, StrokeOutlines* strokes, bool stroke, bool filled,
                 const std::function<void()>& build) {
    const auto& paint = it.paint;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double width = stroke ? paint.stroke_width * std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx)) : 0;
    cairo_antialias_t was = cairo_get_antialias(cr);
    // A gradient's image, when it has one, is the source span by span.
    cairo_surface_t* image = nullptr;
    int ix = 0, iy = 0;
    if (filled && paint.gradient) {
        build();  // the image's bounds
        image = images.gradient_image(cr, it, *paint.gradient, ix, iy);
    }
    if (filled && direct) {
        bool drawn = false;
        if (!paint.gradient) {
            drawn = direct->fill(cr, outline, *paint.fill);
        } else if (image) {
            drawn = direct->fill(cr, outline, image, ix, iy);
        } else {
            set_gradient(cr, *paint.gradient);
            drawn = direct->fill_with_source(cr, outline);
        }
        if (drawn) filled = false;
    }
    if (filled) {
        build();
        if (image) set_image_source(cr, image, ix, iy);
        else if (paint.gradient) set_gradient(cr, *paint.gradient);
        else set_colour(cr, *paint.fill);
        // Under an opaque stroke this wide the fill's edge pixels are
        // covered or nearly: their anti-aliasing does not show.
        if (width >= kCovering && paint.stroke->a == 255) cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
        if (stroke) cairo_fill_preserve(cr);
        else cairo_fill(cr);
        cairo_set_antialias(cr, was);
    }
    if (stroke && direct) {
        bool drawn = strokes ? direct->stroke(cr, it, outline, *strokes)
                             : direct->stroke(cr, outline, paint.stroke_width, *paint.stroke);
        if (drawn) stroke = false;
    }
    if (stroke) {
        build();
        set_colour(cr, *paint.stroke);
        cairo_set_line_width(cr, paint.stroke_width);
        // A stroke under a pixel wide puts a fraction of a pixel's ink
        // along its path: cairo's coarse sampling shows it as its fine one
        // does, for much less (the icons' hairlines are most of a screen's
        // strokes).
        if (width < kHairline) cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
        cairo_stroke(cr);
        cairo_set_antialias(cr, was);
    }
    cairo_new_path(cr);
}

}  // namespace

void add_path(cairo_t* cr, const stage::Path& p) {
    for (const auto& c : p.cmds) {
        switch (c.op) {
            case stage::PathOp::Move: cairo_move_to(cr, c.p[0].x, c.p[0].y); break;
            case stage::PathOp::Line: cairo_line_to(cr, c.p[0].x, c.p[0].y); break;
            case stage::PathOp::Cubic:
                cairo_curve_to(cr, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y);
                break;
            case stage::PathOp::Close: cairo_close_path(cr); break;
        }
    }
}

void draw_shape(cairo_t* cr, const stage::DrawItem& it, const stage::Path& outline, ItemImages& images,
                DirectFill* direct, StrokeOutlines* strokes) {
    const stage::ShownPaint shown = stage::shown(it.paint);
    const bool filled = shown.fill, stroke = shown.stroke;
    if (!stroke && !filled) return;
    bool built = false;
    auto build = [&] {
        if (built) return;
        cairo_new_path(cr);
        add_path(cr, outline);
        built = true;
    };
    bool blitted = images.draw_shape(
        cr, it,
        [&](cairo_t* sub) {
            add_path(sub, outline);
            // Drawn as the shape itself would be, so that its image and its
            // direct drawing look alike.
            if (direct) direct->retarget();
            paint_shape(sub, it, outline, images, direct, strokes, stroke, filled, [] {});
            if (direct) direct->retarget();
        },
        build);
    if (blitted) {
        if (built) cairo_new_path(cr);
        return;
    }
    paint_shape(cr, it, outline, images, direct, strokes, stroke, filled, build);
}

}  // namespace render
