// Draws a live clip tree on a Canvas2D: a backend of the draw walk that
// sends one flat list of records per draw (an item id and its matrix; clip,
// unclip and ring records for overlays). Each item is defined once on the
// JS side, with its path commands, paint, placed lines or picture; JS only
// replays them.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "stage/clip.hpp"
#include "stage/content.hpp"
#include "stage/draw_walk.hpp"
#include "stage/pointers.hpp"
#include "stage/letterbox.hpp"
#include "stage/painter.hpp"

namespace platform::web {

class CanvasPainter : public stage::Painter, private stage::DrawBackend {
public:
    explicit CanvasPainter(const stage::Pack& pack) : pack_(pack), walk_(pack) {}

    // Composites the clip over what the bitmap holds already.
    base::Result<> draw(const stage::Clip& clip, base::Bitmap& into, const stage::Matrix& to_bitmap) override;

    // The whole screen: black bars round `screen` (canvas pixels), the
    // stage's colour in it, the tree on top, then the overlays.
    base::Result<> draw_screen(const stage::Clip& root, const stage::Letterbox& fit, const stage::Rect& screen,
                               const std::vector<stage::Overlay>& overlays = {});

    // Over the screen drawn last: `c` at `to_window` (stage to canvas
    // pixels), inside the loupe's card, with its caption if any.
    base::Result<> draw_card(const stage::Clip& c, const stage::Matrix& to_window, const stage::LoupeCard& card,
                             const stage::DrawItem* caption = nullptr, const stage::Matrix& caption_to_window = {});

    base::Result<> draw_overlay(base::Bitmap& into, const stage::Overlay& overlay) override;

    // The list of the last draw: kRecord numbers a record.
    const std::vector<double>& list() const { return list_; }

private:
    base::Result<> shape(const stage::DrawItem& item, const stage::Path& outline, const stage::Matrix& m) override;
    base::Result<> text(const stage::DrawItem& item, const stage::PlacedText& text, const stage::Matrix& m) override;
    base::Result<> image(const stage::DrawItem& item, const std::filesystem::path& file,
                         const stage::Matrix& m) override;
    base::Result<stage::FontExtents> extents(const std::filesystem::path& font, double size) override;
    base::Result<double> advance(const std::filesystem::path& font, double size, const std::string& line) override;
    void clip_to(const stage::Rect& device) override;
    void unclip() override;
    void ring(const stage::Rect& device, double width, const stage::Color& colour) override;

    void place(int id, const stage::Matrix& m);
    base::Result<> collect(const stage::Clip& clip, const stage::Matrix& to_device);
    // The list replayed over the bitmap.
    base::Result<> replay(base::Bitmap& into);

    const stage::Pack& pack_;
    stage::DrawWalk walk_;
    std::unordered_map<const stage::DrawItem*, int> ids_;
    std::unordered_map<const stage::DrawItem*, std::string> refused_;
    std::vector<double> list_;
    int next_id_ = 1;
};

}  // namespace platform::web
