// Draws a live clip tree on a Canvas2D: this side walks the tree and sends
// one list of (item, matrix) pairs per draw; the JS side keeps each item's
// Path2D, paint and text layout from its first use. Hidden clips and all
// inside them are skipped, as in the hit test.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/letterbox.hpp"
#include "platform/services.hpp"
#include "stage/clip.hpp"
#include "stage/content.hpp"

namespace platform::web {


class CanvasPainter : public Painter {
public:
    explicit CanvasPainter(const stage::Pack& pack) : pack_(pack) {}

    // Composites the clip over what the bitmap holds already.
    base::Result<> draw(const stage::Clip& clip, base::Bitmap& into, const stage::Matrix& to_bitmap) override;

    // The whole screen: black bars, the stage's colour, the tree on top.
    base::Result<> draw_screen(const stage::Clip& root, const base::Letterbox& fit);

    // Over the screen drawn last: `c` at `to_window` (stage to canvas
    // pixels), inside a white card `card` (canvas pixels) with round corners.
    base::Result<> draw_card(const stage::Clip& c, const stage::Matrix& to_window, const stage::Rect& card,
                             double radius, double edge);

    // The list of the last draw: 7 numbers an item (id, then the matrix).
    const std::vector<double>& list() const { return list_; }

private:
    void clip(const stage::Clip& c, const stage::Matrix& outer);
    void item(const stage::DrawItem& it, const stage::Matrix& m, int depth);
    void artwork(const stage::Symbol& s, int frame, const stage::Matrix& m, int depth);
    int define(const stage::DrawItem& it);  // -1 when it cannot be drawn
    void collect(const stage::Clip& clip, const stage::Matrix& outer);
    void note(const std::string& e) {
        if (error_.empty()) error_ = e;
    }

    const stage::Pack& pack_;
    std::unordered_map<const stage::DrawItem*, int> ids_;
    std::unordered_map<const stage::DrawItem*, std::string> refused_;
    std::vector<double> list_;
    std::string error_;
};

}  // namespace platform::web
