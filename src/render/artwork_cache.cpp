/*
 * Keeps rendered artwork in a map and blits it at whole device pixels, so it is drawn again only
 * when no raster matches its owner, variant, scale and snapped pixel fraction. A miss makes room,
 * renders into a new surface and stores it. The map, the use order and the byte count change
 * together, except that a raster still being drawn is so far only counted in bytes.
 */
#include "render/artwork_cache.hpp"

#include <cmath>

#include "render/matrix_guard.hpp"

namespace render {

ArtworkCache::~ArtworkCache() { clear(); }

void ArtworkCache::clear() {
    for (auto& [k, e] : entries_)
        if (e.surface) cairo_surface_destroy(e.surface);
    entries_.clear();
    order_.clear();
    bytes_ = 0;
}

void ArtworkCache::drop(std::map<Key, Entry>::iterator it) {
    if (it->second.surface) cairo_surface_destroy(it->second.surface);
    bytes_ -= it->second.bytes;
    order_.erase(it->second.use);
    entries_.erase(it);
}

bool ArtworkCache::make_room(std::size_t size) {
    while (!order_.empty() && bytes_ + size > budget_) {
        auto oldest = entries_.find(order_.back());
        // Rasters nearer the front were used at least as recently, so once the oldest carries the
        // current draw number none of the others may go either.
        if (drawing_ && oldest->second.draw == draw_) return false;
        drop(oldest);
    }
    // The order can run empty with too little room left, because rasters still being drawn are
    // counted but not listed.
    return bytes_ + size <= budget_;
}

void ArtworkCache::set_budget(std::size_t bytes) {
    budget_ = bytes;
    while (!order_.empty() && bytes_ > budget_) drop(entries_.find(order_.back()));
}

void ArtworkCache::forget(const void* owner) {
    // This key sorts before all of the owner's keys, since stored scales are positive and offsets
    // never negative. Stepping the iterator before the drop keeps it valid.
    auto it = entries_.lower_bound(Key{owner, 0, -1e300, -1e300, -1 << 30, -1 << 30});
    while (it != entries_.end() && std::get<0>(it->first) == owner) drop(it++);
}

// Whether a device rectangle misses the context's clip entirely.
static bool unseen(cairo_t* cr, double x, double y, int w, int h) {
    MatrixGuard keep(cr);
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return x + w <= x1 || y + h <= y1 || x >= x2 || y >= y2;
}

std::optional<base::Result<>> ArtworkCache::draw(cairo_t* cr, const void* owner, std::uint64_t variant,
                                                 const stage::Rect& local, double pad, const DrawFn& fn) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return std::nullopt;
    if (local.empty()) return base::done();
    // Device-pixel size, checked before anything is allocated.
    double dw = local.w * m.xx + 2 * pad + 2, dh = local.h * m.yy + 2 * pad + 2;
    if (dw > kMaxSide || dh > kMaxSide || dw * dh * 4 > double(budget_)) return std::nullopt;

    double ix = std::floor(m.x0), iy = std::floor(m.y0);
    // An x0 of 10.3 gives ix 10 and fx 2, so it is placed at 10.25. A fraction of 0.95 rounds to
    // 8; ox is then 1, which still lands on the right pixel.
    int fx = int(std::lround((m.x0 - ix) * 8)), fy = int(std::lround((m.y0 - iy) * 8));
    Key key{owner, variant, m.xx, m.yy, fx, fy};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (!making_) return std::nullopt;
        Entry e;
        double ox = fx / 8.0, oy = fy / 8.0;
        e.left = int(std::floor(local.x * m.xx + ox - pad)) - 1;
        e.top = int(std::floor(local.y * m.yy + oy - pad)) - 1;
        // The left edge lies up to two pixels before the padded ink, so 3 extra columns still
        // leave a spare one on the right.
        int w = int(std::ceil(local.w * m.xx + 2 * pad)) + 3;
        int h = int(std::ceil(local.h * m.yy + 2 * pad)) + 3;
        std::size_t size = std::size_t(w) * std::size_t(h) * 4;
        // A raster this draw would not show is not worth pushing out another.
        if (seen_only_ && bytes_ + size > budget_ && unseen(cr, ix + e.left, iy + e.top, w, h)) return std::nullopt;
        // What cannot be freed is held by rasters this draw uses, or being
        // drawn around this one.
        if (!make_room(size)) return std::nullopt;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return std::nullopt;
        }
        // Counted before drawing, so that rasters made inside it see it.
        bytes_ += size;
        cairo_t* sub = cairo_create(s);
        cairo_set_fill_rule(sub, cairo_get_fill_rule(cr));
        cairo_set_tolerance(sub, cairo_get_tolerance(cr));
        cairo_matrix_t at{m.xx, 0, 0, m.yy, ox - e.left, oy - e.top};
        cairo_set_matrix(sub, &at);
        // This may re-enter draw for nested artwork; the raster is listed only afterwards, so
        // nested calls cannot drop it.
        e.drawn = fn(sub);
        cairo_destroy(sub);
        cairo_surface_flush(s);
        e.surface = s;
        e.bytes = size;
        e.draw = draw_;
        order_.push_front(key);
        e.use = order_.begin();
        it = entries_.emplace(key, e).first;
    } else {
        it->second.draw = draw_;
        if (it->second.use != order_.begin()) order_.splice(order_.begin(), order_, it->second.use);
    }
    const Entry& e = it->second;
    {
        MatrixGuard keep(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, e.surface, ix + e.left, iy + e.top);
        cairo_paint(cr);
    }
    // A failed result is stored as well, so later hits blit the same raster and report the same
    // failure.
    return e.drawn;
}

}  // namespace render
