#include "render/item_images.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace render {

namespace {

constexpr double kGradient = 0, kShape = 1;

}  // namespace

void set_gradient(cairo_t* cr, const stage::Gradient& g) {
    cairo_pattern_t* p = g.radial ? cairo_pattern_create_radial(g.x0, g.y0, 0, g.x0, g.y0, g.r)
                                  : cairo_pattern_create_linear(g.x0, g.y0, g.x1, g.y1);
    for (const auto& s : g.stops)
        cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r / 255.0, s.color.g / 255.0, s.color.b / 255.0,
                                          s.color.a / 255.0);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

ItemImages::~ItemImages() { clear(); }

std::size_t ItemImages::Hash::operator()(const Key& k) const {
    std::size_t h = 0;
    for (double v : k) h = (h ^ std::hash<double>{}(v)) * 0x100000001B3ull;
    return h;
}

void ItemImages::clear() {
    for (auto& [key, img] : images_)
        if (img.surface) cairo_surface_destroy(img.surface);
    images_.clear();
    bytes_ = 0;
}

void ItemImages::begin_draw() {
    // Now and then the items long out of use are forgotten, and their
    // images with them: scales and placements come and go with windows.
    // Uses counted at passing scales (a resize) are forgotten sooner.
    bool crowded = images_.size() > kMostCounted;
    if (++draw_ % kForgetAfterDraws != 0 && !crowded) return;
    for (auto it = images_.begin(); it != images_.end();) {
        if (draw_ - it->second.used >= kForgetAfterDraws ||
            (crowded && !it->second.surface && it->second.used + 1 < draw_)) {
            bytes_ -= it->second.bytes;
            if (it->second.surface) cairo_surface_destroy(it->second.surface);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

void ItemImages::set_budget(std::size_t bytes) {
    budget_ = bytes;
    if (bytes_ > budget_) clear();
}

// Drops images the last few draws did not use. Those still in use stay: when
// a screen needs more than the cap, the images that fit stay from one draw
// to the next and the rest is drawn directly, rather than each image
// pushing out the next one needed.
bool ItemImages::make_room(std::size_t bytes) {
    if (bytes_ + bytes <= budget_) return true;
    // A sweep that found nothing to drop finds nothing more until a new draw.
    if (full_in_draw_ == draw_) return false;
    for (auto& [key, img] : images_) {
        if (img.surface && draw_ - img.used > kStillInUse) {
            bytes_ -= img.bytes;
            cairo_surface_destroy(img.surface);
            img.surface = nullptr;
            img.bytes = 0;
        }
    }
    if (bytes_ + bytes > budget_) full_in_draw_ = draw_;
    return bytes_ + bytes <= budget_;
}

ItemImages::Image* ItemImages::find(double kind, const stage::DrawItem& item, const cairo_matrix_t& m, double wx,
                                    double wy) {
    Key key{kind, double(reinterpret_cast<std::uintptr_t>(&item)), m.xx, m.yx, m.xy, m.yy, m.x0 - wx, m.y0 - wy};
    Image& img = images_[key];
    if (img.used != draw_) {
        img.seen = img.seen || img.used != 0;
        img.uses = 0;
    }
    img.used = draw_;  // not dropped to make room for itself
    ++img.uses;
    return &img;
}

// An image whose every pixel is written before it is used: not cleared
// first, as cairo's own are.
static cairo_surface_t* unclear_image(int w, int h) {
    static cairo_user_data_key_t pixels_key;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    void* pixels = stride > 0 ? std::malloc(std::size_t(stride) * std::size_t(h)) : nullptr;
    if (!pixels) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                                             w, h, stride);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &pixels_key, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        std::free(pixels);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    return s;
}

// Copies a painted strip (one column, or one row) over the whole of `to`.
static void spread(cairo_surface_t* strip, cairo_surface_t* to, Strip way) {
    cairo_surface_flush(strip);
    cairo_surface_flush(to);
    const unsigned char* from = cairo_image_surface_get_data(strip);
    unsigned char* into = cairo_image_surface_get_data(to);
    const int w = cairo_image_surface_get_width(to), h = cairo_image_surface_get_height(to);
    const int from_stride = cairo_image_surface_get_stride(strip), stride = cairo_image_surface_get_stride(to);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(into + std::size_t(y) * std::size_t(stride));
        if (way == Strip::Column)
            std::fill_n(row, w,
                        *reinterpret_cast<const std::uint32_t*>(from + std::size_t(y) * std::size_t(from_stride)));
        else std::memcpy(row, from, std::size_t(w) * 4);
    }
    cairo_surface_mark_dirty(to);
}

// Paints an image over device bounds (x0, y0)-(x1, y1) at matrix `m`,
// with the settings of `like`.
cairo_surface_t* ItemImages::make(const cairo_matrix_t& m, double x0, double y0, double x1, double y1, Image& img,
                                  double wx, double wy, const std::function<void(cairo_t*)>& paint, cairo_t* like,
                                  Strip strip) {
    double w = std::ceil(x1) - std::floor(x0), h = std::ceil(y1) - std::floor(y0);
    if (!(w >= 1 && h >= 1) || w * h * 4 > double(kLargest)) {
        img.refused = true;
        return nullptr;
    }
    img.need = std::size_t(w * h * 4);
    if (!make_room(img.need)) return nullptr;
    int ix = int(std::floor(x0)), iy = int(std::floor(y0));
    cairo_surface_t* s = strip == Strip::None ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h))
                                              : unclear_image(int(w), int(h));
    // A strip is painted as the whole would be at its pixels (the same
    // matrix), then copied along: every pixel is what painting it gives.
    cairo_surface_t* painted = strip == Strip::None
                                   ? s
                                   : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, strip == Strip::Row ? int(w) : 1,
                                                                strip == Strip::Column ? int(h) : 1);
    cairo_t* sub = cairo_create(painted);
    cairo_set_fill_rule(sub, cairo_get_fill_rule(like));
    cairo_set_tolerance(sub, cairo_get_tolerance(like));
    cairo_set_antialias(sub, cairo_get_antialias(like));
    cairo_matrix_t at = m;
    at.x0 -= ix, at.y0 -= iy;
    cairo_set_matrix(sub, &at);
    paint(sub);
    cairo_destroy(sub);
    bool whole = true;
    if (painted != s) {
        whole = cairo_surface_status(painted) == CAIRO_STATUS_SUCCESS &&
                cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
        if (whole) spread(painted, s, strip);
        cairo_surface_destroy(painted);
    }
    if (!whole || cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    std::size_t bytes = std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(h);
    img.surface = s, img.dx = ix - int(wx), img.dy = iy - int(wy), img.w = int(w), img.h = int(h), img.bytes = bytes;
    bytes_ += bytes;
    return s;
}

// Which way a linear gradient runs on the device when it runs straight
// down or across there: its colour then depends on one coordinate only.
static Strip strip_of(const stage::Gradient& g, const cairo_matrix_t& m) {
    if (g.radial) return Strip::None;
    if (g.x0 == g.x1 && m.xy == 0 && m.yx == 0) return Strip::Column;
    if (g.y0 == g.y1 && m.xy == 0 && m.yx == 0) return Strip::Row;
    return Strip::None;
}

cairo_surface_t* ItemImages::gradient_image(cairo_t* cr, const stage::DrawItem& item, const stage::Gradient& g, int& x,
                                            int& y) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double wx = std::floor(m.x0), wy = std::floor(m.y0);
    if (!active_ || !(std::abs(wx) < 1e9 && std::abs(wy) < 1e9)) return nullptr;
    Image* img = find(kGradient, item, m, wx, wy);
    if (!img->surface) {
        // A gradient that runs straight down or across is painted along one
        // edge and copied, so its image costs less than filling with it
        // once. Others are made when a later draw uses them again: a fill
        // drawn once (a screen drawn ahead, a passing scale) costs more
        // through an image.
        Strip strip = strip_of(g, m);
        if ((strip == Strip::None && !img->seen) || img->refused || (img->need && !make_room(img->need)))
            return nullptr;
        // The path's bounds hold the fill, and cost nothing to read (the
        // fill's own are a scan conversion).
        cairo_identity_matrix(cr);
        double x0, y0, x1, y1;
        cairo_path_extents(cr, &x0, &y0, &x1, &y1);
        cairo_set_matrix(cr, &m);
        auto paint = [&](cairo_t* sub) {
            set_gradient(sub, g);
            cairo_set_operator(sub, CAIRO_OPERATOR_SOURCE);
            cairo_paint(sub);
        };
        if (!make(m, x0, y0, x1, y1, *img, wx, wy, paint, cr, strip)) return nullptr;
    }
    x = int(wx) + img->dx, y = int(wy) + img->dy;
    return img->surface;
}

void set_image_source(cairo_t* cr, cairo_surface_t* img, int x, int y) {
    // The image is in device pixels: set it at the identity, then put the
    // item's matrix back for the stroke that may follow.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, img, x, y);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_matrix(cr, &m);
}

bool ItemImages::draw_shape(cairo_t* cr, const stage::DrawItem& item, const Paint& paint,
                            const std::function<void()>& build) {
    if (!active_ || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double wx = std::floor(m.x0), wy = std::floor(m.y0);
    if (!std::isfinite(wx) || !std::isfinite(wy)) return false;
    Image* img = find(kShape, item, m, wx, wy);
    if (!img->surface) {
        if (img->uses < 2 || !img->seen || img->refused || (img->need && !make_room(img->need))) return false;
        if (build) build();
        // Where fill and stroke put ink, in device pixels, with a pixel to
        // spare for anti-aliasing.
        double x0, y0, x1, y1;
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
        if (item.paint.stroke && item.paint.stroke_width > 0) {
            cairo_save(cr);
            cairo_set_line_width(cr, item.paint.stroke_width);
            double s0, t0, s1, t1;
            cairo_stroke_extents(cr, &s0, &t0, &s1, &t1);
            cairo_restore(cr);
            x0 = std::min(x0, s0), y0 = std::min(y0, t0), x1 = std::max(x1, s1), y1 = std::max(y1, t1);
        }
        double dx[4] = {x0, x1, x0, x1}, dy[4] = {y0, y0, y1, y1};
        double lo_x = 1e300, lo_y = 1e300, hi_x = -1e300, hi_y = -1e300;
        for (int i = 0; i < 4; ++i) {
            cairo_user_to_device(cr, &dx[i], &dy[i]);
            lo_x = std::min(lo_x, dx[i]), hi_x = std::max(hi_x, dx[i]);
            lo_y = std::min(lo_y, dy[i]), hi_y = std::max(hi_y, dy[i]);
        }
        if (!make(m, lo_x - 1, lo_y - 1, hi_x + 1, hi_y + 1, *img, wx, wy, paint, cr)) return false;
    }
    blit(cr, *img, wx, wy);
    return true;
}

void ItemImages::blit(cairo_t* cr, const Image& img, double wx, double wy) {
    double x = wx + img.dx, y = wy + img.dy;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_set_source_surface(cr, img.surface, x, y);
    cairo_rectangle(cr, x, y, img.w, img.h);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace render
