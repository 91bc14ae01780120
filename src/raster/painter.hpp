// A painter of our own for builds without cairo (the headless driver built
// for node): the clip tree walked as the desktop painter walks it, each item
// scan-converted into the bitmap with anti-aliased edges. Hidden clips and
// all inside them are skipped.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/services.hpp"
#include "raster/glyphs.hpp"
#include "stage/clip.hpp"
#include "stage/content.hpp"

namespace raster {

class ScanPainter : public platform::Painter {
public:
    explicit ScanPainter(const stage::Pack& pack);
    ~ScanPainter() override;

    // Composites the clip over what the bitmap holds already.
    base::Result<> draw(const stage::Clip& clip, base::Bitmap& into, const stage::Matrix& to_bitmap) override;

private:
    struct Image;
    void clip(const stage::Clip& c, const stage::Matrix& m);
    void item(const stage::DrawItem& it, const stage::Matrix& m, int depth);
    void artwork(const stage::Symbol& s, int frame, const stage::Matrix& m, int depth);
    void shape(const stage::DrawItem& it, const stage::Matrix& m);
    void image(const stage::DrawItem& it, const stage::Matrix& m);
    const Image& image_of(const std::string& name);
    void note(const std::string& e) {
        if (error_.empty() && !e.empty()) error_ = e;
    }

    const stage::Pack& pack_;
    Glyphs glyphs_;
    std::map<std::string, std::unique_ptr<Image>> images_;
    base::Bitmap* into_ = nullptr;
    std::string error_;
};

}  // namespace raster
