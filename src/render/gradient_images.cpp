#include "render/gradient_images.hpp"

#include <cmath>

namespace render {

void set_gradient(cairo_t* cr, const stage::Gradient& g) {
    cairo_pattern_t* p = g.radial ? cairo_pattern_create_radial(g.x0, g.y0, 0, g.x0, g.y0, g.r)
                                  : cairo_pattern_create_linear(g.x0, g.y0, g.x1, g.y1);
    for (const auto& s : g.stops)
        cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r / 255.0, s.color.g / 255.0,
                                          s.color.b / 255.0, s.color.a / 255.0);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

GradientImages::~GradientImages() { clear(); }

void GradientImages::clear() {
    for (auto& [key, img] : images_)
        if (img.surface) cairo_surface_destroy(img.surface);
    images_.clear();
    bytes_ = 0;
}

void GradientImages::begin_draw() {
    // Now and then the fills long out of use are forgotten, and the images
    // with them: scales and placements come and go with window sizes.
    if (++draw_ % kForgetAfterDraws != 0) return;
    for (auto it = images_.begin(); it != images_.end();) {
        if (draw_ - it->second.used >= kForgetAfterDraws) {
            bytes_ -= it->second.bytes;
            if (it->second.surface) cairo_surface_destroy(it->second.surface);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

void GradientImages::set_budget(std::size_t bytes) {
    budget_ = bytes;
    if (bytes_ > budget_) clear();
}

// Drops images the last draws did not use, and when that is not enough,
// all but this draw's.
bool GradientImages::make_room(std::size_t bytes) {
    for (std::uint64_t keep : {std::uint64_t(4), std::uint64_t(0)}) {
        if (bytes_ + bytes <= budget_) return true;
        for (auto it = images_.begin(); it != images_.end();) {
            if (draw_ - it->second.used > keep) {
                bytes_ -= it->second.bytes;
                if (it->second.surface) cairo_surface_destroy(it->second.surface);
                it = images_.erase(it);
            } else {
                ++it;
            }
        }
    }
    return bytes_ + bytes <= budget_;
}

void GradientImages::set_source(cairo_t* cr, const stage::DrawItem& item, const stage::Gradient& g) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double wx = std::floor(m.x0), wy = std::floor(m.y0);
    if (!std::isfinite(wx) || !std::isfinite(wy)) return set_gradient(cr, g);
    Key key{double(reinterpret_cast<std::uintptr_t>(&item)), m.xx, m.yx, m.xy, m.yy, m.x0 - wx, m.y0 - wy};
    auto found = images_.find(key);
    // Made on the second use: a fill drawn once (a screen drawn ahead, a
    // one-off scale) costs more through an image than without.
    if (found == images_.end()) {
        images_.emplace(key, Image{nullptr, 0, 0, 0, draw_});
        return set_gradient(cr, g);
    }
    found->second.used = draw_;  // not dropped to make room for itself
    if (!found->second.surface) {
        cairo_identity_matrix(cr);
        double x0, y0, x1, y1;
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
        cairo_set_matrix(cr, &m);
        double w = std::ceil(x1) - std::floor(x0), h = std::ceil(y1) - std::floor(y0);
        if (!(w >= 1 && h >= 1) || w * h * 4 > double(kLargest) || !make_room(std::size_t(w * h * 4)))
            return set_gradient(cr, g);
        int ix = int(std::floor(x0)), iy = int(std::floor(y0));
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
        cairo_t* sub = cairo_create(s);
        cairo_matrix_t at = m;
        at.x0 -= ix, at.y0 -= iy;
        cairo_set_matrix(sub, &at);
        set_gradient(sub, g);
        cairo_set_operator(sub, CAIRO_OPERATOR_SOURCE);
        cairo_paint(sub);
        cairo_destroy(sub);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return set_gradient(cr, g);
        }
        std::size_t bytes = std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(h);
        found->second = Image{s, ix - int(wx), iy - int(wy), bytes, draw_};
        bytes_ += bytes;
    }
    const Image& img = found->second;
    // The image is in device pixels: set it at the identity, then put the
    // item's matrix back for the stroke that may follow.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, img.surface, wx + img.dx, wy + img.dy);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_matrix(cr, &m);
}

}  // namespace render
