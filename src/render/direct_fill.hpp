// Solid fills and strokes drawn by our own scan converter straight into the target's
// pixels, where that draws what cairo would (see span_fill.hpp); the
// target is checked once until it may have changed.
#pragma once

#include <cairo.h>

#include <utility>
#include <vector>

#include "raster/coverage.hpp"
#include "raster/outline.hpp"
#include "render/span_fill.hpp"
#include "render/stroke_outlines.hpp"
#include "stage/content.hpp"
#include "stage/path.hpp"

namespace render {

class DirectFill {
public:
    // Fills `path` at the context's matrix, tolerance and fill rule with
    // `colour`; false when cairo must draw it.
    bool fill(cairo_t* cr, const stage::Path& path, const stage::Color& colour);
    // Fills `path` as fill() does with an image's pixels (see
    // SpanTarget::fill).
    bool fill(cairo_t* cr, const stage::Path& path, cairo_surface_t* image, int x, int y);
    // Fills `path` as fill() does with the context's source.
    bool fill_with_source(cairo_t* cr, const stage::Path& path);
    // Strokes `path` `width` wide (user space) as cairo_stroke would with
    // our settings; false when cairo must draw it.
    bool stroke(cairo_t* cr, const stage::Path& path, double width, const stage::Color& colour);
    // The same for shape `item`'s stroke along `path`, its outline kept in
    // `kept` for the draws to come.
    bool stroke(cairo_t* cr, const stage::DrawItem& item, const stage::Path& path, StrokeOutlines& kept);
    // The context drawn into, or its clip, may have changed.
    void retarget() { checked_ = nullptr; }
    // Whether a fill or stroke since the last call went past the drawing
    // budget (raster/budget.hpp) and drew nothing.
    bool take_refused() { return std::exchange(refused_, false); }

private:
    bool usable(cairo_t* cr);
    bool cover(cairo_t* cr, const stage::Path& path);
    bool spans(const raster::Outline& outline, raster::FillRule rule, const std::vector<double>* overlaps = nullptr);
    void trim();  // lets go of what a very large fill made
    // Strokes with the outline kept in `kept` for `item`, if given.
    bool stroke_with(cairo_t* cr, const stage::Path& path, double width, const stage::Color& colour,
                     const stage::DrawItem* item, StrokeOutlines* kept);

    cairo_t* checked_ = nullptr;  // the context `target_` was opened for
    bool refused_ = false;
    SpanTarget target_;
    raster::Outline outline_;
    raster::Coverage coverage_;
    std::vector<Span> spans_;
    std::vector<double> overlaps_;  // rows where the stroke overlaps itself
};

}  // namespace render
