// Gradient fills as images: pixman paints a gradient pixel by pixel on its
// slowest path, an image source of the same pixels takes its fast one. The
// gradient of an item under a device matrix is painted once over the
// fill's device bounds and reused wherever the item lands at the same
// scale and the same fraction of a pixel, which is every button face of a
// panel. An image is made on a fill's second use (once, it costs more than
// it saves). Memory is capped; what does not fit is painted as a gradient.
#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

#include "stage/content.hpp"

namespace render {

class GradientImages {
public:
    static constexpr std::size_t kBudget = 4u << 20;
    // One image at most; larger fills are few.
    static constexpr std::size_t kLargest = 1u << 20;
    static constexpr std::uint64_t kForgetAfterDraws = 64;

    GradientImages() = default;
    ~GradientImages();
    GradientImages(const GradientImages&) = delete;
    GradientImages& operator=(const GradientImages&) = delete;

    // Makes `g` the context's source for filling the current path of `item`
    // at the context's matrix: an image of it when one fits, else the
    // gradient itself. The matrix is left as it was.
    void set_source(cairo_t* cr, const stage::DrawItem& item, const stage::Gradient& g);

    // A new draw: images not used in the last few draws may go when the
    // cap is reached, and those long unused go anyway.
    void begin_draw();
    std::size_t bytes() const { return bytes_; }
    std::size_t budget() const { return budget_; }
    // A new cap: images past it go at once.
    void set_budget(std::size_t bytes);
    void clear();

private:
    struct Image {
        cairo_surface_t* surface = nullptr;
        int dx = 0, dy = 0;  // its corner from the whole-pixel part of the matrix's offset
        std::size_t bytes = 0;
        std::uint64_t used = 0;
    };
    // The item, the matrix's linear part and the fractions of its offset.
    using Key = std::array<double, 7>;
    bool make_room(std::size_t bytes);

    std::map<Key, Image> images_;
    std::size_t bytes_ = 0, budget_ = kBudget;
    std::uint64_t draw_ = 0;
};

// Sets the gradient itself as the context's source, in user coordinates.
void set_gradient(cairo_t* cr, const stage::Gradient& g);

}  // namespace render
