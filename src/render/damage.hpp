// Which device pixels a redraw has to paint again: wherever a clip that
// shows now, or showed on the last frame, looks or sits differently, both
// where it was and where it is. Everything else on the target is as the
// last frame left it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/painter.hpp"
#include "stage/clip.hpp"

typedef struct _cairo cairo_t;

namespace render {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
};

class Damage {
public:
    // This frame's damage on a target of width x height, `root` mapped onto
    // it by `to_device`; remembers the frame for the next call. The whole
    // target after invalidate(), a new size or on the first call.
    std::vector<PixelRect> update(CairoPainter& painter, const stage::Clip& root, const stage::Matrix& to_device,
                                  int width, int height);
    void invalidate() { valid_ = false; }

    // Rectangles that touch or overlap are joined; past a handful, one
    // bounding rectangle is cheaper to clip to than many.
    static std::vector<PixelRect> merged(std::vector<PixelRect> rects);
    // Sets the context's clip to the rectangles (device space).
    static void clip_to(cairo_t* cr, const std::vector<PixelRect>& rects);

private:
    struct Seen {
        const stage::Symbol* symbol = nullptr;
        int frame = 0;
        const stage::Clip* parent = nullptr;
        std::size_t index = 0;  // among its parent's children: the order drawn
        PixelRect rect;
        bool operator==(const Seen&) const = default;
    };
    using Frame = std::unordered_map<const stage::Clip*, Seen>;

    Frame last_;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
};

}  // namespace render
