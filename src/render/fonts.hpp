// The pack's own font files, opened with FreeType and handed to cairo; no
// system font lookup. Text items are laid out by the draw walk with their
// measures, and their glyphs kept.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/result.hpp"
#include "stage/content.hpp"
#include "stage/draw_walk.hpp"
#include "stage/loader.hpp"

namespace render {

class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // What the walk lays text out with: unhinted, so the same at every scale.
    base::Result<stage::FontExtents> extents(const std::filesystem::path& font, double size);
    base::Result<double> advance(const std::filesystem::path& font, double size, const std::string& line);
    // Draws a text item's placed lines in its own coordinates with the
    // context's matrix; the glyphs are looked up once and kept.
    base::Result<> draw(cairo_t* cr, const stage::DrawItem& item, const stage::PlacedText& text);

private:
    struct Face {
        cairo_font_face_t* face = nullptr;
        std::string error;
    };
    struct Glyphs {
        cairo_font_face_t* face = nullptr;
        std::vector<cairo_glyph_t> glyphs;  // every line, placed in item coordinates
        std::string error;
    };

    const Face& face(const std::filesystem::path& file);
    // Null with `error` set when the face cannot be sized; the caller destroys it.
    cairo_scaled_font_t* sized(const std::filesystem::path& font, double size, std::string& error);
    Glyphs glyphs(const stage::DrawItem& item, const stage::PlacedText& text);

    cairo_font_options_t* options_;
    std::map<std::string, Face> faces_;  // by file path
    std::unordered_map<const stage::DrawItem*, Glyphs> placed_;
};

}  // namespace render

namespace render {

// Whether FreeType opens the file as a scalable font with a Unicode map:
// empty, or why not. For the loader, so a pack whose font is no font is
// refused at start rather than failing every picture with text.
std::string check_font_file(const std::filesystem::path& file);
stage::FileChecks pack_file_checks();

}  // namespace render
