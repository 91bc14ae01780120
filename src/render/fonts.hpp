// The pack's own font files, opened with FreeType and handed to cairo; no
// system font lookup. Text items are laid out once and kept.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.hpp"
#include "stage/content.hpp"
#include "stage/loader.hpp"

namespace render {

class Fonts {
public:
    explicit Fonts(const stage::Pack& pack);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Draws a text item in its own coordinates with the context's matrix.
    base::Result<> draw(cairo_t* cr, const stage::DrawItem& item);

private:
    struct Face {
        cairo_font_face_t* face = nullptr;
        std::string error;
    };
    struct Layout {
        cairo_font_face_t* face = nullptr;
        std::vector<cairo_glyph_t> glyphs;  // every line, placed in item coordinates
        std::string error;
    };

    const Face& face(const std::string& family);
    Layout lay_out(const stage::DrawItem& item);

    const stage::Pack& pack_;
    cairo_font_options_t* options_;
    std::map<std::string, Face> faces_;  // by file path
    std::unordered_map<const stage::DrawItem*, Layout> layouts_;
};

}  // namespace render

namespace render {

// Whether FreeType opens the file as a scalable font with a Unicode map:
// empty, or why not. For the loader, so a pack whose font is no font is
// refused at start rather than failing every picture with text.
std::string check_font_file(const std::filesystem::path& file);
stage::FileChecks pack_file_checks();

}  // namespace render
