// Rasters of artwork that looks the same from one redraw to the next (a
// symbol's frame drawn by a `use` item; a clip subtree whose frames and
// visibility have not changed), kept per owner, variant and device scale
// so that each is one image blit. Only axis-aligned placements are cached;
// a placement is snapped to 1/8 device pixel. Memory is capped, rasters
// made while another is being drawn included: past the cap the rasters
// used longest ago go first, and what still does not fit is drawn directly.
// Within one draw, rasters that draw has already used are never dropped for
// later ones: when a screen needs more than the cap, the rasters that fit
// stay from one draw to the next and the rest is drawn directly, rather than
// each raster pushing out the next one needed.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "base/result.hpp"
#include "stage/content.hpp"

namespace render {

class ArtworkCache {
public:
    // At a stage-sized window the busiest screen's rasters take under 6 MB;
    // a long session must stay under 100 MB in all.
    static constexpr std::size_t kBudget = 24u << 20;

    // Draws the artwork in its own coordinates.
    using DrawFn = std::function<base::Result<>(cairo_t*)>;

    explicit ArtworkCache(std::size_t budget = kBudget) : budget_(budget) {}
    ~ArtworkCache();
    ArtworkCache(const ArtworkCache&) = delete;
    ArtworkCache& operator=(const ArtworkCache&) = delete;

    // Draws the artwork through the cache when the context's matrix allows
    // it, giving how the raster's drawing went; nothing when the caller must
    // draw it directly. `local` is the artwork's bounds in its own
    // coordinates, `pad` how far ink may reach beyond them. `owner` and
    // `variant` name the artwork (a symbol and its frame; a clip and the
    // signature of its subtree).
    std::optional<base::Result<>> draw(cairo_t* cr, const void* owner, std::uint64_t variant, const stage::Rect& local,
                                       double pad, const DrawFn& fn);
    // Drops every raster of that owner.
    void forget(const void* owner);

    std::size_t bytes() const { return bytes_; }
    std::size_t budget() const { return budget_; }
    // A new cap; rasters past it go at once, least recently drawn first.
    void set_budget(std::size_t bytes);
    std::size_t entries() const { return entries_.size(); }
    void clear();
    // Brackets one draw of a whole picture (see above); work between draws
    // (rasters made ahead) brackets itself with `fresh` false, so that it
    // never drops what the last draw used either.
    // In a fresh draw, a missing raster that lies wholly outside the
    // target's clip is not made when the cache is full: it would show
    // nothing, and making it would push out rasters a damaged area needs.
    void begin_draw(bool fresh = true) { draw_ += fresh ? 1 : 0, drawing_ = true, seen_only_ = fresh; }
    void end_draw() { drawing_ = false, seen_only_ = false; }
    // Off: a missing raster is not made, and the caller draws directly.
    void set_making(bool on) { making_ = on; }
    bool making() const { return making_; }

private:
    using Key = std::tuple<const void*, std::uint64_t, double, double, int, int>;
    struct Entry {
        cairo_surface_t* surface = nullptr;  // null: nothing to draw
        int left = 0, top = 0;               // device offset from the snapped origin
        base::Result<> drawn;
        std::size_t bytes = 0;
        std::list<Key>::iterator use;  // place in the use order
        std::uint64_t draw = 0;        // the last draw that used it
    };
    // A whole backdrop at 4x is 3416 pixels wide; the budget still bounds it.
    static constexpr int kMaxSide = 8192;

    void drop(std::map<Key, Entry>::iterator it);
    // Drops rasters used longest ago until `size` more bytes fit; false if
    // they cannot without dropping one the current draw uses.
    bool make_room(std::size_t size);

    std::map<Key, Entry> entries_;
    std::list<Key> order_;  // most recently drawn first
    std::size_t bytes_ = 0;
    std::size_t budget_;
    std::uint64_t draw_ = 0;
    bool drawing_ = false;
    bool seen_only_ = false;
    bool making_ = true;
};

}  // namespace render
