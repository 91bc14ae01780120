// Solid colour composited over at coverage spans onto a cairo image:
// straight into its pixels (premultiplied, as pixman rounds it; no
// per-operation set-up) where that draws what cairo would - an ARGB32 or
// RGB24 image at a whole-pixel offset, clipped (if at all) to whole-pixel
// rectangles - and else through cairo as a mask of the spans, which its
// clip and format then apply to as to any drawing.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "raster/outline.hpp"
#include "stage/content.hpp"

namespace render {

using raster::PixelBox;
using raster::Span;

class SpanTarget {
public:
    // Whether `cr` draws over onto an image now; false leaves it closed.
    bool open(cairo_t* cr);
    bool is_open() const { return surface_ != nullptr; }
    bool direct() const { return data_ != nullptr; }
    void close() { surface_ = nullptr, data_ = nullptr; }
    // Where drawing may land, in device pixels: the clip's bounds within
    // the image.
    const PixelBox& bounds() const { return bounds_; }
    // Whether drawing within device box (x0, y0)-(x1, y1) may land.
    bool reaches(double x0, double y0, double x1, double y1) const;
    // Composites `colour` over the pixels of `spans` (in device pixels,
    // within bounds(), in rows from the top) on the context opened.
    void fill(const std::vector<Span>& spans, const stage::Color& colour);
    // The same with the pixels of an ARGB32 image whose corner is at
    // device pixel (x, y), its edges padded out (a gradient's image).
    void fill(const std::vector<Span>& spans, cairo_surface_t* image, int x, int y);

    // The same with the context's source, through cairo.
    void fill_with_source(const std::vector<Span>& spans);

private:
    struct Source {
        stage::Color colour;
        cairo_surface_t* image;  // or the colour
        int x, y;
        bool current;  // the context's source instead
    };
    void write(const std::vector<Span>& spans, const stage::Color& colour);
    void mask(const std::vector<Span>& spans, const Source& source);
    // Calls put(span, x0, x1) for each span's part in each clip rectangle,
    // then marks what it wrote dirty.
    template <class Put>
    void clipped(const std::vector<Span>& spans, const Put& put);

    cairo_t* cr_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    unsigned char* data_ = nullptr;  // null: drawn through cairo
    std::vector<unsigned char> mask_;
    int stride_ = 0, ox_ = 0, oy_ = 0;
    std::vector<PixelBox> rects_;  // the clip, apart
    PixelBox bounds_;
};

}  // namespace render
