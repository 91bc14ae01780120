// Solid colour composited over (premultiplied, as pixman rounds it) straight
// into a cairo image's pixels at coverage spans: no per-operation set-up.
// Taken only where it draws what cairo would: operator over onto an
// ARGB32 or RGB24 image at whole-pixel offsets, clipped (if at all) to
// whole-pixel rectangles.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "render/coverage.hpp"
#include "stage/content.hpp"

namespace render {

class SpanTarget {
public:
    // Whether `cr` draws onto such a target now; false leaves it closed.
    bool open(cairo_t* cr);
    bool is_open() const { return surface_ != nullptr; }
    void close() { surface_ = nullptr; }
    // Where drawing may land, in device pixels: the clip's bounds within
    // the image.
    const PixelBox& bounds() const { return bounds_; }
    // Composites `colour` over the pixels of `spans` (in device pixels, within bounds()).
    void fill(const std::vector<Span>& spans, const stage::Color& colour);

private:
    cairo_surface_t* surface_ = nullptr;
    unsigned char* data_ = nullptr;
    int stride_ = 0, ox_ = 0, oy_ = 0;
    std::vector<PixelBox> rects_;  // the clip, apart
    PixelBox bounds_;
};

// The premultiplied pixel cairo makes of a colour.
std::uint32_t premultiplied(const stage::Color& c);

}  // namespace render
