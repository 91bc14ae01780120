// The pack's fonts read with stb_truetype: the measures the draw walk lays
// text out with (no kerning, as on the desktop), and each placed glyph's
// outline as a path in the item's coordinates.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.hpp"
#include "stage/content.hpp"
#include "stage/draw_walk.hpp"

namespace raster {

class Glyphs {
public:
    Glyphs();
    ~Glyphs();
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;

    // What the walk lays text out with.
    base::Result<stage::FontExtents> extents(const std::filesystem::path& font, double size);
    base::Result<double> advance(const std::filesystem::path& font, double size, const std::string& line);
    // The outlines of a text item's placed lines, filled by the non-zero
    // rule; kept per item.
    const base::Result<stage::Path>& outline(const stage::DrawItem& item, const stage::PlacedText& text);

private:
    struct Font;
    base::Result<Font*> font(const std::filesystem::path& file);
    base::Result<stage::Path> lay_out(const stage::DrawItem& item, const stage::PlacedText& text);

    std::map<std::string, std::unique_ptr<Font>> fonts_;  // by file
    std::unordered_map<const stage::DrawItem*, base::Result<stage::Path>> layouts_;
};

}  // namespace raster
