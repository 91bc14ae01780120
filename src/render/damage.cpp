#include "render/damage.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// A cached raster sits up to 1/16 pixel off its exact place, and edges are
// anti-aliased one pixel out.
constexpr double kMargin = 2;
constexpr std::size_t kMostRects = 8;

PixelRect united(const PixelRect& a, const PixelRect& b) {
    int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    int r = std::max(a.x + a.w, b.x + b.w), bt = std::max(a.y + a.h, b.y + b.h);
    return {l, t, r - l, bt - t};
}

bool touch(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

void Damage::gather(CairoPainter& painter, const stage::Clip& c, std::size_t index, const stage::Matrix& m,
                    Frame& out) {
    if (!c.visible()) return;
    stage::Matrix here = m * c.transform();
    CairoPainter::Ink ink = painter.own_ink(c);
    PixelRect px;
    if (!ink.bounds.empty()) {
        stage::Rect d = here.map(ink.bounds);
        double pad = ink.pad * std::max(std::hypot(here.a, here.b), std::hypot(here.c, here.d)) + kMargin;
        double l = std::max(std::floor(d.x - pad), 0.0), t = std::max(std::floor(d.y - pad), 0.0);
        double r = std::min(std::ceil(d.x + d.w + pad), double(width_));
        double b = std::min(std::ceil(d.y + d.h + pad), double(height_));
        if (r > l && b > t) px = {int(l), int(t), int(r - l), int(b - t)};
    }
    out[&c] = {&c.symbol(), c.current_frame(), c.parent(), index, px};
    std::size_t i = 0;
    for (const stage::Clip* k : c.children()) gather(painter, *k, i++, here, out);
}

std::vector<PixelRect> Damage::update(CairoPainter& painter, const stage::Clip& root, const stage::Matrix& to_device,
                                      int width, int height) {
    bool whole = !valid_ || width != width_ || height != height_;
    width_ = width, height_ = height;
    Frame now;
    now.reserve(last_.size());
    stage::Matrix outer = root.parent() ? to_device * root.parent()->to_stage() : to_device;
    gather(painter, root, 0, outer, now);
    std::vector<PixelRect> rects;
    if (whole) {
        rects.push_back({0, 0, width, height});
    } else {
        for (const auto& [c, was] : last_) {
            auto it = now.find(c);
            if ((it == now.end() || !(it->second == was)) && !was.rect.empty()) rects.push_back(was.rect);
        }
        for (const auto& [c, is] : now) {
            auto it = last_.find(c);
            if ((it == last_.end() || !(it->second == is)) && !is.rect.empty()) rects.push_back(is.rect);
        }
    }
    last_ = std::move(now);
    valid_ = true;
    return merged(std::move(rects));
}

std::vector<PixelRect> Damage::merged(std::vector<PixelRect> rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.empty(); }), rects.end());
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < rects.size() && !again; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (touch(rects[i], rects[j])) {
                    rects[i] = united(rects[i], rects[j]);
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    again = true;
                    break;
                }
    }
    if (rects.size() > kMostRects) {
        PixelRect all = rects.front();
        for (const auto& r : rects) all = united(all, r);
        rects.assign(1, all);
    }
    return rects;
}

void Damage::clip_to(cairo_t* cr, const std::vector<PixelRect>& rects) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (const auto& r : rects) cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_restore(cr);
    cairo_clip(cr);
}

}  // namespace render
