/*
 * Draws clips and overlays into a bitmap on the CPU. draw() and draw_overlay() set the target
 * through Backend::within(), then the walk calls back into the Backend for each shape, text,
 * picture, ring and clip. Each drawing goes the same way: build outline_, let cover() turn it into
 * spans_ inside the innermost window, and composite a colour or a per-pixel paint over them. These
 * buffers are shared and reused, so one drawing must be composited before the next is begun, and a
 * painter cannot serve two draws at once.
 */
#include "scan/painter.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "raster/budget.hpp"
#include "raster/composite.hpp"
#include "raster/coverage.hpp"
#include "raster/flatten.hpp"
#include "raster/outline.hpp"
#include "raster/rules.hpp"
#include "raster/stroker.hpp"
#include "scan/glyphs.hpp"
#include "stage/draw_walk.hpp"

namespace scan {

namespace {

using raster::FillRule;

// Premultiplied colour, 0..1 each.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Both colours must be in the same form: gradient() mixes straight ones, image() premultiplied
// ones.
Rgba mix(const Rgba& x, const Rgba& y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba straight(const stage::Color& c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0}; }
Rgba premultiply(const Rgba& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

std::uint32_t pixel(const Rgba& c) {
    // Clamped before rounding, so no channel can spill into its neighbour's bits: 0.5 gives 127.5,
    // rounded to 128, and 1.2 gives 255.
    auto byte = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// The premultiplied pixel at a device pixel's centre.
using Paint = std::function<std::uint32_t(int x, int y)>;

// A gradient in the item's coordinates, padded past its ends; colours mix
// before alpha is applied, as cairo mixes them.
Paint gradient(const stage::Gradient& g, const stage::Matrix& m) {
    // Pixels are taken back into the item's coordinates, so a matrix that turns or stretches the
    // item does the same to its gradient.
    stage::Matrix inv = m.inverted();
    std::vector<std::pair<double, Rgba>> stops;
    for (const auto& s : g.stops) stops.push_back({std::clamp(s.offset, 0.0, 1.0), straight(s.color)});
    if (stops.empty()) return [](int, int) { return std::uint32_t(0); };
    double dx = g.x1 - g.x0, dy = g.y1 - g.y0, len2 = dx * dx + dy * dy;
    // Captures by value, since the paint returned may outlive `g`.
    auto at = [=](double x, double y) {
        stage::Point p = inv.apply({x, y});
        // How far along the gradient the point lies: its projection on the axis, or its distance
        // from the centre over the radius. On an axis from (10, 0) to (30, 0), x = 15 gives 5 * 20
        // / 400 = 0.25. A radius of zero counts as the far end, an axis without length as the
        // start.
        double t = g.radial ? (g.r > 0 ? std::hypot(p.x - g.x0, p.y - g.y0) / g.r : 1)
                            : (len2 > 0 ? ((p.x - g.x0) * dx + (p.y - g.y0) * dy) / len2 : 0);
        t = std::clamp(t, 0.0, 1.0);
        if (t <= stops.front().first) return premultiply(stops.front().second);
        // Takes the first stop at or past t, so stops must come in rising order. Between stops at
        // 0.2 and 0.6, t = 0.3 mixes a quarter of the second. Two stops at one offset make a hard
        // edge: the earlier colour up to and at it, the later one beyond.
        for (std::size_t i = 1; i < stops.size(); ++i) {
            if (t <= stops[i].first) {
                double span = stops[i].first - stops[i - 1].first;
                return premultiply(span > 0 ? mix(stops[i - 1].second, stops[i].second, (t - stops[i - 1].first) / span)
                                            : stops[i].second);
            }
        }
        return premultiply(stops.back().second);
    };
    return [at](int x, int y) { return pixel(at(x + 0.5, y + 0.5)); };
}

}  // namespace

// The walk's backend: each shape, glyph run and picture into the bitmap
// drawn into now, inside the innermost window.
struct ScanPainter::Backend : stage::DrawBackend {
    // Keeps a reference to the pack, which must outlive the painter.
    explicit Backend(const stage::Pack& pack) : pack_(pack), walk_(pack) {}

    struct Image {
        int w = 0, h = 0;
        std::vector<Rgba> pixels;  // premultiplied
        std::string error;
    };

    const stage::Pack& pack_;
    stage::DrawWalk walk_;
    Glyphs glyphs_;
    std::map<std::string, std::unique_ptr<Image>> images_;
    // Set only while within() runs; the bitmap stays the caller's.
    base::Bitmap* into_ = nullptr;
    // The last box is the clip in force.
    std::vector<raster::PixelBox> windows_;  // the bitmap's box, narrowed by clip_to()
    raster::Outline outline_;
    raster::Coverage coverage_;
    std::vector<raster::Span> spans_;
    std::vector<double> overlaps_;

    // From the picture the loader decoded while it checked it: the file is
    // not opened again.
    const Image& image_of(const std::string& name) {
        auto& slot = images_[name];
        // A name not found is remembered as well, so its error comes back without another look.
        if (slot) return *slot;
        slot = std::make_unique<Image>();
        auto found = pack_.pictures.find(name);
        if (found == pack_.pictures.end()) {
            slot->error = "image " + name + ": not among the pictures the pack loaded";
            return *slot;
        }
        const stage::Picture& pic = found->second;
        const std::uint8_t* px = pic.rgba.data();
        slot->w = pic.w, slot->h = pic.h;
        slot->pixels.resize(std::size_t(pic.w) * std::size_t(pic.h));
        for (std::size_t i = 0; i < slot->pixels.size(); ++i) {
            // Premultiplied here once, so that image() can mix neighbours without the hidden
            // colour of clear pixels showing at edges. Red 255 at alpha 51 becomes r = 0.2, a =
            // 0.2.
            double a = px[i * 4 + 3] / 255.0;
            slot->pixels[i] = {px[i * 4] / 255.0 * a, px[i * 4 + 1] / 255.0 * a, px[i * 4 + 2] / 255.0 * a, a};
        }
        return *slot;
    }

    // The spans of outline_ by `rule` within the clip; false past the
    // drawing budget.
    bool cover(FillRule rule, const std::vector<double>* overlaps = nullptr) {
        return coverage_.spans(outline_, rule, windows_.back(), spans_, overlaps);
    }

    // Fills first and strokes over it, each with an outline of its own in outline_. A fill past
    // the budget skips the stroke; a stroke past it fails the call, though the fill is by then in
    // the bitmap.
    base::Result<> shape(const stage::DrawItem& it, const stage::Path& path, const stage::Matrix& m) override {
        const auto& paint = it.paint;
        const stage::ShownPaint shown = stage::shown(paint);
        const bool filled = shown.fill, stroked = shown.stroke;
        const double half = stroked ? raster::stroke_half_width(paint.stroke_width, m) : 0;
        // Written as a negated <= so that a half width that is not a number is refused too.
        if (!raster::within_budget(path, m) || !(half <= raster::kWidestStroke))
            return base::fail(raster::over_budget(path));
        bool within = true;
        if (filled) {
            // flatten() adds to the outline, as text() relies on, so what the last drawing left
            // must go first.
            outline_.clear();
            raster::flatten(path, m, raster::kTolerance, outline_);
            within = cover(stage::kShapeFill);
            if (within && !spans_.empty()) {
                if (paint.gradient) raster::composite(*into_, spans_, gradient(*paint.gradient, m));
                else raster::composite(*into_, spans_, raster::premultiplied(*paint.fill));
            }
        }
        if (stroked && within) {
            within = raster::stroke_outline(path, paint.stroke_width, m, raster::kTolerance, outline_);
            // Taken from the same path, matrix and half width as the outline, and before cover(),
            // which reads both together.
            raster::stroke_overlaps(path, m, half, overlaps_);
            within = within && cover(stage::kStrokeFill, &overlaps_);
            if (within && !spans_.empty()) raster::composite(*into_, spans_, raster::premultiplied(*paint.stroke));
        }
        return within ? base::done() : base::fail(raster::over_budget(path));
    }

    base::Result<> text(const stage::DrawItem& it, const stage::PlacedText& text, const stage::Matrix& m) override {
        const auto& glyphs = glyphs_.glyphs(it, text);
        // Looked at before the alpha, so text in a fully clear colour still reports a font that
        // cannot be read.
        if (!glyphs) return base::fail(glyphs.error());
        if (it.color.a == 0) return base::done();
        // Each glyph on a whole device pixel, as cairo places them.
        outline_.clear();
        // The whole run goes into one outline and is composited once, rather than glyph by glyph,
        // so a translucent colour is not laid twice where neighbours overlap.
        for (const auto& g : glyphs.value()) {
            stage::Point at = m.apply(g.origin);
            // Only the offset is rounded: a glyph at 10.4 lands on 10, one at 10.6 on 11. The
            // linear part still scales and turns the outline about the glyph's origin.
            stage::Matrix gm{m.a, m.b, m.c, m.d, std::round(at.x), std::round(at.y)};
            raster::flatten(*g.path, gm, raster::kTolerance, outline_);
            // Bounds the memory a very long text can take: the outline ends at most one glyph past
            // the cap.
            if (outline_.points.size() > raster::kMostOutlinePoints) break;
        }
        if (!cover(FillRule::NonZero))
            return base::fail("text of " + std::to_string(glyphs.value().size()) +
                              " glyphs takes more than one drawing may; it is drawn as nothing");
        raster::composite(*into_, spans_, raster::premultiplied(it.color));
        return base::done();
    }

    // Bilinear samples of the picture stretched over the item's box, its edge
    // pixels repeated past it.
    base::Result<> image(const stage::DrawItem& it, const std::filesystem::path&, const stage::Matrix& m) override {
        const Image& img = image_of(it.image);
        if (!img.error.empty()) return base::fail(img.error);
        // Nothing to draw is no error, and the divisions by it.w and it.h below need them above
        // zero.
        if (img.w <= 0 || img.h <= 0 || it.w <= 0 || it.h <= 0) return base::done();
        stage::Matrix inv = m.inverted();
        const Image* p = &img;
        auto sample = [&](int x, int y) {
            stage::Point q = inv.apply({x + 0.5, y + 0.5});
            // Less 0.5 because a picture's pixel has its centre at a half. For a picture 4 wide
            // over a box 8 wide at x = 0, unscaled, device pixel 3 gives 3.5 / 8 * 4 - 0.5 = 1.25:
            // three parts of pixel 1 to one of pixel 2. Pixel 0 gives -0.25, held at 0, which
            // repeats the edge.
            double u = std::clamp((q.x - it.x) / it.w * p->w - 0.5, 0.0, p->w - 1.0);
            double v = std::clamp((q.y - it.y) / it.h * p->h - 0.5, 0.0, p->h - 1.0);
            int u0 = int(u), v0 = int(v), u1 = std::min(u0 + 1, p->w - 1), v1 = std::min(v0 + 1, p->h - 1);
            double fu = u - u0, fv = v - v0;
            auto at = [&](int a, int b) { return p->pixels[std::size_t(b) * p->w + a]; };
            return pixel(mix(mix(at(u0, v0), at(u1, v0), fu), mix(at(u0, v1), at(u1, v1), fu), fv));
        };
        // A copy turned into a rectangle, so that shape_outline() gives the box the picture fills;
        // the item itself stays as it is.
        stage::DrawItem box = it;
        box.kind = stage::ItemKind::Rect;
        outline_.clear();
        raster::flatten(stage::shape_outline(box), m, raster::kTolerance, outline_);
        if (cover(FillRule::NonZero)) raster::composite(*into_, spans_, sample);  // four corners: never past the budget
        return base::done();
    }

    base::Result<stage::FontExtents> extents(const std::filesystem::path& font, double size) override {
        return glyphs_.extents(font, size);
    }

    base::Result<double> advance(const std::filesystem::path& font, double size, const std::string& line) override {
        return glyphs_.advance(font, size, line);
    }

    // Takes device pixels and needs within() to have set the first window. Rounds outwards, so a
    // pixel partly covered stays drawable: x = 10.3 and w = 20 give 10 to 31. A rectangle outside
    // the window leaves a box with x0 beyond x1, pushed all the same so that unclip() pairs with
    // it.
    void clip_to(const stage::Rect& r) override {
        raster::PixelBox w = windows_.back();
        // Converting a double outside int's range is undefined, so huge values are cut down first.
        auto in = [](double v) { return std::clamp(v, -1e9, 1e9); };
        w.x0 = std::max(w.x0, int(std::floor(in(r.x))));
        w.y0 = std::max(w.y0, int(std::floor(in(r.y))));
        w.x1 = std::min(w.x1, int(std::ceil(in(r.x + r.w))));
        w.y1 = std::min(w.y1, int(std::ceil(in(r.y + r.h))));
        windows_.push_back(w);
    }

    void unclip() override {
        // The bitmap's own box is never popped, so windows_.back() stays valid even after an
        // unclip() too many.
        if (windows_.size() > 1) windows_.pop_back();
    }

    // The outline of a rectangle `width` wide, centred on its edges.
    void ring(const stage::Rect& r, double width, const stage::Color& c) override {
        if (!into_) return;
        double h = width / 2;
        outline_.clear();
        auto box = [&](double x0, double y0, double x1, double y1) {
            outline_.points.insert(outline_.points.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
            outline_.ends.push_back(std::uint32_t(outline_.points.size()));
        };
        // Both boxes run the same way round, so it is the even-odd rule that leaves the inner one
        // open; non-zero would fill it. With x = 10, w = 100 and width 2, the outer spans 9 to 111
        // and the inner 11 to 109.
        box(r.x - h, r.y - h, r.x + r.w + h, r.y + r.h + h);
        box(r.x + h, r.y + h, r.x + r.w - h, r.y + r.h - h);
        if (cover(FillRule::EvenOdd)) raster::composite(*into_, spans_, raster::premultiplied(c));  // likewise
    }

    // Sets up the target and its first window around `body`. An empty bitmap counts as drawn,
    // without running `body`.
    base::Result<> within(base::Bitmap& into, const std::function<base::Result<>()>& body) {
        if (into.empty()) return base::done();
        into_ = &into;
        auto drawn = stage::guarded([&] {
            // Started afresh for each draw, so clips left open by one that failed do not narrow
            // the next.
            windows_.assign(1, raster::PixelBox{0, 0, into.width(), into.height()});
            return body();
        });
        // From here on ring() does nothing, and no pointer to the caller's bitmap is kept.
        into_ = nullptr;
        return drawn;
    }
};

ScanPainter::ScanPainter(const stage::Pack& pack) : backend_(std::make_unique<Backend>(pack)) {}
// Here because unique_ptr needs the complete Backend to delete it.
ScanPainter::~ScanPainter() = default;

base::Result<> ScanPainter::draw(const stage::Clip& c, base::Bitmap& into, const stage::Matrix& to_bitmap) {
    Backend& b = *backend_;
    // The Backend plays both parts: it owns the walk and is what the walk draws through.
    return b.within(into, [&] { return b.walk_.draw(c, to_bitmap, b); });
}

base::Result<> ScanPainter::draw_overlay(base::Bitmap& into, const stage::Overlay& overlay) {
    Backend& b = *backend_;
    return b.within(into, [&] { return b.walk_.overlay(overlay, b); });
}

}  // namespace scan
