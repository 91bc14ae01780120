/*
 * Paints a clip and its descendants into a bitmap. The walk multiplies matrices on the way down,
 * and each item ends as polygons handed to fill() with a paint that gives the colour at a pixel.
 * The target bitmap is held in a member only while draw() runs. A picture, symbol or glyph outline
 * that fails is noted and the walk goes on, so draw() reports trouble only after painting the
 * rest.
 */
#include "raster/painter.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "raster/fill.hpp"
#include "raster/outline.hpp"
#include "stage/pack_files.hpp"
#include "stage/stage.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace raster {

namespace {

// The same limit as the hit test: artwork nested deeper is not drawn.
constexpr int kMaxDepth = 16;

Rgba premultiplied(const stage::Color& c) {
    double a = c.a / 255.0;
    return {c.r / 255.0 * a, c.g / 255.0 * a, c.b / 255.0 * a, a};
}

// Linear in all four channels: t = 0 gives x and t = 1 gives y. Both inputs must be of the same
// kind, straight or premultiplied.
Rgba mix(const Rgba& x, const Rgba& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba straight(const stage::Color& c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0}; }
Rgba premultiply(const Rgba& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

// A gradient in the item's coordinates, padded past its ends; colours mix
// before alpha is applied, as cairo mixes them.
Paint gradient(const stage::Gradient& g, const stage::Matrix& m) {
    // Paints are asked about device pixels, so the inverse takes each one back to the item's
    // coordinates; it is worked out once here, not per pixel.
    stage::Matrix inv = m.inverted();
    std::vector<std::pair<double, Rgba>> stops;
    // The stops are not sorted here: the search below counts on ascending offsets.
    for (const auto& s : g.stops) stops.push_back({std::clamp(s.offset, 0.0, 1.0), straight(s.color)});
    if (stops.empty()) return [](double, double) { return Rgba{}; };
    double dx = g.x1 - g.x0, dy = g.y1 - g.y0, len2 = dx * dx + dy * dy;
    // Captures by value, the gradient included, so the paint does not depend on the caller's
    // objects staying alive.
    return [=](double x, double y) {
        stage::Point p = inv.apply({x, y});
        // Radial: distance from the centre over the radius. Linear: projection onto the axis, so
        // on an axis from (0, 0) to (200, 0) a point at x = 50 gives 50 * 200 / 40000 = 0.25. A
        // radius of zero or less gives 1 and an axis of no length gives 0, which avoids dividing
        // by zero.
        double t = g.radial ? (g.r > 0 ? std::hypot(p.x - g.x0, p.y - g.y0) / g.r : 1)
                            : (len2 > 0 ? ((p.x - g.x0) * dx + (p.y - g.y0) * dy) / len2 : 0);
        t = std::clamp(t, 0.0, 1.0);
        if (t <= stops.front().first) return premultiply(stops.front().second);
        for (std::size_t i = 1; i < stops.size(); ++i) {
            if (t <= stops[i].first) {
                // The tests before this one failed, so t is past the previous stop. Between stops
                // at 0.2 and 0.6, t = 0.3 mixes a quarter of the way. Two stops at one offset make
                // a hard edge: the first colour holds up to it, the second starts just after.
                double span = stops[i].first - stops[i - 1].first;
                return premultiply(span > 0 ? mix(stops[i - 1].second, stops[i].second, (t - stops[i - 1].first) / span)
                                            : stops[i].second);
            }
        }
        return premultiply(stops.back().second);
    };
}

Paint solid(const stage::Color& c) {
    Rgba p = premultiplied(c);
    return [p](double, double) { return p; };
}

}  // namespace

// Either a decoded picture, stored row by row from the top, or a non-empty error with no pixels.
struct ScanPainter::Image {
    int w = 0, h = 0;
    std::vector<Rgba> pixels;  // premultiplied
    std::string error;
};

ScanPainter::ScanPainter(const stage::Pack& pack) : pack_(pack), glyphs_(pack) {}
ScanPainter::~ScanPainter() = default;

const ScanPainter::Image& ScanPainter::image_of(const std::string& name) {
    auto& slot = images_[name];
    if (slot) return *slot;
    // The slot is filled before anything can fail, so a failure is remembered too and the file is
    // not read again for that name.
    slot = std::make_unique<Image>();
    std::filesystem::path rel(name);
    // Checked before the name is joined to the pack's directory, so a refused name never reaches
    // the file system.
    if (!stage::stays_inside(rel)) {
        slot->error = "image " + name + ": not a name inside images/";
        return *slot;
    }
    auto file = (pack_.dir / "images" / rel).string();
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds, which the stride of four below relies on; n
    // only receives the file's own channel count. A file that cannot be opened yields no bytes and
    // takes the same error path as a bad one.
    unsigned char* px = bytes.empty() ? nullptr : stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
    if (!px) {
        slot->error = "image " + file + ": cannot be read";
        return *slot;
    }
    slot->w = w, slot->h = h;
    slot->pixels.resize(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < slot->pixels.size(); ++i) {
        // Premultiplied now, so that blending neighbours later does not let the colour of
        // transparent pixels bleed into the edges.
        double a = px[i * 4 + 3] / 255.0;
        slot->pixels[i] = {px[i * 4] / 255.0 * a, px[i * 4 + 1] / 255.0 * a, px[i * 4 + 2] / 255.0 * a, a};
    }
    stbi_image_free(px);
    return *slot;
}

void ScanPainter::shape(const stage::DrawItem& it, const stage::Matrix& m) {
    const auto& paint = it.paint;
    bool stroked = paint.stroke && paint.stroke_width > 0 && paint.stroke->a > 0;
    // A gradient wins over a plain fill, and counts as filled without a look at its stops.
    bool filled = paint.gradient || (paint.fill && paint.fill->a > 0);
    if (!stroked && !filled) return;
    stage::Path path = shape_path(it);
    if (filled)
        fill(*into_, flatten(path, m), Rule::EvenOdd, paint.gradient ? gradient(*paint.gradient, m) : solid(*paint.fill));
    // Drawn after the fill, so the stroke lies on top. Non-zero keeps parts that overlap in the
    // same direction painted, where even-odd would leave holes.
    if (stroked) fill(*into_, stroke(path, paint.stroke_width, m), Rule::NonZero, solid(*paint.stroke));
}

// Bilinear samples of the picture stretched over the item's box, its edge
// pixels repeated past it.
void ScanPainter::image(const stage::DrawItem& it, const stage::Matrix& m) {
    const Image& img = image_of(it.image);
    if (!img.error.empty()) return note(img.error);
    // Also guards the divisions by the box's width and height in the sampler.
    if (img.w <= 0 || img.h <= 0 || it.w <= 0 || it.h <= 0) return;
    stage::Matrix inv = m.inverted();
    // The lambda copies what it captures: a pointer spares it a copy of all the pixels.
    const Image* p = &img;
    Paint sample = [=](double x, double y) {
        stage::Point q = inv.apply({x, y});
        // The half moves from pixel edges to pixel centres: for a 50-pixel picture over a box 100
        // wide, a point 25 in gives 12.5 - 0.5 = 12, exactly pixel 12. Clamping repeats the edge
        // pixels, and the last column or row is paired with itself.
        double u = std::clamp((q.x - it.x) / it.w * p->w - 0.5, 0.0, p->w - 1.0);
        double v = std::clamp((q.y - it.y) / it.h * p->h - 0.5, 0.0, p->h - 1.0);
        int u0 = int(u), v0 = int(v), u1 = std::min(u0 + 1, p->w - 1), v1 = std::min(v0 + 1, p->h - 1);
        double fu = u - u0, fv = v - v0;
        auto at = [&](int a, int b) { return p->pixels[std::size_t(b) * p->w + a]; };
        return mix(mix(at(u0, v0), at(u1, v0), fu), mix(at(u0, v1), at(u1, v1), fu), fv);
    };
    // A copy turned into a rectangle, so that shape_path() outlines the picture's box.
    stage::DrawItem box = it;
    box.kind = stage::ItemKind::Rect;
    fill(*into_, flatten(shape_path(box), m), Rule::NonZero, sample);
}

void ScanPainter::item(const stage::DrawItem& it, const stage::Matrix& m, int depth) {
    switch (it.kind) {
        case stage::ItemKind::Rect:
        case stage::ItemKind::RoundRect:
        case stage::ItemKind::Ellipse:
        case stage::ItemKind::Path: shape(it, m); break;
        case stage::ItemKind::Text: {
            const auto& glyphs = glyphs_.outline(it);
            if (!glyphs) return note(glyphs.error());
            if (it.color.a > 0) fill(*into_, flatten(glyphs.value(), m), Rule::NonZero, solid(it.color));
            break;
        }
        case stage::ItemKind::Image: image(it, m); break;
        case stage::ItemKind::Use: {
            const stage::Symbol* s = pack_.find(it.symbol);
            if (!s) return note("use of " + it.symbol + ": no such symbol");
            // A frame out of range or too deep a nesting draws nothing and is not an error, unlike
            // a missing symbol.
            if (depth >= kMaxDepth || it.frame < 1 || it.frame > s->frame_count()) return;
            artwork(*s, it.frame, m * it.transform, depth + 1);
            break;
        }
    }
}

// A symbol's frame as static artwork: its items, then the children placed
// on that frame, each at its own frame 1.
void ScanPainter::artwork(const stage::Symbol& s, int frame, const stage::Matrix& m, int depth) {
    // Frames count from 1. Uses and placed children both add to the depth, so a symbol that
    // contains itself stops here.
    if (depth > kMaxDepth || frame < 1 || frame > s.frame_count()) return;
    for (const auto& it : s.frames[frame - 1].items) item(it, m, depth);
    for (const auto& pl : s.children) {
        // Both ends count: a child placed from 3 to 5 shows on frames 3, 4 and 5.
        if (!pl.resolved || frame < pl.from || frame > pl.to) continue;
        artwork(*pl.resolved, 1, m * pl.transform, depth + 1);
    }
}

void ScanPainter::clip(const stage::Clip& c, const stage::Matrix& outer) {
    // Hides the children as well, since the walk goes no further down.
    if (!c.visible()) return;
    stage::Matrix m = outer * c.transform();
    for (const auto& it : c.frame_def().items) item(it, m, 0);
    for (const stage::Clip* k : c.children()) clip(*k, m);
}

base::Result<> ScanPainter::draw(const stage::Clip& c, base::Bitmap& into, const stage::Matrix& to_bitmap) {
    if (into.empty()) return base::done();
    error_.clear();
    into_ = &into;
    // clip() applies the clip's own transform, so the matrix passed in must stop at its parent;
    // including the clip's would apply it twice.
    clip(c, c.parent() ? to_bitmap * c.parent()->to_stage() : to_bitmap);
    into_ = nullptr;
    if (!error_.empty()) return base::fail(error_);
    return base::done();
}

}  // namespace raster
