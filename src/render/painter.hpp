// Draws a live clip tree with cairo: into a platform bitmap (screen
// snapshots, saved pictures) or onto any cairo context at any scale (the
// desktop window). Hidden clips and all inside them are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "stage/clip.hpp"
#include "stage/content.hpp"
#include "stage/draw_walk.hpp"
#include "stage/painter.hpp"

typedef struct _cairo cairo_t;

namespace render {

class CairoPainter : public stage::Painter {
public:
    explicit CairoPainter(const stage::Pack& pack);
    ~CairoPainter() override;
    CairoPainter(const CairoPainter&) = delete;
    CairoPainter& operator=(const CairoPainter&) = delete;

    // Composites the clip over what the bitmap holds already.
    base::Result<> draw(const stage::Clip& clip, base::Bitmap& into, const stage::Matrix& to_bitmap) override;
    base::Result<> draw_picture(const stage::Clip& clip, base::Bitmap& into, const stage::Matrix& to_bitmap) override;

    // `to_device` maps stage coordinates into the context's device space.
    // The context's target, clip region and operator stay the caller's.
    base::Result<> draw_to(cairo_t* cr, const stage::Clip& clip, const stage::Matrix& to_device);

    base::Result<> draw_overlay(base::Bitmap& into, const stage::Overlay& overlay) override;
    // Drawn over what draw_to() left (a loupe, a focus ring), device pixels.
    base::Result<> draw_overlay(cairo_t* cr, const stage::Overlay& overlay);

    // Static artwork (`use` items) drawn once per symbol frame and scale and
    // reused; on by default.
    void set_raster_cache(bool on);
    // Off: draws reuse the rasters they find but make none (what is missing
    // is drawn directly), for a one-off frame at a scale that may not stay,
    // where making them would cost more than drawing.
    void set_new_rasters(bool on);

    // The raster cache's cap follows the area drawn into: the rasters of a
    // screen grow with the square of the scale.
    void set_device_size(int width, int height);
    struct CacheStats {
        std::size_t bytes = 0, budget = 0, rasters = 0;
        std::size_t signatures = 0;   // clips whose last look is remembered
        std::size_t image_bytes = 0;  // gradient fills and repeated shapes kept as images
    };
    CacheStats cache_stats() const;

    // Where a clip's own items (not its children) may put ink, in its own
    // coordinates, and how far strokes and text reach past that.
    struct Ink {
        stage::Rect bounds;
        double pad = 0;
    };
    // Each clip a draw of `root` at `to_device` walks, as the walk leaves
    // it: its place among its parent's children, its coordinates to the
    // device, and its own ink.
    struct ClipInk {
        const stage::Clip& clip;
        std::size_t index;
        const stage::Matrix& to_device;
        Ink ink;
    };
    void survey_ink(const stage::Clip& root, const stage::Matrix& to_device,
                    const std::function<void(const ClipInk&)>& each);

    // Draws ahead, into the raster cache, what frame `frame` of `root` will
    // show as far as the pack tells it (each clip on its first frame), at
    // the placement `to_device` gives it; the live tree is not touched.
    // Works for about `budget_ms` a call and goes on where it stopped;
    // true once all is prepared. A new frame or placement starts afresh.
    bool prepare(const stage::Clip& root, int frame, const stage::Matrix& to_device, double budget_ms);

    // The same for what `root` shows now, as it stands at `revision` (the
    // stage's; a new one plans afresh): the rasters its next draw at
    // `to_device` would make, made ahead (after a new scale, when none is).
    bool prepare_shown(const stage::Clip& root, const stage::Matrix& to_device, std::uint64_t revision,
                       double budget_ms);

private:
    // Runs `body` on a context drawing into the bitmap.
    base::Result<> on_bitmap(base::Bitmap& into, const std::function<base::Result<>(cairo_t*)>& body);
    base::Result<> draw_guarded(cairo_t* cr, const stage::Clip& clip, const stage::Matrix& to_device);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
