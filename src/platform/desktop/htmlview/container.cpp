/*
 * Gives litehtml what it asks for while laying out and drawing a page: fonts, text widths,
 * pictures, backgrounds, borders and clips, drawn with cairo. load_image only notes absolute
 * addresses in wanted_; sizes and drawing look pictures up in images_ under the same resolved
 * address, and one that is absent measures zero and draws nothing. The drawing calls save the
 * cairo state, apply the clips held in clips_ and restore it, so no clip outlives a call. base_
 * starts as the page's address and can be moved by set_base_url, which changes how later
 * references resolve.
 */
#include "platform/desktop/htmlview/container.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/desktop/htmlview/gradient.hpp"
#include "platform/desktop/htmlview/url.hpp"

namespace htmlview {

namespace {

// litehtml passes these handles through untouched, so the hdc given to its draw call must be a
// cairo_t and each font handle must come from create_font.
cairo_t* ctx(litehtml::uint_ptr hdc) { return reinterpret_cast<cairo_t*>(hdc); }
Font* font(litehtml::uint_ptr h) { return reinterpret_cast<Font*>(h); }

void set_colour(cairo_t* cr, const litehtml::web_color& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// A rectangle with elliptic corners (radii clamped to the box).
void rounded(cairo_t* cr, const litehtml::position& p, const litehtml::border_radiuses& r) {
    // Only builds the path; the caller clips or strokes it. The corners go clockwise from the top
    // right, and cairo joins each arc to the one before with a straight edge.
    double x = p.x, y = p.y, w = p.width, h = p.height;
    auto corner = [&](double cx, double cy, double rx, double ry, double a0) {
        // At most half the box, so opposite corners cannot overlap: a radius of 80 on a box 100
        // wide becomes 50.
        rx = std::min(rx, w / 2), ry = std::min(ry, h / 2);
        if (rx <= 0 || ry <= 0) {
            cairo_line_to(cr, cx, cy);
            return;
        }
        // Centre of the corner's ellipse, inside the box.
        double ex = cx + (cx > x + w / 2 ? -rx : rx), ey = cy + (cy > y + h / 2 ? -ry : ry);
        // A unit circle stretched to the ellipse. The path survives the restore but the scaling
        // does not, so a later stroke keeps an even width.
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_scale(cr, rx, ry);
        // Angles are in units of pi and, with y pointing down, grow clockwise: the top right
        // corner runs from 1.5 (up) to 2 (right).
        cairo_arc(cr, 0, 0, 1, a0 * M_PI, (a0 + 0.5) * M_PI);
        cairo_restore(cr);
    };
    // Drops the current point, or the first arc would be joined to it by a stray line.
    cairo_new_sub_path(cr);
    corner(x + w, y, r.top_right_x, r.top_right_y, 1.5);
    corner(x + w, y + h, r.bottom_right_x, r.bottom_right_y, 0);
    corner(x, y + h, r.bottom_left_x, r.bottom_left_y, 0.5);
    corner(x, y, r.top_left_x, r.top_left_y, 1);
    cairo_close_path(cr);
}

bool same_colour(const litehtml::web_color& a, const litehtml::web_color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool any_radius(const litehtml::border_radiuses& r) {
    return r.top_left_x || r.top_left_y || r.top_right_x || r.top_right_y || r.bottom_right_x ||
           r.bottom_right_y || r.bottom_left_x || r.bottom_left_y;
}

}  // namespace

Container::Container(PackFonts fonts, int width, int height, std::string base_url, StyleSource styles)
    : fonts_(std::move(fonts)),
      width_(width),
      height_(height),
      page_url_(base_url),
      base_(std::move(base_url)),
      styles_(std::move(styles)) {}

std::optional<std::string> Container::absolute(const std::string& ref, const char* baseurl) const {
    // A stylesheet's own address, when given, comes first, itself resolved against base_; if it
    // cannot be resolved, base_ stands in.
    std::string base = baseurl && *baseurl ? resolve(base_, baseurl).value_or(base_) : base_;
    return resolve(base, ref);
}

litehtml::uint_ptr Container::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                          litehtml::font_style italic, unsigned int decoration,
                                          litehtml::font_metrics* fm) {
    size = std::clamp(size, 1, 400);
    auto f = fonts_.open(faceName ? faceName : "", size, std::clamp(weight, 100, 900),
                         italic == litehtml::fontStyleItalic);
    // text_width measures a zero handle as 0 and draw_text skips it, so a font that fails to open
    // leaves its text out.
    if (!f) return 0;
    f->underline = decoration & litehtml::font_decoration_underline;
    f->overline = decoration & litehtml::font_decoration_overline;
    f->line_through = decoration & litehtml::font_decoration_linethrough;
    if (fm) {
        fm->ascent = f->ascent;
        fm->descent = f->descent;
        fm->height = f->height;
        fm->x_height = f->x_height;
        // Spaces need drawing only when a line goes through them; otherwise an underline would
        // break between words.
        fm->draw_spaces = f->underline || f->overline || f->line_through;
    }
    // litehtml holds the font from here on and gives it back through delete_font.
    return reinterpret_cast<litehtml::uint_ptr>(f.release());
}

void Container::delete_font(litehtml::uint_ptr hFont) { delete font(hFont); }

int Container::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    Font* f = font(hFont);
    if (!f || !text) return 0;
    cairo_text_extents_t te;
    cairo_scaled_font_text_extents(f->scaled, text, &te);
    // The advance, not the inked width, so that spaces count; rounded because litehtml lays out in
    // whole pixels.
    return int(std::lround(te.x_advance));
}

void Container::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                          litehtml::web_color color, const litehtml::position& pos) {
    Font* f = font(hFont);
    if (!f || !text) return;
    cairo_t* cr = ctx(hdc);
    cairo_save(cr);
    apply_clips(cr);
    cairo_set_scaled_font(cr, f->scaled);
    set_colour(cr, color);
    // The baseline: a box from y 10 to 30 with a descent of 4 puts it at 26.
    double base = pos.bottom() - f->descent;
    cairo_move_to(cr, pos.x, base);
    cairo_show_text(cr, text);
    double w = 0;
    if (f->underline || f->overline || f->line_through) {
        cairo_text_extents_t te;
        cairo_scaled_font_text_extents(f->scaled, text, &te);
        w = te.x_advance;
        // Grows with the text, never under one pixel: 2 at size 32, 1 at size 16 and below.
        double thick = std::max(1.0, f->size / 16.0);
        cairo_set_line_width(cr, thick);
        auto line = [&](double y) {
            cairo_move_to(cr, pos.x, y);
            cairo_rel_line_to(cr, w, 0);
            cairo_stroke(cr);
        };
        // Lines are stroked around their centre, so this leaves one thickness of space under the
        // baseline: at thickness 2 the underline covers 2 to 4 below it.
        if (f->underline) line(base + thick * 1.5);
        // Half a thickness down, so the line's upper edge meets the top of the box.
        if (f->overline) line(pos.y + thick / 2);
        if (f->line_through) line(base - f->x_height / 2.0);
    }
    cairo_restore(cr);
}

void Container::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    cairo_t* cr = ctx(hdc);
    cairo_save(cr);
    apply_clips(cr);
    set_colour(cr, marker.color);
    const auto& p = marker.pos;
    switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            // The radius is half a pixel short so that the one-pixel outline stays inside the
            // marker's box.
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0 - 0.5, 0, 2 * M_PI);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            break;
        case litehtml::list_style_type_square:
            cairo_rectangle(cr, p.x, p.y, p.width, p.height);
            cairo_fill(cr);
            break;
        case litehtml::list_style_type_none: break;
        // Any type without a case of its own becomes a filled disc.
        default:
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

void Container::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    if (!src || !*src) return;
    auto url = absolute(src, baseurl);
    // The set keeps out repeats while the list keeps the order of first mention.
    if (url && wanted_set_.insert(*url).second) wanted_.push_back(*url);
}

Surface Container::image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const {
    if (!src || !*src) return nullptr;
    auto url = absolute(src, baseurl);
    if (!url) return nullptr;
    auto it = images_.find(*url);
    return it == images_.end() ? nullptr : it->second;
}

void Container::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) {
    Surface s = image(src, baseurl);
    // In CSS pixels: an SVG is drawn finer, its device scale says how much.
    double dx = 1, dy = 1;
    if (s) cairo_surface_get_device_scale(s.get(), &dx, &dy);
    // A surface 200 pixels wide with a device scale of 2 is reported as 100. A missing picture
    // reports 0 by 0.
    sz.width = s ? int(std::lround(cairo_image_surface_get_width(s.get()) / dx)) : 0;
    sz.height = s ? int(std::lround(cairo_image_surface_get_height(s.get()) / dy)) : 0;
}

void Container::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    cairo_t* cr = ctx(hdc);
    cairo_save(cr);
    apply_clips(cr);
    // The two clips intersect: the background stays within the rounded border box and within
    // clip_box.
    rounded(cr, bg.border_box, bg.border_radius);
    cairo_clip(cr);
    cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
    cairo_clip(cr);
    if (bg.color.alpha) {
        set_colour(cr, bg.color);
        cairo_paint(cr);
    }
    if (is_gradient(bg.image)) {
        // Over the background's box (its size and repeat are not applied).
        const auto& area = bg.origin_box.width > 0 ? bg.origin_box : bg.border_box;
        paint_gradient(cr, bg.image, area, this);
        cairo_restore(cr);
        return;
    }
    Surface s = image(bg.image.c_str(), bg.baseurl.c_str());
    double dx = 1, dy = 1;
    if (s) cairo_surface_get_device_scale(s.get(), &dx, &dy);
    double iw = s ? cairo_image_surface_get_width(s.get()) / dx : 0, ih = s ? cairo_image_surface_get_height(s.get()) / dy : 0;
    // Also keeps zero out of the divisions: sx and sy are inverted for the matrix below.
    if (s && iw > 0 && ih > 0 && bg.image_size.width > 0 && bg.image_size.height > 0) {
        double sx = double(bg.image_size.width) / iw, sy = double(bg.image_size.height) / ih;
        cairo_pattern_t* pat = cairo_pattern_create_for_surface(s.get());
        // Picture pixel (u, v) lands at the position plus (u * sx, v * sy).
        cairo_matrix_t m;
        // A cairo pattern matrix maps the page to the picture, the inverse of the placement, so
        // the position is taken off first and the scale divided out next. With a position of 10
        // and a picture 50 wide shown at 100, sx is 2 and page x 30 reads picture x 10.
        cairo_matrix_init_translate(&m, -bg.position_x, -bg.position_y);
        cairo_matrix_t sc;
        cairo_matrix_init_scale(&sc, 1 / sx, 1 / sy);
        cairo_matrix_multiply(&m, &m, &sc);
        cairo_pattern_set_matrix(pat, &m);
        cairo_pattern_set_filter(pat, CAIRO_FILTER_GOOD);
        double x = bg.clip_box.x, y = bg.clip_box.y, w = bg.clip_box.width, h = bg.clip_box.height;
        switch (bg.repeat) {
            case litehtml::background_repeat_no_repeat:
                // Filled to its own box only: padding keeps a scaled picture's edges solid.
                cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
                x = bg.position_x, y = bg.position_y, w = bg.image_size.width, h = bg.image_size.height;
                break;
            case litehtml::background_repeat_repeat_x:
                cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
                // The pattern repeats both ways; filling a strip one picture high leaves a single
                // row.
                y = bg.position_y, h = bg.image_size.height;
                break;
            case litehtml::background_repeat_repeat_y:
                cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
                // Likewise one picture wide, leaving a single column.
                x = bg.position_x, w = bg.image_size.width;
                break;
            // Tiles over the whole clip box in both directions.
            default: cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT); break;
        }
        cairo_rectangle(cr, x, y, w, h);
        cairo_set_source(cr, pat);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so ours can go here.
        cairo_pattern_destroy(pat);
    }
    cairo_restore(cr);
}

void Container::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p, bool) {
    cairo_t* cr = ctx(hdc);
    cairo_save(cr);
    apply_clips(cr);
    auto shown = [](const litehtml::border& s) {
        return s.width > 0 && s.style != litehtml::border_style_none && s.style != litehtml::border_style_hidden;
    };
    auto dash = [&](const litehtml::border& s) {
        if (s.style == litehtml::border_style_dashed) {
            // The pattern scales with the border: a width of 2 gives dashes of 6 and gaps of 4.
            double d[] = {s.width * 3.0, s.width * 2.0};
            cairo_set_dash(cr, d, 2, 0);
        } else if (s.style == litehtml::border_style_dotted) {
            double d[] = {double(s.width), double(s.width)};
            cairo_set_dash(cr, d, 2, 0);
        } else {
            // Clears what an earlier side may have set, since the dash stays in the context
            // between sides.
            cairo_set_dash(cr, nullptr, 0, 0);
        }
    };
    bool same = b.left.width == b.top.width && b.top.width == b.right.width && b.right.width == b.bottom.width &&
                same_colour(b.left.color, b.top.color) && same_colour(b.top.color, b.right.color) &&
                same_colour(b.right.color, b.bottom.color) &&
                b.left.style == b.top.style && b.top.style == b.right.style && b.right.style == b.bottom.style;
    // The radii are used only here; borders whose sides differ are drawn below with square
    // corners.
    if (same && any_radius(b.radius) && shown(b.top)) {
        // One stroke along the middle of a uniform rounded border.
        double half = b.top.width / 2.0;
        litehtml::position inner(p.x, p.y, p.width, p.height);
        // A stroke spreads half its width to each side, so the path moves in by half and shrinks
        // by a whole width. A box 100 wide with a border of 4 gets a path from 2 to 98 and ink
        // from 0 to 100.
        cairo_translate(cr, half, half);
        // A border thicker than the box would otherwise give a negative size.
        inner.width = std::max(0, int(p.width - b.top.width));
        inner.height = std::max(0, int(p.height - b.top.width));
        rounded(cr, inner, b.radius);
        set_colour(cr, b.top.color);
        cairo_set_line_width(cr, b.top.width);
        dash(b.top);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    double x0 = p.x, y0 = p.y, x1 = p.right(), y1 = p.bottom();
    double l = b.left.width, t = b.top.width, r = b.right.width, btm = b.bottom.width;
    struct Side {
        const litehtml::border& s;
        double pts[8];
    };
    // Each side is a four-cornered shape: its outer edge first, then its inner edge back the other
    // way. Neighbours share the slanted line between outer and inner corner, so sides of different
    // widths or colours meet without overlapping. With a left width of 4 and a top of 10, that
    // line runs from (x0, y0) to (x0 + 4, y0 + 10).
    Side sides[] = {
        {b.top, {x0, y0, x1, y0, x1 - r, y0 + t, x0 + l, y0 + t}},
        {b.right, {x1, y0, x1, y1, x1 - r, y1 - btm, x1 - r, y0 + t}},
        {b.bottom, {x1, y1, x0, y1, x0 + l, y1 - btm, x1 - r, y1 - btm}},
        {b.left, {x0, y1, x0, y0, x0 + l, y0 + t, x0 + l, y1 - btm}},
    };
    for (auto& side : sides) {
        if (!shown(side.s)) continue;
        set_colour(cr, side.s.color);
        if (side.s.style == litehtml::border_style_dashed || side.s.style == litehtml::border_style_dotted) {
            // A dashed line down the middle of the side's band.
            double mx0 = (side.pts[0] + side.pts[6]) / 2, my0 = (side.pts[1] + side.pts[7]) / 2;
            // Points 0 and 3 are the side's start, 1 and 2 its end; averaging each pair gives the
            // middle. For a top border of 4 both ends lie at y0 + 2.
            double mx1 = (side.pts[2] + side.pts[4]) / 2, my1 = (side.pts[3] + side.pts[5]) / 2;
            cairo_set_line_width(cr, side.s.width);
            dash(side.s);
            cairo_move_to(cr, mx0, my0);
            cairo_line_to(cr, mx1, my1);
            cairo_stroke(cr);
            continue;
        }
        cairo_move_to(cr, side.pts[0], side.pts[1]);
        for (int i = 2; i < 8; i += 2) cairo_line_to(cr, side.pts[i], side.pts[i + 1]);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void Container::set_base_url(const litehtml::tchar_t* base_url) {
    if (!base_url || !*base_url) return;
    // Resolved against the page's address rather than base_, so repeated calls do not build on
    // each other. An address that cannot be resolved or fetched leaves base_ as it was.
    if (auto b = resolve(page_url_, base_url); b && fetchable(*b)) base_ = *b;
}

void Container::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // Each call begins at a word start, so capitalize always raises a leading letter.
    bool start = true;
    for (char& c : text) {
        // toupper, tolower and isspace are undefined for negative values, which plain char can
        // hold.
        auto u = static_cast<unsigned char>(c);
        if (tt == litehtml::text_transform_uppercase) c = char(std::toupper(u));
        else if (tt == litehtml::text_transform_lowercase) c = char(std::tolower(u));
        else if (tt == litehtml::text_transform_capitalize && start) c = char(std::toupper(u));
        // Only white space starts a new word: "new york-city" becomes "New York-city".
        start = std::isspace(u);
    }
}

void Container::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
    // Cleared first, so an import that fails adds no rules.
    text.clear();
    auto abs = absolute(url, baseurl.c_str());
    if (!abs || !styles_) return;
    if (auto got = styles_(*abs)) {
        text = std::move(*got);
        // The imported sheet's own relative references then resolve against its address; after a
        // failure the caller's base stays.
        baseurl = *abs;
    }
}

void Container::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& r, bool, bool) {
    // Only remembered here, with no context to clip yet; del_clip removes the latest, so the calls
    // must nest.
    clips_.emplace_back(pos, r);
}

void Container::del_clip() {
    if (!clips_.empty()) clips_.pop_back();
}

void Container::apply_clips(cairo_t* cr) const {
    for (auto& [pos, r] : clips_) {
        rounded(cr, pos, r);
        // Each clip narrows the one before and only a cairo_restore undoes it, so callers must
        // save first.
        cairo_clip(cr);
    }
}

void Container::get_client_rect(litehtml::position& client) const { client = {0, 0, width_, height_}; }

void Container::get_media_features(litehtml::media_features& m) const {
    m.type = litehtml::media_type_screen;
    // The same size as get_client_rect reports, so media queries and layout agree on the viewport.
    m.width = m.device_width = width_;
    m.height = m.device_height = height_;
    m.color = 8;
    m.color_index = 256;
    m.monochrome = 0;
    m.resolution = 96;
}

void Container::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    // Fixed, whatever the user's own locale is.
    language = "en";
    culture.clear();
}

}  // namespace htmlview
