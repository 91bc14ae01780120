// A painter of our own for builds without cairo (the headless driver built
// for node): a backend of the draw walk, each shape, glyph run and picture
// drawn through the raster core into the bitmap, as the cairo painter's
// own fills and strokes are.
#pragma once

#include <memory>

#include "stage/content.hpp"
#include "stage/painter.hpp"

namespace scan {

class ScanPainter : public stage::Painter {
public:
    explicit ScanPainter(const stage::Pack& pack);
    ~ScanPainter() override;

    // Composites the clip over what the bitmap holds already.
    base::Result<> draw(const stage::Clip& clip, base::Bitmap& into, const stage::Matrix& to_bitmap) override;
    base::Result<> draw_overlay(base::Bitmap& into, const stage::Overlay& overlay) override;

private:
    struct Backend;
    std::unique_ptr<Backend> backend_;
};

}  // namespace scan
