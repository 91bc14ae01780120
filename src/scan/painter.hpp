// A painter of our own for builds without cairo (the headless driver built
// for node): a backend of the draw walk, each shape, glyph run and picture
// drawn through the raster core into the bitmap, as the cairo painter's
// own fills and strokes are.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "raster/coverage.hpp"
#include "raster/outline.hpp"
#include "scan/glyphs.hpp"
#include "stage/clip.hpp"
#include "stage/content.hpp"
#include "stage/draw_walk.hpp"
#include "stage/painter.hpp"

namespace scan {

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
    const Image& image_of(const std::string& name);
    base::Result<> within(base::Bitmap& into, const std::function<base::Result<>()>& body);
    // The spans of outline_ by `rule` within the clip; false past the
    // drawing budget.
    bool cover(raster::FillRule rule, const std::vector<double>* overlaps = nullptr);

    const stage::Pack& pack_;
    stage::DrawWalk walk_;
    Glyphs glyphs_;
    std::map<std::string, std::unique_ptr<Image>> images_;
    base::Bitmap* into_ = nullptr;
    std::vector<raster::PixelBox> windows_;  // the bitmap's box, narrowed by clip_to()
    raster::Outline outline_;
    raster::Coverage coverage_;
    std::vector<raster::Span> spans_;
    std::vector<double> overlaps_;
};

}  // namespace scan
