// The page's fonts: a CSS family list matched through fontconfig, the
// pack's own families by their files, sans-serif when nothing matches.
// Metrics are unhinted, so a page lays out the same at every scale.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace htmlview {

// Family name to font file, as in the content pack.
using PackFonts = std::map<std::string, std::filesystem::path>;

struct Font {
    cairo_scaled_font_t* scaled = nullptr;
    int size = 0, ascent = 0, descent = 0, height = 0, x_height = 0;
    bool underline = false, overline = false, line_through = false;
    ~Font();
};

class FontBook {
public:
    explicit FontBook(PackFonts pack);
    ~FontBook();
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;

    // A family the page brings (@font-face), from the font file's bytes;
    // false when FreeType cannot read them. It stands for every weight and slant.
    bool add(const std::string& family, std::string bytes);

    // `families` is a CSS list ("Foo", Bar, sans-serif); weight 100-900.
    std::unique_ptr<Font> open(const std::string& families, int size, int weight, bool italic);

private:
    cairo_font_face_t* face(const std::string& family, int weight, bool italic);

    PackFonts pack_;
    cairo_font_options_t* options_;
    std::map<std::string, cairo_font_face_t*> faces_;  // by family, weight and slant
    std::map<std::string, cairo_font_face_t*> page_;   // the page's own, by lower-case family
};

}  // namespace htmlview
