/*
 * Turns a CSS family list into a scaled cairo font with whole-pixel metrics. FontBook::open tries
 * each family through face, which looks among the page's own fonts, then in its cache, the pack's
 * files and fontconfig, and falls back to sans-serif. The book holds one reference to each face it
 * stores, and cairo's reference counts let a Font outlive the book. Fonts added by a page carry
 * their file bytes with them, because FreeType goes on reading from that memory.
 */
#include "platform/desktop/htmlview/fonts.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cctype>
#include <cmath>
#include <vector>

namespace htmlview {

namespace {

// Splits at commas, strips spaces and quotes from both ends and drops empty names: "Foo Bar",
// serif gives Foo Bar and serif.
std::vector<std::string> split_families(const std::string& list) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        std::size_t a = 0, b = cur.size();
        while (a < b && (cur[a] == ' ' || cur[a] == '"' || cur[a] == '\'')) ++a;
        while (b > a && (cur[b - 1] == ' ' || cur[b - 1] == '"' || cur[b - 1] == '\'')) --b;
        if (b > a) out.push_back(cur.substr(a, b - a));
        cur.clear();
    };
    for (char c : list) {
        if (c == ',') flush();
        else cur += c;
    }
    flush();
    return out;
}

bool generic(const std::string& f) {
    for (const char* g : {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"})
        if (strcasecmp(f.c_str(), g) == 0) return true;
    return false;
}

// Cairo reports failure through an error object and not a null pointer, so the status is checked
// and callers get null instead.
cairo_font_face_t* face_for(FcPattern* p) {
    cairo_font_face_t* f = cairo_ft_font_face_create_for_pattern(p);
    if (cairo_font_face_status(f) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(f);
        return nullptr;
    }
    return f;
}

}  // namespace

Font::~Font() {
    if (scaled) cairo_scaled_font_destroy(scaled);
}

FontBook::FontBook(PackFonts pack) : pack_(std::move(pack)), options_(cairo_font_options_create()) {
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
}

namespace {

struct PageFont {
    // FT_New_Memory_Face does not copy its input, so this must stay unchanged in place until the
    // face is done.
    std::string bytes;  // FreeType reads the face from here
    FT_Face face = nullptr;
};

// Cairo calls this when the last reference to the font face goes. The FreeType face is closed
// first because it still points into the bytes.
void drop_page_font(void* data) {
    auto* pf = static_cast<PageFont*>(data);
    FT_Done_Face(pf->face);
    delete pf;
}

// Cairo compares the key by address, so its contents do not matter.
const cairo_user_data_key_t kPageFont{};

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool FontBook::add(const std::string& family, std::string bytes) {
    if (family.empty() || bytes.empty()) return false;
    // One library for the process: faces cached by cairo may outlive any book.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    if (!lib) return false;
    auto* pf = new PageFont{std::move(bytes)};
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(pf->bytes.data()),
                           FT_Long(pf->bytes.size()), 0, &pf->face) != 0) {
        delete pf;
        return false;
    }
    cairo_font_face_t* f = cairo_ft_font_face_create_for_ft_face(pf->face, 0);
    // Once the user data is attached, cairo owns pf and frees it through drop_page_font. Until
    // then each failure path must free it by hand, the cairo face before the FreeType face it
    // uses.
    if (cairo_font_face_status(f) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(f, &kPageFont, pf, drop_page_font) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(f);
        FT_Done_Face(pf->face);
        delete pf;
        return false;
    }
    // A second font under the same name replaces the first. Only the book's reference is dropped,
    // so scaled fonts already made from the old face stay valid.
    auto& slot = page_[lower(family)];
    if (slot) cairo_font_face_destroy(slot);
    slot = f;
    return true;
}

FontBook::~FontBook() {
    for (auto& [key, f] : faces_)
        if (f) cairo_font_face_destroy(f);
    for (auto& [key, f] : page_) cairo_font_face_destroy(f);
    cairo_font_options_destroy(options_);
}

// The returned face is borrowed from the book; callers must not destroy it. Null means the family
// was not found and the next one should be tried.
cairo_font_face_t* FontBook::face(const std::string& family, int weight, bool italic) {
    std::string key = family + "/" + std::to_string(weight) + (italic ? "i" : "");
    if (auto own = page_.find(lower(family)); own != page_.end()) return own->second;
    auto found = faces_.find(key);
    if (found != faces_.end()) return found->second;

    cairo_font_face_t* f = nullptr;
    for (auto& [name, file] : pack_) {
        if (strcasecmp(name.c_str(), family.c_str()) != 0) continue;
        FcPattern* p = FcPatternCreate();
        FcPatternAddString(p, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
        FcPatternAddInteger(p, FC_INDEX, 0);
        f = face_for(p);
        FcPatternDestroy(p);
        break;
    }
    if (!f) {
        FcPattern* p = FcPatternCreate();
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        // Fontconfig has its own weight scale, so the CSS weight is converted before matching.
        FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult res = FcResultNoMatch;
        FcPattern* m = FcFontMatch(nullptr, p, &res);
        FcPatternDestroy(p);
        if (m) {
            // fontconfig always offers something: take it only for the
            // family asked for, so the list's next family gets its turn.
            FcChar8* got = nullptr;
            // A generic name resolves to a real family with another name, so comparing names would
            // wrongly reject it.
            bool same = generic(family) ||
                        (FcPatternGetString(m, FC_FAMILY, 0, &got) == FcResultMatch && got &&
                         strcasecmp(reinterpret_cast<const char*>(got), family.c_str()) == 0);
            if (same) f = face_for(m);
            FcPatternDestroy(m);
        }
    }
    // Misses are stored as null too, which saves asking fontconfig again for the same family,
    // weight and slant.
    faces_[key] = f;
    return f;
}

std::unique_ptr<Font> FontBook::open(const std::string& families, int size, int weight, bool italic) {
    cairo_font_face_t* f = nullptr;
    for (auto& family : split_families(families))
        if ((f = face(family, weight, italic))) break;
    if (!f) f = face("sans-serif", weight, italic);
    if (!f) return nullptr;

    auto font = std::make_unique<Font>();
    font->size = size;
    cairo_matrix_t m, ctm;
    cairo_matrix_init_scale(&m, size, size);
    cairo_matrix_init_identity(&ctm);
    font->scaled = cairo_scaled_font_create(f, &m, &ctm, options_);
    // The early return leaks nothing: Font's destructor releases the scaled font even in an error
    // state.
    if (cairo_scaled_font_status(font->scaled) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(font->scaled, &fe);
    font->ascent = int(std::ceil(fe.ascent));
    font->descent = int(std::ceil(fe.descent));
    // Rounding each part up can exceed the rounded line height. Ascent 14.1, descent 3.2 and
    // height 17.3 give 15 + 4 = 19 against 18, so 19 is used.
    font->height = std::max(int(std::ceil(fe.height)), font->ascent + font->descent);
    cairo_text_extents_t te;
    cairo_scaled_font_text_extents(font->scaled, "x", &te);
    // Cairo's y axis points down, so the top of the x has a negative bearing: -8.3 becomes 9.
    font->x_height = int(std::ceil(-te.y_bearing));
    return font;
}

}  // namespace htmlview
