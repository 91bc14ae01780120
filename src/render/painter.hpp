// Draws a live clip tree with cairo: into a platform bitmap (screen
// snapshots, saved pictures) or onto any cairo context at any scale (the
// desktop window). Hidden clips and all inside them are skipped.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/services.hpp"
#include "stage/clip.hpp"
#include "stage/content.hpp"

typedef struct _cairo cairo_t;

namespace render {

class CairoPainter : public platform::Painter {
public:
    explicit CairoPainter(const stage::Pack& pack);
    ~CairoPainter() override;
    CairoPainter(const CairoPainter&) = delete;
    CairoPainter& operator=(const CairoPainter&) = delete;

    // Composites the clip over what the bitmap holds already.
    platform::Result<> draw(const stage::Stage& stage, const stage::Clip& clip, platform::Bitmap& into,
                     const stage::Matrix& to_bitmap) override;

    // `to_device` maps stage coordinates into the context's device space.
    // The context's target, clip region and operator stay the caller's.
    platform::Result<> draw_to(cairo_t* cr, const stage::Clip& clip, const stage::Matrix& to_device);

    // Static artwork (`use` items) drawn once per symbol frame and scale and
    // reused; on by default.
    void set_raster_cache(bool on);

    // The raster cache's cap follows the area drawn into: the rasters of a
    // screen grow with the square of the scale.
    void set_device_size(int width, int height);
    struct CacheStats {
        std::size_t bytes = 0, budget = 0, rasters = 0;
        std::size_t signatures = 0;  // clips whose last look is remembered
    };
    CacheStats cache_stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
