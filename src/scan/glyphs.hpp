// The pack's fonts read with stb_truetype: the measures the draw walk lays
// text out with (no kerning, as on the desktop), and each placed glyph's
// outline, kept per font, size and character.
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

namespace scan {

class Glyphs {
public:
    Glyphs();
    ~Glyphs();
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;

    // What the walk lays text out with.
    base::Result<stage::FontExtents> extents(const std::filesystem::path& font, double size);
    base::Result<double> advance(const std::filesystem::path& font, double size, const std::string& line);
    // A glyph's outline about its origin, filled by the non-zero rule.
    struct Glyph {
        stage::Point origin;  // in the item's coordinates
        const stage::Path* path;
    };
    // The glyphs of a text item's placed lines; kept per item.
    const base::Result<std::vector<Glyph>>& glyphs(const stage::DrawItem& item, const stage::PlacedText& text);

private:
    struct Font;
    base::Result<Font*> font(const std::filesystem::path& file);
    base::Result<std::vector<Glyph>> lay_out(const stage::DrawItem& item, const stage::PlacedText& text);
    const stage::Path& shape(Font& font, int codepoint, double size);

    std::map<std::string, std::unique_ptr<Font>> fonts_;  // by file
    std::unordered_map<const stage::DrawItem*, base::Result<std::vector<Glyph>>> layouts_;
};

}  // namespace scan
