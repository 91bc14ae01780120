/*
 * Opens font files through FreeType, wraps each as a cairo font face, and uses the faces to
 * measure lines and draw text that is already placed. Faces are kept by path and glyph runs by
 * item address, failures included, so a font that could not be opened reports the same error again
 * without another try. Measuring and glyph lookup both go through a short-lived scaled font with
 * hinting off. The file check at the end shares the FreeType library but not the face cache.
 */
#include "render/fonts.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H


namespace render {

namespace {

// One FreeType library for the process: cairo may keep a face (and so the
// library) alive in its own caches past any painter.
FT_Library freetype() {
    // Started once, on the first call. If that fails the null is kept too, so callers test for it
    // before opening a face.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Only the key's address matters: cairo uses it to tell this user data from others.
const cairo_user_data_key_t kFaceKey{};

void done_face(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

Fonts::Fonts() : options_(cairo_font_options_create()) {
    // Unhinted metrics: the same line breaks and widths at every scale.
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
}

Fonts::~Fonts() {
    // This gives up our reference only. Cairo may hold others, and done_face closes the FreeType
    // face when the last one goes.
    for (auto& [path, f] : faces_)
        if (f.face) cairo_font_face_destroy(f.face);
    cairo_font_options_destroy(options_);
}

// The reference stays good while other fonts are added, because std::map does not move its entries
// and none are erased before the destructor.
const Fonts::Face& Fonts::face(const std::filesystem::path& file) {
    std::string key = file.string();
    auto found = faces_.find(key);
    if (found != faces_.end()) return found->second;

    Face f;
    FT_Face ft = nullptr;
    if (!freetype() || FT_New_Face(freetype(), key.c_str(), 0, &ft) != 0) {
        f.error = "font " + key + ": cannot be read";
    } else {
        f.face = cairo_ft_font_face_create_for_ft_face(ft, 0);
        // Ties the FreeType face's life to the cairo face that reads from it. If the callback
        // cannot be attached, nobody else would close `ft`, so both are released here, the cairo
        // face first because it refers to the other.
        if (cairo_font_face_set_user_data(f.face, &kFaceKey, ft, done_face) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(f.face);
            FT_Done_Face(ft);
            f.face = nullptr;
            f.error = "font " + key + ": out of memory";
        }
    }
    return faces_.emplace(key, std::move(f)).first->second;
}

cairo_scaled_font_t* Fonts::sized(const std::filesystem::path& font, double size, std::string& error) {
    const Face& f = face(font);
    if (!f.face) {
        error = f.error;
        return nullptr;
    }
    cairo_matrix_t font_m, ctm;
    // The size sits in the font matrix and the context matrix is the identity, so measures come
    // out in the item's own units, whatever scale it is drawn at later.
    cairo_matrix_init_scale(&font_m, size, size);
    cairo_matrix_init_identity(&ctm);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(f.face, &font_m, &ctm, options_);
    if (cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(sf);
        error = "font " + font.string() + ": cannot be sized";
        return nullptr;
    }
    return sf;
}

base::Result<stage::FontExtents> Fonts::extents(const std::filesystem::path& font, double size) {
    std::string error;
    cairo_scaled_font_t* sf = sized(font, size, error);
    if (!sf) return base::fail(error);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(sf, &fe);
    cairo_scaled_font_destroy(sf);
    return stage::FontExtents{fe.ascent, fe.descent};
}

base::Result<double> Fonts::advance(const std::filesystem::path& font, double size, const std::string& line) {
    std::string error;
    cairo_scaled_font_t* sf = sized(font, size, error);
    if (!sf) return base::fail(error);
    cairo_glyph_t* glyphs = nullptr;
    int n = 0;
    if (cairo_scaled_font_text_to_glyphs(sf, 0, 0, line.data(), int(line.size()), &glyphs, &n, nullptr, nullptr,
                                         nullptr) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(sf);
        return base::fail("text \"" + line + "\": not valid UTF-8");
    }
    cairo_text_extents_t te;
    cairo_scaled_font_glyph_extents(sf, glyphs, n, &te);
    cairo_glyph_free(glyphs);
    cairo_scaled_font_destroy(sf);
    // How far the pen moves over the whole line, not the width of the ink, so trailing spaces
    // count.
    return te.x_advance;
}

Fonts::Glyphs Fonts::glyphs(const stage::DrawItem& item, const stage::PlacedText& text) {
    Glyphs out;
    cairo_scaled_font_t* sf = sized(text.font, item.size, out.error);
    if (!sf) return out;
    // Found in the cache, since sized() has just looked it up. The pointer is borrowed: `faces_`
    // holds the reference for as long as this object lives.
    out.face = face(text.font).face;
    for (const auto& line : text.lines) {
        cairo_glyph_t* glyphs = nullptr;
        int n = 0;
        if (cairo_scaled_font_text_to_glyphs(sf, 0, line.baseline, line.text.data(), int(line.text.size()), &glyphs, &n,
                                             nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
            out.error = "text \"" + line.text + "\": not valid UTF-8";
            // A line that fails is left out and the others are still placed; if several fail, the
            // last error is the one kept.
            continue;
        }
        for (int g = 0; g < n; ++g) {
            // The run was made from x 0 with the baseline already in y, so only x is shifted: with
            // line.x 40, a glyph at 7.5 lands at 47.5.
            glyphs[g].x += line.x;
            out.glyphs.push_back(glyphs[g]);
        }
        cairo_glyph_free(glyphs);
    }
    cairo_scaled_font_destroy(sf);
    return out;
}

base::Result<> Fonts::draw(cairo_t* cr, const stage::DrawItem& item, const stage::PlacedText& text) {
    // Looked up by the item's address alone, so the item must stay where it is, with the same
    // text, font and placing, between draws. The colour is read afresh each time.
    auto it = placed_.find(&item);
    if (it == placed_.end()) it = placed_.emplace(&item, glyphs(item, text)).first;
    const Glyphs& l = it->second;
    if (l.face && !l.glyphs.empty()) {
        cairo_set_font_face(cr, l.face);
        cairo_set_font_size(cr, item.size);
        cairo_set_font_options(cr, options_);
        const auto& c = item.color;
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        cairo_show_glyphs(cr, l.glyphs.data(), int(l.glyphs.size()));
    }
    // Reported after drawing, so the lines that did work are on the target even when this fails,
    // and again on each later draw.
    if (!l.error.empty()) return base::fail(l.error);
    return base::done();
}

}  // namespace render

namespace render {

namespace {

// FreeType's own error texts, by the table its header defines for this.
const char* freetype_error(FT_Error e) {
    // FreeType's error header is included inside this declaration: its entries expand to {code,
    // text} pairs, and the end macro adds {0, nullptr} and closes the list. Undefining the include
    // guard lets the header expand here even if it was read before.
    static const struct {
        int code;
        const char* text;
    } texts[] =
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
#include FT_ERRORS_H
        for (auto& t : texts) if (t.text && t.code == e) return t.text;
    return "unknown error";
}

}  // namespace

std::string check_font_file(const std::filesystem::path& file) {
    if (!freetype()) return "FreeType could not start";
    FT_Face ft = nullptr;
    if (FT_Error e = FT_New_Face(freetype(), file.c_str(), 0, &ft); e != 0) {
        return std::string("FreeType: ") + freetype_error(e);
    }
    std::string why;
    // The reason is kept rather than returned at once, because the face has to be closed below on
    // each of these outcomes.
    if (!FT_IS_SCALABLE(ft) || ft->num_glyphs < 1) why = "FreeType: not a scalable font with glyphs";
    else if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0) why = "FreeType: no Unicode character map";
    FT_Done_Face(ft);
    return why;
}

stage::FileChecks pack_file_checks() {
    stage::FileChecks checks;
    checks.font = check_font_file;
    return checks;
}

}  // namespace render
