// Stroke outlines kept from one draw to the next, per item, device scale
// and fraction of a pixel: an item stroked there again (moved by whole
// pixels or not at all) reuses its outline instead of stroking its path
// again. Only what two draws in a row stroke alike is kept (a frame at a
// passing scale, as in a resize, keeps nothing), a few places per item;
// memory is capped, and what does not fit is stroked each time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "raster/outline.hpp"
#include "stage/content.hpp"
#include "stage/path.hpp"

namespace render {

class StrokeOutlines {
public:
    static constexpr std::size_t kBudget = 1u << 20;
    static constexpr std::uint64_t kForgetAfterDraws = 64;
    static constexpr std::uint64_t kStillInUse = 4;  // draws
    static constexpr int kPlaces = 2;                // kept per item

    // The outline of `item`'s stroke along `path` (its outline, in its own
    // coordinates) at `m`, in device pixels; valid until the next call.
    const raster::Outline& outline(const stage::DrawItem& item, const stage::Path& path, const stage::Matrix& m,
                                   double tolerance);

    // Whether the last outline() went past the drawing budget (and is
    // empty).
    bool refused() const { return refused_; }

    // Off: nothing is kept or remembered (drawing ahead, or a frame at a
    // passing scale).
    void set_active(bool on) { active_ = on; }
    bool active() const { return active_; }
    void begin_draw();
    std::size_t bytes() const { return bytes_; }  // the kept outlines'
    std::size_t budget() const { return budget_; }
    // A new cap: outlines past it go at once.
    void set_budget(std::size_t bytes);
    void clear();

private:
    // The path, the matrix's linear part, the fractions of its offset, the
    // width and the tolerance.
    using Key = std::array<double, 9>;
    struct Kept {
        Key key{};
        // The outline's points in single precision, which holds points on
        // the 1/256 grid exactly this side of 65536 pixels: half the room.
        std::vector<std::array<float, 2>> points;
        std::vector<std::uint32_t> ends;
        double wx = 0, wy = 0;  // the whole-pixel offset it was stroked at
        std::size_t bytes() const { return points.capacity() * sizeof(points[0]) + ends.capacity() * sizeof(ends[0]); }
    };
    // Where an item was stroked, told by its key's hash; its outline once
    // kept. Small: most items are remembered without one.
    struct Place {
        std::uint64_t hash = 0;
        std::uint64_t used = 0;  // the last draw that used it; 0: none
        std::unique_ptr<Kept> kept;
    };
    using Places = std::array<Place, kPlaces>;

    const raster::Outline& unpacked(const Kept& k, double wx, double wy);
    bool keep(Place& p, const Key& key, double wx, double wy);
    bool make_room(std::size_t bytes);
    void drop(Place& p);

    std::unordered_map<const stage::DrawItem*, Places> items_;
    raster::Outline scratch_;  // the outline given out
    std::size_t bytes_ = 0, budget_ = kBudget;
    std::uint64_t draw_ = 1;
    std::uint64_t full_in_draw_ = 0;  // the draw whose sweep found no room
    bool active_ = true;
    bool refused_ = false;
};

}  // namespace render
