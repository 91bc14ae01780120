// Rasters of static artwork (a symbol's frame drawn by a `use` item), kept
// per symbol frame and device scale so that icons repeated on every redraw
// are one image blit each. Only axis-aligned placements are cached; a
// placement is snapped to 1/8 device pixel.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "stage/content.hpp"

namespace render {

class ArtworkCache {
public:
    // Draws the artwork in its own coordinates; returns an error or "".
    using DrawFn = std::function<std::string(cairo_t*)>;

    ArtworkCache() = default;
    ~ArtworkCache();
    ArtworkCache(const ArtworkCache&) = delete;
    ArtworkCache& operator=(const ArtworkCache&) = delete;

    // Draws the artwork through the cache when the context's matrix allows
    // it; false when the caller must draw it directly. `local` is the
    // artwork's bounds in its own coordinates, `pad` how far ink may reach
    // beyond them. `error` gets what went wrong when the raster was made.
    bool draw(cairo_t* cr, const stage::Symbol& symbol, int frame, const stage::Rect& local,
              double pad, const DrawFn& fn, std::string& error);

    std::size_t bytes() const { return bytes_; }
    std::size_t entries() const { return entries_.size(); }
    void clear();

private:
    using Key = std::tuple<const stage::Symbol*, int, double, double, int, int>;
    struct Entry {
        cairo_surface_t* surface = nullptr;  // null: nothing to draw
        int left = 0, top = 0;               // device offset from the snapped origin
        std::string error;
    };
    static constexpr std::size_t kBudget = 48u << 20;
    static constexpr int kMaxSide = 1024;

    std::map<Key, Entry> entries_;
    std::size_t bytes_ = 0;
};

}  // namespace render
