/*
 * Reads font files and turns text into widths, extents and outlines to fill. font() loads a file
 * on its first use and hands back the same Font afterwards; extents() and advance() measure with
 * it. glyphs() lays an item out once through lay_out(), which takes one outline per size and code
 * point from shape(). The glyphs handed out point into the Font's shape map, from which nothing is
 * erased, so they stay valid as long as the Glyphs object.
 */
#include "scan/glyphs.hpp"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace scan {

// `info` keeps pointers into `data`, so `data` must not be resized or replaced once stbtt_InitFont
// has run.
struct Glyphs::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    std::string error;
    std::map<std::pair<double, int>, stage::Path> shapes;  // by size and code point
};

namespace {

// Code points of a UTF-8 string; false when it is not valid UTF-8.
bool decode(const std::string& s, std::vector<int>& out) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Turns away a stray continuation byte and a sequence cut off by the string's end, before
        // s[i + k] is read. Code points pushed earlier stay in `out`, so it is of use only when
        // the result is true.
        if (n < 0 || i + std::size_t(n) >= s.size()) return false;
        // C3 A9, for example: n is 1, the lead byte gives C3 & 1F = 3, and the next byte makes (3
        // << 6) | 29 = E9, the letter é.
        int cp = n == 0 ? c : c & (0x3F >> n);
        for (int k = 1; k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += std::size_t(n) + 1;
    }
    return true;
}

}  // namespace

// Defined here, where Font is complete, because the map of unique_ptr<Font> needs its full type to
// destroy it.
Glyphs::Glyphs() = default;
Glyphs::~Glyphs() = default;

base::Result<Glyphs::Font*> Glyphs::font(const std::filesystem::path& file) {
    auto& slot = fonts_[file.string()];
    // A failed load fills the slot too: the file is not tried again, and later calls return the
    // same error.
    if (!slot) {
        slot = std::make_unique<Font>();
        std::ifstream in(file, std::ios::binary);
        slot->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that did not open leaves `data` empty, which the -1 turns into the same error as
        // a bad font. Index 0 takes the first face of a collection.
        int offset = slot->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(slot->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&slot->info, slot->data.data(), offset))
            slot->error = "font " + file.string() + ": cannot be read";
    }
    if (!slot->error.empty()) return base::fail(slot->error);
    return slot.get();
}

base::Result<stage::FontExtents> Glyphs::extents(const std::filesystem::path& file, double size) {
    auto f = font(file);
    if (!f) return base::fail(f.error());
    double scale = stbtt_ScaleForMappingEmToPixels(&f.value()->info, float(size));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.value()->info, &asc, &desc, &gap);
    // The font's descent is negative below the baseline, hence the sign: at 2048 units to the em
    // and size 16, 1920 and -512 give 15 and 4.
    return stage::FontExtents{asc * scale, -desc * scale};
}

base::Result<double> Glyphs::advance(const std::filesystem::path& file, double size, const std::string& line) {
    auto f = font(file);
    if (!f) return base::fail(f.error());
    std::vector<int> cps;
    if (!decode(line, cps)) return base::fail("text \"" + line + "\": not valid UTF-8");
    double scale = stbtt_ScaleForMappingEmToPixels(&f.value()->info, float(size));
    double width = 0;
    for (int cp : cps) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&f.value()->info, cp, &adv, &lsb);
        // Not rounded, and stepped just as lay_out() steps, so a measured line is as wide as the
        // one drawn.
        width += adv * scale;
    }
    return width;
}

const stage::Path& Glyphs::shape(Font& f, int cp, double size) {
    auto key = std::make_pair(size, cp);
    auto found = f.shapes.find(key);
    if (found != f.shapes.end()) return found->second;
    double scale = stbtt_ScaleForMappingEmToPixels(&f.info, float(size));
    stage::Path out;
    stbtt_vertex* v = nullptr;
    int n = stbtt_GetCodepointShape(&f.info, cp, &v);
    // Font units have y upwards; the item's coordinates have it downwards.
    auto at = [&](double vx, double vy) { return stage::Point{vx * scale, -vy * scale}; };
    stage::Point last{};
    for (int k = 0; k < n; ++k) {
        stage::Point p = at(v[k].x, v[k].y);
        switch (v[k].type) {
            case STBTT_vmove:
                // stb_truetype starts a contour with a move and has no closing command, so each
                // later move closes the contour before it, and the last is closed after the loop.
                if (k) out.cmds.push_back({stage::PathOp::Close, {}});
                out.cmds.push_back({stage::PathOp::Move, {p}});
                break;
            case STBTT_vline: out.cmds.push_back({stage::PathOp::Line, {p}}); break;
            case STBTT_vcurve: {
                stage::Point c = at(v[k].cx, v[k].cy);
                // A quadratic curve as the equal cubic: each control point lies two thirds of the
                // way from an end to the quadratic's one. Along one axis, ends 0 and 6 with
                // control 3 give 2 and 4.
                out.cmds.push_back({stage::PathOp::Cubic,
                                    {{last.x + 2.0 / 3 * (c.x - last.x), last.y + 2.0 / 3 * (c.y - last.y)},
                                     {p.x + 2.0 / 3 * (c.x - p.x), p.y + 2.0 / 3 * (c.y - p.y)},
                                     p}});
                break;
            }
            case STBTT_vcubic:
                out.cmds.push_back({stage::PathOp::Cubic, {at(v[k].cx, v[k].cy), at(v[k].cx1, v[k].cy1), p}});
                break;
        }
        last = p;
    }
    if (n) out.cmds.push_back({stage::PathOp::Close, {}});
    stbtt_FreeShape(&f.info, v);
    return f.shapes.emplace(key, std::move(out)).first->second;
}

base::Result<std::vector<Glyphs::Glyph>> Glyphs::lay_out(const stage::DrawItem& item, const stage::PlacedText& text) {
    auto found = font(text.font);
    if (!found) return base::fail(found.error());
    Font* f = found.value();
    double scale = stbtt_ScaleForMappingEmToPixels(&f->info, float(item.size));
    std::vector<Glyph> out;
    for (const auto& line : text.lines) {
        std::vector<int> cps;
        if (!decode(line.text, cps)) return base::fail("text \"" + line.text + "\": not valid UTF-8");
        double x = line.x;
        for (int cp : cps) {
            const stage::Path& path = shape(*f, cp, item.size);
            // A space has no outline and makes no glyph, but still moves x on below.
            if (!path.cmds.empty()) out.push_back({{x, line.baseline}, &path});
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&f->info, cp, &adv, &lsb);
            x += adv * scale;
        }
    }
    return out;
}

const base::Result<std::vector<Glyphs::Glyph>>& Glyphs::glyphs(const stage::DrawItem& item,
                                                               const stage::PlacedText& text) {
    // Told by the item's address alone, errors included: an item's text and size must not change,
    // nor its address be reused, while this object lives.
    auto it = layouts_.find(&item);
    if (it == layouts_.end()) it = layouts_.emplace(&item, lay_out(item, text)).first;
    return it->second;
}

}  // namespace scan
