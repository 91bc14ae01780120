// Images of items at a device scale, reused wherever an item lands at the
// same scale and the same fraction of a pixel:
// - gradients: pixman paints a gradient pixel by pixel on its slowest
//   path, an image source of the same pixels takes its fast one; the
//   gradient is painted once over the fill's device bounds when a later
//   draw uses the fill again (once, an image costs more than it saves);
// - whole shapes drawn more than once in a draw, draw after draw (every
//   button face of a panel): fill and stroke drawn once into an image,
//   then one blit each, which looks the same since compositing over is
//   associative.
// Memory is capped; what does not fit is drawn as it is.
#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "stage/content.hpp"

namespace render {

// How an image may be painted: whole, or one column (one row) of it
// copied along, for what changes down (across) and not the other way.
enum class Strip { None, Column, Row };

class ItemImages {
public:
    static constexpr std::size_t kBudget = 4u << 20;
    // One image at most; larger fills are few.
    static constexpr std::size_t kLargest = 1u << 20;
    static constexpr std::uint64_t kForgetAfterDraws = 64;
    static constexpr std::uint64_t kStillInUse = 4;     // draws
    static constexpr std::size_t kMostCounted = 16384;  // items whose uses are counted

    ItemImages() = default;
    ~ItemImages();
    ItemImages(const ItemImages&) = delete;
    ItemImages& operator=(const ItemImages&) = delete;

    // An image of `g` for filling the current path of `item` at the
    // context's matrix when one fits, and its corner in device pixels; null
    // when the gradient itself is to be the source. The matrix is left as
    // it was.
    cairo_surface_t* gradient_image(cairo_t* cr, const stage::DrawItem& item, const stage::Gradient& g, int& x, int& y);

    // Draws shape `item`, whose outline is the context's current path,
    // from an image when it is drawn more than once a draw at the
    // context's matrix, in this draw and an earlier one (a one-off frame,
    // a screen's first or one at a passing scale, is drawn as it is);
    // `paint` draws it into a context at the same matrix (its current
    // path empty). False when the caller must draw it.
    using Paint = std::function<void(cairo_t*)>;
    // `build` makes the outline the context's current path when it is not
    // yet (needed only to make the image).
    bool draw_shape(cairo_t* cr, const stage::DrawItem& item, const Paint& paint,
                    const std::function<void()>& build = {});

    // Off: items are drawn as they are and not counted (drawing ahead,
    // which a screen's first frame would otherwise pay for).
    void set_active(bool on) { active_ = on; }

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
        int w = 0, h = 0;
        std::size_t bytes = 0;
        std::size_t need = 0;    // its size, once its bounds are known
        std::uint64_t used = 0;  // the last draw that used it
        int uses = 0;            // in that draw
        bool seen = false;       // used in an earlier draw
        bool refused = false;    // larger than an image may be
    };
    // What (a gradient, a shape), the item, the matrix's linear part and
    // the fractions of its offset.
    using Key = std::array<double, 8>;
    struct Hash {
        std::size_t operator()(const Key& k) const;
    };
    Image* find(double kind, const stage::DrawItem& item, const cairo_matrix_t& m, double wx, double wy);
    bool make_room(std::size_t bytes);
    cairo_surface_t* make(const cairo_matrix_t& m, double x0, double y0, double x1, double y1, Image& img, double wx,
                          double wy, const std::function<void(cairo_t*)>& paint, cairo_t* like,
                          Strip strip = Strip::None);
    void blit(cairo_t* cr, const Image& img, double wx, double wy);

    std::unordered_map<Key, Image, Hash> images_;
    std::size_t bytes_ = 0, budget_ = kBudget;
    std::uint64_t draw_ = 1;          // 0: never used
    std::uint64_t full_in_draw_ = 0;  // the draw whose sweep found no room
    bool active_ = true;
};

// Sets the gradient itself as the context's source, in user coordinates.
void set_gradient(cairo_t* cr, const stage::Gradient& g);
// Sets a gradient's image from gradient_image() as the context's source.
void set_image_source(cairo_t* cr, cairo_surface_t* image, int x, int y);

}  // namespace render
