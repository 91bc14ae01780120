/*
 * Finds the device pixels to redraw by surveying the clips and comparing each with its record from
 * the previous update. A clip that appeared, vanished or changed contributes the area it covered
 * before and the area it covers now, and areas that meet are joined into a short list. Each update
 * replaces the record, so a change is reported once.
 */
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
    // Shared edges count: {0,0,10,10} and {10,0,5,10} touch and become {0,0,15,10}.
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

std::vector<PixelRect> Damage::update(CairoPainter& painter, const stage::Clip& root, const stage::Matrix& to_device,
                                      int width, int height) {
    bool whole = !valid_ || width != width_ || height != height_;
    width_ = width, height_ = height;
    Frame now;
    now.reserve(last_.size());
    // Each clip the draw walks, where its own items put ink.
    painter.survey_ink(root, to_device, [&](const CairoPainter::ClipInk& c) {
        const stage::Matrix& m = c.to_device;
        PixelRect px;
        if (!c.ink.bounds.empty()) {
            stage::Rect d = m.map(c.ink.bounds);
            // The ink's pad is in the clip's own units, so the larger axis scale converts it: a
            // pad of 1 under scales 2 and 3 gives 3 + 2 = 5 pixels.
            double pad = c.ink.pad * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)) + kMargin;
            double l = std::max(std::floor(d.x - pad), 0.0), t = std::max(std::floor(d.y - pad), 0.0);
            double r = std::min(std::ceil(d.x + d.w + pad), double(width_));
            double b = std::min(std::ceil(d.y + d.h + pad), double(height_));
            if (r > l && b > t) px = {int(l), int(t), int(r - l), int(b - t)};
        }
        // Clips with no ink on the target are recorded too, with an empty rectangle, so that a
        // later move into view shows up as a change.
        now[&c.clip] = {&c.clip.symbol(), c.clip.current_frame(), c.clip.parent(), c.index, px};
    });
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
    // A joined rectangle can reach ones already passed over, so the search restarts after each
    // join. It ends because every join removes one rectangle.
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
    // The path is not part of the saved state, so it survives the restore in device pixels.
    // Clipping must come after, or the restore would undo it. An empty list clips everything away.
    cairo_restore(cr);
    cairo_clip(cr);
}

}  // namespace render
