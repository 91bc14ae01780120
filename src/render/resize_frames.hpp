// While a window is being resized each frame comes at a new scale, and at a
// new scale every raster is drawn anew. Those frames show instead the stage
// drawn at the last settled scale (its rasters reused), stretched to the new
// one; the exact drawing follows once the size stays put.
#pragma once

#include <cstdint>

#include "base/result.hpp"
#include "render/painter.hpp"
#include "stage/clip.hpp"

typedef struct _cairo_surface cairo_surface_t;

namespace render {

class ResizeFrames {
public:
    ResizeFrames() = default;
    ~ResizeFrames();
    ResizeFrames(const ResizeFrames&) = delete;
    ResizeFrames& operator=(const ResizeFrames&) = delete;

    // Draws `root` into cr at `scale`, the stage's origin at (x, y) in
    // device pixels: exactly, or while `resizing` stretched from the last
    // exact scale. `shown` is the stage rectangle the screen shows (what a
    // stretched frame holds). `revision` tells whether the stage changed
    // since the last frame; if not, its held drawing serves.
    base::Result<> draw(cairo_t* cr, CairoPainter& painter, const stage::Clip& root, const stage::Rect& shown, double x,
                        double y, double scale, bool resizing, std::uint64_t revision);

    // Whether the last frame was a stretched one, to be drawn exactly soon.
    bool stretched() const { return stretched_; }
    // Whether the last frame was the exact one at a new scale, drawn with
    // no rasters made: those the next draws need are to be made ahead
    // (CairoPainter::prepare_shown).
    bool settled_anew() const { return anew_; }

private:
    double settled_ = 0;               // scale of the last exact drawing
    cairo_surface_t* held_ = nullptr;  // the stage at that scale, while resizing
    bool stretched_ = false;
    bool anew_ = false;
    bool held_valid_ = false;
    std::uint64_t held_revision_ = 0;
};

}  // namespace render
