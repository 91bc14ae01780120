// A painter of our own for builds without cairo (the headless driver built
// for node): a backend of the draw walk, each shape, glyph run and picture
// scan-converted into the bitmap with anti-aliased edges.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "raster/fill.hpp"
#include "raster/glyphs.hpp"
#include "stage/clip.hpp"
#include "stage/content.hpp"
#include "stage/draw_walk.hpp"
#include "stage/painter.hpp"

namespace raster {

class ScanPainter : public stage::Painter, private stage::DrawBackend {
public:
    explicit ScanPainter(const stage::Pack& pack);
    ~ScanPainter() override;

    // Composites the clip over what the bitmap holds already.
    base::Result<> draw(const stage::Clip& clip, base::Bitmap& into, const stage::Matrix& to_bitmap) override;

    // Drawn over what draw() left (a loupe, a focus ring), bitmap pixels.
    base::Result<> draw_overlay(base::Bitmap& into, const stage::Overlay& overlay);

private:
    struct Image;
    base::Result<> shape(const stage::DrawItem& item, const stage::Path& outline, const stage::Matrix& m) override;
    base::Result<> text(const stage::DrawItem& item, const stage::PlacedText& text, const stage::Matrix& m) override;
    base::Result<> image(const stage::DrawItem& item, const std::filesystem::path& file,
                         const stage::Matrix& m) override;
    base::Result<stage::FontExtents> extents(const std::filesystem::path& font, double size) override;
    base::Result<double> advance(const std::filesystem::path& font, double size, const std::string& line) override;
    void clip_to(const stage::Rect& device) override;
    void unclip() override;
    void ring(const stage::Rect& device, double width, const stage::Color& colour) override;
    const Image& image_of(const std::filesystem::path& file);

    stage::DrawWalk walk_;
    Glyphs glyphs_;
    std::map<std::string, std::unique_ptr<Image>> images_;
    base::Bitmap* into_ = nullptr;
    std::vector<Window> windows_{Window{}};  // clip_to() narrows, unclip() widens again
};

}  // namespace raster
