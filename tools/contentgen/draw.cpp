/*
 * Makes the colours, drawing items, symbols and placements that the rest of the generator puts
 * together, and measures boxes and text for it. Items are returned by value and belong to nothing
 * until a caller stores them in a frame, while symbols are created inside the pack and handed back
 * by reference. The one piece of shared state is the font path: text_width estimates until
 * measure_text_with has set it, so that call has to come before any layout that needs real widths.
 */
#include "draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "render/fonts.hpp"
#include "stage/artwork.hpp"

namespace gen {

// The hex value reads 0xRRGGBB; each cast keeps the low byte only, so 0x8a78a8 gives 0x8a, 0x78
// and 0xa8.
Color rgb(std::uint32_t hex, std::uint8_t alpha) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex),
            alpha};
}

// The hue is in turns, not degrees. Hue 0.25 at full s and v becomes 1.5, so sector 1 with f 0.5:
// q is 0.5 and the colour is (128, 255, 0).
Color hsv(double h, double s, double v, std::uint8_t alpha) {
    h = std::fmod(h, 1.0) * 6;
    // fmod keeps the sign, so a negative hue is moved up a whole turn: -0.25 gives -1.5, then 4.5.
    if (h < 0) h += 6;
    int i = static_cast<int>(h);
    double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    // A tiny negative hue can round to exactly 6 after the shift; the modulo sends it to sector 0,
    // which is the default case.
    switch (i % 6) {
        case 1:
            r = q;
            g = v;
            b = p;
            break;
        case 2:
            r = p;
            g = v;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = v;
            break;
        case 4:
            r = t;
            g = p;
            b = v;
            break;
        case 5:
            r = v;
            g = p;
            b = q;
            break;
        default: break;
    }
    // Clamped before scaling, so that a value out of range cannot wrap round in the byte.
    auto c = [](double x) { return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    return {c(r), c(g), c(b), alpha};
}

// Alpha is mixed as well. Keep t within 0 to 1, since the result is cast to a byte without a
// clamp.
Color mix(Color a, Color b, double t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Color item_color(int n, double sat, double val) {
    // Each step adds the golden ratio's fraction of a turn: items 1, 2 and 3 get hues 0.618, 0.236
    // and 0.854.
    double h = std::fmod(n * 0.618033988749895, 1.0);
    // Saturation and value also cycle with n modulo 3: by default item 1 has 0.65 and 0.68, item 2
    // has 0.77 and 0.78, item 3 has 0.53 and 0.88.
    double s = sat + 0.12 * ((n * 7) % 3 - 1);
    double v = val - 0.1 * ((n * 5) % 3);
    return hsv(h, std::clamp(s, 0.2, 1.0), std::clamp(v, 0.3, 1.0));
}

namespace {

DrawItem box_item(stage::ItemKind kind, double x, double y, double w, double h, Color fill) {
    DrawItem it;
    it.kind = kind;
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    it.paint.fill = fill;
    return it;
}

}  // namespace

DrawItem rect(double x, double y, double w, double h, Color fill) {
    return box_item(stage::ItemKind::Rect, x, y, w, h, fill);
}

DrawItem round_rect(double x, double y, double w, double h, double r, Color fill, std::optional<Color> stroke,
                    double stroke_width) {
    DrawItem it = box_item(stage::ItemKind::RoundRect, x, y, w, h, fill);
    it.radius = r;
    it.paint.stroke = stroke;
    it.paint.stroke_width = stroke_width;
    return it;
}

DrawItem ellipse(double x, double y, double w, double h, Color fill) {
    return box_item(stage::ItemKind::Ellipse, x, y, w, h, fill);
}

DrawItem ellipse_c(double cx, double cy, double rx, double ry, Color fill) {
    return ellipse(cx - rx, cy - ry, 2 * rx, 2 * ry, fill);
}

DrawItem path(const std::string& d, Color fill, std::optional<Color> stroke, double stroke_width) {
    DrawItem it;
    it.kind = stage::ItemKind::Path;
    it.path_data = d;
    auto parsed = stage::parse_path(d);
    if (!parsed) {
        std::fprintf(stderr, "contentgen: bad path data \"%s\": %s\n", d.c_str(), parsed.error().c_str());
        std::exit(1);
    }
    it.path = std::move(parsed.value());
    it.paint.fill = fill;
    it.paint.stroke = stroke;
    it.paint.stroke_width = stroke_width;
    // Taken from the outline alone, so the stroke's width is not counted.
    it.bounds = stage::path_bounds(it.path);
    return it;
}

DrawItem stroke_path(const std::string& d, Color stroke, double width) {
    DrawItem it = path(d, Color{}, stroke, width);
    // path needs some fill, so a throwaway one is removed here; lightness then finds no fill to
    // weigh.
    it.paint.fill.reset();
    return it;
}

DrawItem text(double x, double y, double w, double h, const std::string& s, double size, Color color,
              stage::TextAlign align) {
    DrawItem it;
    it.kind = stage::ItemKind::Text;
    it.x = x;
    it.y = y;
    it.w = w;
    it.h = h;
    it.text = s;
    it.font = kFont;
    it.size = size;
    it.color = color;
    it.align = align;
    // A default that callers may overwrite on the returned item, as label_button does for two-line
    // labels.
    it.line_height = 1.2;
    return it;
}

DrawItem use(const std::string& symbol, int frame, const Matrix& m) {
    DrawItem it;
    it.kind = stage::ItemKind::Use;
    it.symbol = symbol;
    it.frame = frame;
    it.transform = m;
    return it;
}

Symbol& add_symbol(Pack& pack, const std::string& name, int frames) {
    Symbol& s = pack.symbols[name];
    s.name = name;
    // A name already in the pack loses its frames here but keeps its children, so item_button
    // calls find before adding its shared face.
    s.frames.assign(static_cast<std::size_t>(frames), {});
    return s;
}

void place(Symbol& parent, const std::string& name, const std::string& symbol, double x, double y, int from, int to) {
    stage::Placement p;
    p.name = name;
    p.symbol = symbol;
    p.transform = Matrix::translate(x, y);
    p.from = from;
    p.to = to;
    // Children keep the order of the calls, which is how add_figure's bottom-first list reaches
    // the root.
    parent.children.push_back(std::move(p));
}

Rect extent(const Pack& pack, const Symbol& s, int frame) {
    // The pack is not linked yet: boxes come from the items themselves.
    return stage::artwork_bounds(pack, s, frame, [](const DrawItem& it) {
        return it.kind == stage::ItemKind::Path ? stage::path_bounds(it.path) : Rect{it.x, it.y, it.w, it.h};
    });
}

Matrix fit(const Rect& r, const Rect& box) {
    if (r.empty()) return Matrix::translate(box.x, box.y);
    // Small art grows at most twofold. A 5 by 10 rect at (10, 20) in a 40 square at the origin
    // gets s 2, x -5 and y -30, so it covers 15 to 25 across and 10 to 30 down.
    double s = std::min({box.w / r.w, box.h / r.h, 2.0});
    double x = box.x + (box.w - r.w * s) / 2 - r.x * s;
    double y = box.y + (box.h - r.h * s) / 2 - r.y * s;
    return Matrix::place(x, y, s, s, 0);
}

namespace {
std::filesystem::path& measured_font() {
    static std::filesystem::path font;
    return font;
}
}  // namespace

void measure_text_with(const std::filesystem::path& font) { measured_font() = font; }

double text_width(const std::string& s, double size) {
    if (!measured_font().empty()) {
        // Kept between calls. If the advance cannot be had, control falls through to the estimate
        // below.
        static render::Fonts fonts;
        if (auto w = fonts.advance(measured_font(), size, s)) return std::ceil(w.value());
    }
    // Counts UTF-8 characters by skipping continuation bytes; ten characters at size 14 give 78.4,
    // rounded up to 79.
    std::size_t chars = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++chars;
    return std::ceil(chars * size * 0.56);
}

}  // namespace gen
