#include "render/fonts.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "stage/text_layout.hpp"

namespace render {

namespace {

// One FreeType library for the process: cairo may keep a face (and so the
// library) alive in its own caches past any painter.
FT_Library freetype() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

const cairo_user_data_key_t kFaceKey{};

void done_face(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

Fonts::Fonts(const stage::Pack& pack) : pack_(pack), options_(cairo_font_options_create()) {
    // Unhinted metrics: the same line breaks and widths at every scale.
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
}

Fonts::~Fonts() {
    for (auto& [path, f] : faces_)
        if (f.face) cairo_font_face_destroy(f.face);
    cairo_font_options_destroy(options_);
}

const Fonts::Face& Fonts::face(const std::string& family) {
    std::filesystem::path file;
    auto it = pack_.fonts.find(family);
    if (it != pack_.fonts.end()) {
        file = it->second;
    } else if (!pack_.fonts.empty()) {
        file = pack_.fonts.begin()->second;  // an unknown family still shows, in the pack's font
    } else {
        static const Face none{nullptr, "no font in the pack"};
        return none;
    }
    if (file.is_relative()) file = pack_.dir / file;
    std::string key = file.string();
    auto found = faces_.find(key);
    if (found != faces_.end()) return found->second;

    Face f;
    FT_Face ft = nullptr;
    if (!freetype() || FT_New_Face(freetype(), key.c_str(), 0, &ft) != 0) {
        f.error = "font " + key + ": cannot be read";
    } else {
        f.face = cairo_ft_font_face_create_for_ft_face(ft, 0);
        if (cairo_font_face_set_user_data(f.face, &kFaceKey, ft, done_face) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(f.face);
            FT_Done_Face(ft);
            f.face = nullptr;
            f.error = "font " + key + ": out of memory";
        }
    }
    return faces_.emplace(key, std::move(f)).first->second;
}

Fonts::Layout Fonts::lay_out(const stage::DrawItem& item) {
    Layout out;
    const Face& f = face(item.font);
    if (!f.face) {
        out.error = f.error;
        return out;
    }
    out.face = f.face;
    cairo_matrix_t font_m, ctm;
    cairo_matrix_init_scale(&font_m, item.size, item.size);
    cairo_matrix_init_identity(&ctm);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(f.face, &font_m, &ctm, options_);
    if (cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(sf);
        out.error = "font for " + item.font + ": cannot be sized";
        return out;
    }
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(sf, &fe);

    std::vector<std::string> lines = stage::text_lines(item.text);
    stage::TextBlock block(item, lines.size(), fe.ascent, fe.descent);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double baseline = block.baseline(i);
        cairo_glyph_t* glyphs = nullptr;
        int n = 0;
        if (cairo_scaled_font_text_to_glyphs(sf, 0, baseline, lines[i].data(), int(lines[i].size()),
                                             &glyphs, &n, nullptr, nullptr, nullptr) !=
            CAIRO_STATUS_SUCCESS) {
            out.error = "text \"" + lines[i] + "\": not valid UTF-8";
            continue;
        }
        cairo_text_extents_t te;
        cairo_scaled_font_glyph_extents(sf, glyphs, n, &te);
        double x = block.left(te.x_advance);
        for (int g = 0; g < n; ++g) {
            glyphs[g].x += x;
            out.glyphs.push_back(glyphs[g]);
        }
        cairo_glyph_free(glyphs);
    }
    cairo_scaled_font_destroy(sf);
    return out;
}

base::Result<> Fonts::draw(cairo_t* cr, const stage::DrawItem& item) {
    auto it = layouts_.find(&item);
    if (it == layouts_.end()) it = layouts_.emplace(&item, lay_out(item)).first;
    const Layout& l = it->second;
    if (l.face && !l.glyphs.empty()) {
        cairo_set_font_face(cr, l.face);
        cairo_set_font_size(cr, item.size);
        cairo_set_font_options(cr, options_);
        const auto& c = item.color;
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        cairo_show_glyphs(cr, l.glyphs.data(), int(l.glyphs.size()));
    }
    if (!l.error.empty()) return base::fail(l.error);
    return base::done();
}

}  // namespace render

namespace render {

namespace {

// FreeType's own error texts, by the table its header defines for this.
const char* freetype_error(FT_Error e) {
    static const struct {
        int code;
        const char* text;
    } texts[] =
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
#include FT_ERRORS_H
    for (auto& t : texts)
        if (t.text && t.code == e) return t.text;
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
    if (!FT_IS_SCALABLE(ft) || ft->num_glyphs < 1)
        why = "FreeType: not a scalable font with glyphs";
    else if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0)
        why = "FreeType: no Unicode character map";
    FT_Done_Face(ft);
    return why;
}

stage::FileChecks pack_file_checks() { return {check_font_file}; }

}  // namespace render
