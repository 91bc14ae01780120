#include "render/stroke_outlines.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "raster/stroker.hpp"

namespace render {

namespace {

constexpr double kExact = 65536;  // floats hold 1/256ths exactly below this

template <typename Key>
std::uint64_t hash_of(const Key& key) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (double v : key) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return h | 1;  // never 0, which no place has
}

}  // namespace

void StrokeOutlines::clear() {
    items_.clear();
    bytes_ = 0;
}

void StrokeOutlines::set_budget(std::size_t bytes) {
    budget_ = bytes;
    if (bytes_ > budget_) clear();
}

void StrokeOutlines::drop(Place& p) {
    if (!p.kept) return;
    bytes_ -= p.kept->bytes();
    p.kept.reset();
}

void StrokeOutlines::begin_draw() {
    // Now and then the items long out of sight are forgotten: screens and
    // window sizes come and go.
    if (++draw_ % kForgetAfterDraws != 0) return;
    for (auto it = items_.begin(); it != items_.end();) {
        bool any = false;
        for (Place& p : it->second) {
            if (p.used && draw_ - p.used >= kForgetAfterDraws) {
                drop(p);
                p = Place{};
            }
            any = any || p.used;
        }
        it = any ? std::next(it) : items_.erase(it);
    }
}

// Drops the outlines the last few draws did not use; those in use stay, so
// that when a screen needs more than the cap the ones that fit stay kept.
bool StrokeOutlines::make_room(std::size_t bytes) {
    if (bytes_ + bytes <= budget_) return true;
    if (full_in_draw_ == draw_) return false;
    for (auto& [item, places] : items_)
        for (Place& p : places)
            if (p.kept && draw_ - p.used > kStillInUse) drop(p);
    if (bytes_ + bytes > budget_) full_in_draw_ = draw_;
    return bytes_ + bytes <= budget_;
}

const raster::Outline& StrokeOutlines::unpacked(const Kept& k, double wx, double wy) {
    // Moved by whole pixels, if at all: points on the 1/256 grid stay on it.
    double dx = wx - k.wx, dy = wy - k.wy;
    scratch_.points.resize(k.points.size());
    for (std::size_t i = 0; i < k.points.size(); ++i) scratch_.points[i] = {k.points[i][0] + dx, k.points[i][1] + dy};
    scratch_.ends = k.ends;
    return scratch_;
}

// Keeps the outline just stroked (in the scratch) in `p`, unless a point
// lies too far out to be kept exactly or there is no room.
bool StrokeOutlines::keep(Place& p, const Key& key, double wx, double wy) {
    for (const auto& q : scratch_.points)
        if (!(std::abs(q.x) < kExact && std::abs(q.y) < kExact)) return false;
    std::size_t need = scratch_.points.size() * sizeof(Kept{}.points[0]) + scratch_.ends.size() * sizeof(std::uint32_t);
    if (!make_room(need)) return false;
    auto k = std::make_unique<Kept>();
    k->key = key;
    k->points.resize(scratch_.points.size());
    for (std::size_t i = 0; i < scratch_.points.size(); ++i)
        k->points[i] = {float(scratch_.points[i].x), float(scratch_.points[i].y)};
    k->ends = scratch_.ends;
    k->wx = wx, k->wy = wy;
    bytes_ += k->bytes();
    p.kept = std::move(k);
    return true;
}

const raster::Outline& StrokeOutlines::outline(const stage::DrawItem& item, const stage::Path& path,
                                               const stage::Matrix& m, double tolerance) {
    double wx = std::floor(m.tx), wy = std::floor(m.ty);
    if (!active_ || !std::isfinite(wx) || !std::isfinite(wy)) {
        refused_ = !raster::stroke_outline(path, item.paint.stroke_width, m, tolerance, scratch_);
        return scratch_;
    }
    Key key{double(reinterpret_cast<std::uintptr_t>(&path)),
            m.a,
            m.b,
            m.c,
            m.d,
            m.tx - wx,
            m.ty - wy,
            item.paint.stroke_width,
            tolerance};
    std::uint64_t h = hash_of(key);
    Places& places = items_[&item];
    Place* p = nullptr;
    for (Place& q : places)
        if (q.used && q.hash == h && (!q.kept || q.kept->key == key)) p = &q;
    if (!p) {
        // The place least lately used makes way.
        p = &places[0];
        for (Place& q : places)
            if (q.used < p->used) p = &q;
        drop(*p);
        p->hash = h;
        p->used = 0;
    }
    std::uint64_t last = p->used;
    p->used = draw_;  // not dropped to make room for itself
    refused_ = false;
    if (p->kept) return unpacked(*p->kept, wx, wy);
    refused_ = !raster::stroke_outline(path, item.paint.stroke_width, m, tolerance, scratch_);
    if (refused_) return scratch_;
    // Kept when stroked alike in the draw before (or earlier in this one).
    if (last != 0 && last + 1 >= draw_) keep(*p, key, wx, wy);
    return scratch_;
}

}  // namespace render
