// The pack's fonts read with stb_truetype: text items laid out as cairo
// lays them out on the desktop (lines centred as a block, each line's band
// from ascent to descent centred in its line box, no kerning), each glyph's
// outline as a path in the item's coordinates.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.hpp"
#include "stage/content.hpp"

namespace raster {

class Glyphs {
public:
    explicit Glyphs(const stage::Pack& pack);
    ~Glyphs();
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;

    // The outlines of a text item's glyphs, filled by the non-zero rule.
    const base::Result<stage::Path>& outline(const stage::DrawItem& item);

private:
    struct Font;
    Font* font(const std::string& family, std::string& error);
    base::Result<stage::Path> lay_out(const stage::DrawItem& item);

    const stage::Pack& pack_;
    std::map<std::string, std::unique_ptr<Font>> fonts_;  // by file
    std::unordered_map<const stage::DrawItem*, base::Result<stage::Path>> layouts_;
};

}  // namespace raster
