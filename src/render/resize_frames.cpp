/*
 * Draws the stage at the exact scale and records it, or, while resizing, keeps one bitmap of the
 * stage at the recorded scale and stretches it onto the target. The bitmap is redrawn when its
 * size or the revision changes, or after a failed draw. The next exact draw frees it.
 */
#include "render/resize_frames.hpp"

#include <cairo.h>

#include <cmath>

namespace render {

ResizeFrames::~ResizeFrames() {
    if (held_) cairo_surface_destroy(held_);
}

base::Result<> ResizeFrames::draw(cairo_t* cr, CairoPainter& painter, const stage::Clip& root, const stage::Rect& shown,
                                  double x, double y, double scale, bool resizing, std::uint64_t revision) {
    // Before the first exact draw settled_ is 0, so there is no scale to stretch from; at an
    // unchanged scale stretching would gain nothing.
    if (!resizing || !(settled_ > 0) || settled_ == scale) {
        if (held_) cairo_surface_destroy(held_);
        held_ = nullptr;
        held_valid_ = false;
        // The frame that settles a resize is drawn directly: at the new scale
        // no raster is made yet, and making them all now would cost more than
        // the drawing; later draws make the ones they need.
        const bool settling = settled_ > 0 && settled_ != scale;
        settled_ = scale;
        stretched_ = false;
        anew_ = settling;
        if (settling) painter.set_new_rasters(false);
        auto drawn = painter.draw_to(cr, root, stage::Matrix::place(x, y, scale, scale, 0));
        if (settling) painter.set_new_rasters(true);
        return drawn;
    }
    int w = int(std::ceil(shown.w * settled_)), h = int(std::ceil(shown.h * settled_));
    if (held_ && (cairo_image_surface_get_width(held_) != w || cairo_image_surface_get_height(held_) != h)) {
        cairo_surface_destroy(held_);
        held_ = nullptr;
    }
    if (!held_) {
        held_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        held_valid_ = false;
    }
    // Cairo reports a failed creation, such as an oversized one, through the status and not as
    // null. Recording the new scale makes a next frame at this scale draw exactly too.
    if (cairo_surface_status(held_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(held_);
        held_ = nullptr;
        settled_ = scale;
        stretched_ = anew_ = false;
        return painter.draw_to(cr, root, stage::Matrix::place(x, y, scale, scale, 0));
    }
    base::Result<> drawn;
    if (!held_valid_ || held_revision_ != revision) {
        cairo_t* sub = cairo_create(held_);
        cairo_set_operator(sub, CAIRO_OPERATOR_CLEAR);
        cairo_paint(sub);
        cairo_set_operator(sub, CAIRO_OPERATOR_OVER);
        drawn = painter.draw_to(sub, root,
                                stage::Matrix::place(-shown.x * settled_, -shown.y * settled_, settled_, settled_, 0));
        cairo_destroy(sub);
        cairo_surface_mark_dirty(held_);
        // After a failed draw the bitmap is still shown, but the next resize frame draws it again.
        held_valid_ = drawn.ok();
        held_revision_ = revision;
    }

    cairo_save(cr);
    cairo_translate(cr, x + shown.x * scale, y + shown.y * scale);
    // With settled_ 2 and scale 3 the factor is 1.5: 100 stage units are 200 bitmap pixels and 300
    // on the target.
    cairo_scale(cr, scale / settled_, scale / settled_);
    cairo_set_source_surface(cr, held_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_rectangle(cr, 0, 0, shown.w * settled_, shown.h * settled_);
    cairo_fill(cr);
    cairo_restore(cr);
    stretched_ = true;
    anew_ = false;
    return drawn;
}

}  // namespace render
