/*
 * Turns SVG into something the page can show as a picture. One half works on text before parsing:
 * it scans the HTML for svg elements and swaps them for img tags that carry the markup in base64.
 * The other half works on picture bytes: a cheap look at the head tells whether they are SVG, and
 * librsvg then draws them into a cairo surface whose size is checked before it is allocated. The
 * text half is a light scan and not a parser, so it relies on small helpers to match tags and
 * attributes without regard to case.
 */
#include "platform/desktop/htmlview/svg.hpp"

#include <librsvg/rsvg.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "base/base64.hpp"

namespace htmlview {

namespace {

// The character after the name must end it, so "<svg>" and "<SVG width" match but "<svgfoo" does
// not. A name cut off by the end of the text gives '\0' here and does not match. `i` may equal the
// size but not pass it, or compare() throws.
bool tag_at(const std::string& s, std::size_t i, const char* name) {
    std::size_t n = std::strlen(name);
    if (s.compare(i, 1, "<") != 0 || strncasecmp(s.c_str() + i + 1, name, n) != 0) return false;
    char after = i + 1 + n < s.size() ? s[i + 1 + n] : '\0';
    return after == '>' || after == '/' || std::isspace(static_cast<unsigned char>(after));
}

// The value of attribute `name` in an opening tag, if there.
std::string attribute(const std::string& tag, const char* name) {
    std::size_t n = std::strlen(name);
    for (std::size_t i = 0; i + n < tag.size(); ++i) {
        // The blank required before the name keeps "width" from matching inside "stroke-width".
        if (!std::isspace(static_cast<unsigned char>(tag[i])) || strncasecmp(tag.c_str() + i + 1, name, n) != 0)
            continue;
        std::size_t j = i + 1 + n;
        while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
        // Without the '=' right after the name, a search for "xmlns" would stop at "xmlns:xlink";
        // here it goes on looking.
        if (j >= tag.size() || tag[j] != '=') continue;
        ++j;
        while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
        if (j >= tag.size()) return "";
        char q = tag[j];
        if (q == '"' || q == '\'') {
            std::size_t end = tag.find(q, j + 1);
            return end == std::string::npos ? "" : tag.substr(j + 1, end - j - 1);
        }
        std::size_t end = j;
        while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
        return tag.substr(j, end - j);
    }
    return "";
}

// Values are written back between double quotes, and one that was single-quoted in the page may
// hold a double quote itself.
std::string escaped(const std::string& v) {
    std::string out;
    for (char c : v) out += c == '"' ? std::string("&quot;") : std::string(1, c);
    return out;
}

}  // namespace

std::string rewrite_inline_svg(const std::string& html) {
    std::string out;
    std::size_t i = 0;
    while (i < html.size()) {
        std::size_t at = i;
        for (;; ++at) {
            at = html.find('<', at);
            if (at == std::string::npos) at = html.size();
            if (at >= html.size() || tag_at(html, at, "svg")) break;
        }
        out.append(html, i, at - i);
        if (at >= html.size()) break;
        // Its end, counting nested svg elements.
        int depth = 0;
        // The scan starts on the opening tag itself, which brings the depth to 1. For
        // "<svg><svg></svg></svg>" it runs 1, 2, 1, 0 and stops at the outer close.
        std::size_t j = at, end = std::string::npos;
        while (j < html.size()) {
            std::size_t lt = html.find('<', j);
            if (lt == std::string::npos) break;
            if (tag_at(html, lt, "svg")) ++depth;
            if (strncasecmp(html.c_str() + lt, "</svg", 5) == 0 && --depth == 0) {
                end = html.find('>', lt);
                break;
            }
            j = lt + 1;
        }
        if (end == std::string::npos) {  // unclosed: the parser gets it as it is
            out.append(html, at, std::string::npos);
            break;
        }
        std::string svg = html.substr(at, end + 1 - at);
        std::size_t open_end = svg.find('>');
        std::string open = svg.substr(0, open_end);
        // As a data: picture the markup is read as XML on its own, where the namespaces that HTML
        // implies must be spelled out. Position 4 is just after "<svg". `open` was copied
        // beforehand, so both tests see the tag as the page wrote it.
        if (attribute(open, "xmlns").empty()) svg.insert(4, " xmlns=\"http://www.w3.org/2000/svg\"");
        if (attribute(open, "xmlns:xlink").empty()) svg.insert(4, " xmlns:xlink=\"http://www.w3.org/1999/xlink\"");
        // Base64 has no quotes or angle brackets, so the markup cannot end the src value early.
        out += "<img src=\"data:image/svg+xml;base64," + base::base64(svg) + "\"";
        for (const char* a : {"width", "height", "style", "class", "id"})
            if (std::string v = attribute(open, a); !v.empty()) out += std::string(" ") + a + "=\"" + escaped(v) + "\"";
        out += ">";
        i = end + 1;
    }
    return out;
}

// Leading blanks and the bytes of a UTF-8 byte order mark are skipped. An XML declaration, comment
// or doctype may come first, but then "<svg" has to appear within the first 4096 bytes.
bool looks_like_svg(const std::string& bytes) {
    std::string head = bytes.substr(0, 4096);
    for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::size_t a = head.find_first_not_of(" \t\r\n\xef\xbb\xbf");
    if (a == std::string::npos) return false;
    return head.compare(a, 4, "<svg") == 0 || ((head.compare(a, 5, "<?xml") == 0 || head.compare(a, 2, "<!") == 0) &&
                                               head.find("<svg") != std::string::npos);
}

// Failures come back as a message, and the handle, error and surface are released on the way out.
// On success the returned Surface owns the bitmap through its deleter.
base::Result<Surface> decode_svg(const std::string& bytes, std::uint64_t max_pixels) {
    using base::fail;
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), gsize(bytes.size()), &err);
    if (!h) {
        std::string why = err && err->message ? err->message : "unreadable";
        if (err) g_error_free(err);
        return fail("not an SVG picture (" + why + ")");
    }
    double w = 0, hh = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hh)) {
        // Sized by its viewBox alone, or not at all: the viewBox's own size, or the CSS default.
        gboolean has_w, has_h, has_box;
        RsvgLength lw, lh;
        RsvgRectangle box;
        rsvg_handle_get_intrinsic_dimensions(h, &has_w, &lw, &has_h, &lh, &has_box, &box);
        // A picture with viewBox "0 0 24 24" and no usable size becomes 24x24; without a viewBox
        // it is 300x150.
        w = has_box ? box.width : 300, hh = has_box ? box.height : 150;
    }
    // Written as a negated test so that NaN, which fails both comparisons, is refused too. Past
    // this point max_pixels / (w * hh) is at least 1, which the scale below relies on.
    if (!(w >= 1 && hh >= 1) || w > 16384 || hh > 16384 || w * hh > double(max_pixels)) {
        g_object_unref(h);
        return fail("an SVG of " + std::to_string(int(w)) + "x" + std::to_string(int(hh)) + " pixels");
    }
    // Drawn finer than its size, for a window that shows the page larger.
    double scale = std::min(3.0, std::sqrt(double(max_pixels) / (w * hh)));
    scale = std::max(1.0, std::floor(scale));
    int pw = int(std::ceil(w * scale)), ph = int(std::ceil(hh * scale));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(s);
    RsvgRectangle viewport{0, 0, double(pw), double(ph)};
    gboolean ok = rsvg_handle_render_document(h, cr, &viewport, &err);
    cairo_destroy(cr);
    g_object_unref(h);
    if (!ok) {
        std::string why = err && err->message ? err->message : "?";
        if (err) g_error_free(err);
        cairo_surface_destroy(s);
        return fail("cannot draw the SVG picture (" + why + ")");
    }
    cairo_surface_flush(s);
    // Set after drawing, because the viewport was given in real pixels and would otherwise be
    // enlarged a second time. From here on cairo treats the surface as w by hh units.
    cairo_surface_set_device_scale(s, scale, scale);
    return Surface(s, cairo_surface_destroy);
}

}  // namespace htmlview
