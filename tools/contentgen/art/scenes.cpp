#include "scenes.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace gen::art {

namespace {

// The picture's size in drawing units. Many path strings below spell out 320 and 480 themselves,
// so changing these two numbers alone would not resize the scenes.
constexpr double W = 320, H = 480;

// Every scene is lit from the upper left: lit faces left, shade right, and
// shadows fall to the lower right along the ground. Each is drawn in three
// depths: far things pale and soft (no outline, mixed toward the air), the
// middle with a thin rim, and props in front with the figure's firm outline.
using Stops = std::vector<stage::GradientStop>;

DrawItem graded(DrawItem it, double x0, double y0, double x1, double y1, Stops stops) {
    stage::Gradient g;
    g.x0 = x0, g.y0 = y0, g.x1 = x1, g.y1 = y1;
    g.stops = std::move(stops);
    it.paint.gradient = g;
    it.paint.fill.reset();
    return it;
}

// A path filled top to bottom (or left to right) through the stops.
DrawItem vfill(const std::string& d, double y0, double y1, Stops s) {
    DrawItem it = path(d, s.front().color);
    return graded(std::move(it), 0, y0, 0, y1, std::move(s));
}
DrawItem hfill(const std::string& d, double x0, double x1, Stops s) {
    DrawItem it = path(d, s.front().color);
    return graded(std::move(it), x0, 0, x1, 0, std::move(s));
}

// The gradient is measured in drawing units, not fractions, so its end has to be the same h as the
// rectangle's height; a shorter sky then still reaches its bottom colour at its own lower edge.
DrawItem sky(Color top, Color bottom, double h = H) {
    DrawItem it = rect(0, 0, W, h, top);
    stage::Gradient g;
    g.y1 = h;
    g.stops = {{0, top}, {1, bottom}};
    it.paint.gradient = g;
    return it;
}

std::string box(double x, double y, double w, double h) {
    return "M" + num(x) + " " + num(y) + "h" + num(w) + "v" + num(h) + "h" + num(-w) + "z";
}

// A polygon cut to a rectangle, the picture region unless told (one edge at a time).
std::string clipped(std::vector<Point> poly, Rect r = {0, 0, W, H}) {
    auto cut = [&](auto keep, auto cross) {
        std::vector<Point> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            Point a = poly[i], b = poly[(i + 1) % poly.size()];
            if (keep(a)) out.push_back(a);
            if (keep(a) != keep(b)) out.push_back(cross(a, b));
        }
        poly = out;
    };
    auto at_x = [](double x) {
        return [x](Point a, Point b) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto at_y = [](double y) {
        return [y](Point a, Point b) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    cut([&](Point p) { return p.x >= r.x; }, at_x(r.x));
    cut([&](Point p) { return p.x <= r.x + r.w; }, at_x(r.x + r.w));
    cut([&](Point p) { return p.y >= r.y; }, at_y(r.y));
    cut([&](Point p) { return p.y <= r.y + r.h; }, at_y(r.y + r.h));
    if (poly.size() < 3) return "";
    Pen pen;
    pen.M(poly[0]);
    for (std::size_t i = 1; i < poly.size(); ++i) pen.L(poly[i]);
    return pen.Z().str();
}

// A soft round light: the colour at the centre fading to nothing, as
// rings of thin paint one over another, cut to `within`. Not a round
// gradient: the painter draws one again through a cached image a shade
// apart. Wide see-through paint can still come out a shade apart once the
// painter keeps an image of it, so the night scene, which the saves are
// checked on, keeps to small glows.
Items glow(double cx, double cy, double r, Color c, Rect within = {0, 0, W, H}) {
    Items v;
    const int rings = 6;
    for (int i = 0; i < rings; ++i) {
        const double rr = r * (1 - 0.8 * i / (rings - 1.0));
        // A ring inside `within` is a circle; one that crosses its edge, a
        // polygon cut to it.
        std::string d;
        if (cx - rr >= within.x && cy - rr >= within.y && cx + rr <= within.x + within.w &&
            cy + rr <= within.y + within.h) {
            d = circle(cx, cy, rr);
        } else {
            std::vector<Point> poly;
            for (int k = 0; k < 28; ++k)
                poly.push_back({cx + rr * std::cos(k * M_PI / 14), cy + rr * std::sin(k * M_PI / 14)});
            d = clipped(poly, within);
        }
        if (!d.empty()) v.push_back(flat(d, alpha(c, static_cast<std::uint8_t>(std::max(1, c.a / rings)))));
    }
    return v;
}

// Beams fanning from a light at (x, y) between two angles (degrees, 0 is
// to the right, 90 straight down), fading toward the foot.
DrawItem rays(double x, double y, double len, double a0, double a1, int n, Color c) {
    std::string d;
    for (int i = 0; i < n; ++i) {
        double t0 = (a0 + (a1 - a0) * (i + 0.2) / n) * M_PI / 180, t1 = (a0 + (a1 - a0) * (i + 0.6) / n) * M_PI / 180;
        d += clipped({{x, y},
                      {x + len * std::cos(t0), y + len * std::sin(t0)},
                      {x + len * std::cos(t1), y + len * std::sin(t1)}});
    }
    // Fading down the picture: a gradient straight down draws alike every time.
    return vfill(d, std::max(0.0, y), std::min(H, y + len), {{0, c}, {1, alpha(c, 0)}});
}

// The shadow a prop standing at (x, y) casts on the ground, `w` wide: it
// leans away from the light, to the right.
// Kept inside `within` (a shadow at the picture's edge is drawn narrower).
Items cast(double x, double y, double w, Color ground, Rect within = {0, 0, W, H}) {
    Color c = dark(ground, 0.8);
    auto shade = [&](double cx, double rx, double ry, std::uint8_t a) {
        rx = std::min({rx, cx - within.x, within.x + within.w - cx});
        ry = std::min({ry, y - within.y, within.y + within.h - y});
        return flat(oval(cx, y, rx, ry), alpha(c, a));
    };
    return {shade(x + w * 0.2, w * 0.62, std::max(2.5, w * 0.09), 50),
            shade(x + w * 0.1, w * 0.4, std::max(1.5, w * 0.055), 60)};
}

void add(Items& v, Items more) {
    for (auto& it : more) v.push_back(std::move(it));
}

std::string stars(int n, double y0, double y1, double r, unsigned seed, double x0 = 0, double x1 = 320) {
    std::string d;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        double x = x0 + (seed >> 8) % static_cast<unsigned>(x1 - x0);
        seed = seed * 1103515245u + 12345u;
        double y = y0 + (seed >> 8) % static_cast<unsigned>(y1 - y0);
        d += star(x, y, r * (0.6 + (i % 3) * 0.3), 4, 0.35) + " ";
    }
    return d;
}

// A leafy crown as one bumpy outline (overlapping circles would leave holes).
std::string crown(double x, double y, double s) {
    Outline o;
    for (int i = 0; i < 18; ++i) {
        double a = i * 2 * M_PI / 18, r = (i % 2 ? 32 : 36) * s;
        o.push_back({x + r * std::cos(a), y - 30 * s + r * 0.85 * std::sin(a)});
    }
    return smooth(o);
}

// A puffy cloud on a flat base, `w` wide.
std::string cloud(double cx, double cy, double w) {
    const double h = w * 0.42;
    return smooth({{cx - w / 2, cy, true},
                   {cx + w / 2, cy, true},
                   {cx + w * 0.44, cy - h * 0.42},
                   {cx + w * 0.26, cy - h * 0.7},
                   {cx + w * 0.06, cy - h},
                   {cx - w * 0.16, cy - h * 0.8},
                   {cx - w * 0.32, cy - h * 0.62},
                   {cx - w * 0.46, cy - h * 0.3}});
}

// A rolling line of hills from x 0 to 320 with its top near y, filled down to `to`.
std::string hills(double y, double amp, double period, double phase, double to = H) {
    Pen p;
    p.M({0, to}).L({0, y + amp * std::sin(phase)});
    for (double x = 20; x <= 320; x += 20) p.L({x, y + amp * std::sin(phase + x * 2 * M_PI / period)});
    p.L({320, to}).Z();
    return p.str();
}

// A tree in the middle distance: trunk, crown with its lit and shaded
// sides, and its shadow on the ground.
Items tree(double x, double ground_y, double s, Color leaf, Color bark, Color ground) {
    Items v;
    add(v, cast(x, ground_y, 44 * s, ground));
    v.push_back(piece(Pen()
                          .M({x - 7 * s, ground_y})
                          .Q({x - 5 * s, ground_y - 40 * s}, {x - 5 * s, ground_y - 80 * s})
                          .L({x + 5 * s, ground_y - 80 * s})
                          .Q({x + 5 * s, ground_y - 40 * s}, {x + 8 * s, ground_y})
                          .Z()
                          .str(),
                      bark));
    const double cy = ground_y - 78 * s;
    v.push_back(piece(crown(x, cy + 30 * s, s), leaf));
    v.push_back(flat(crown(x - 8 * s, cy + 22 * s, 0.55 * s), alpha(light(leaf, 0.3), 200)));
    v.push_back(flat(circle(x - 14 * s, cy - 18 * s, 6 * s), alpha(light(leaf, 0.55), 170)));
    v.push_back(line(Pen().M({x + 14 * s, cy + 8 * s}).Q({x + 24 * s, cy}, {x + 26 * s, cy - 12 * s}).str(), 1.2,
                     alpha(dark(leaf, 0.5), 160)));
    return v;
}

// A fir with snow on its tiers.
Items pine(double x, double y, double s, Color needles, bool snow, Color ground) {
    Items v;
    add(v, cast(x, y, 60 * s, ground));
    v.push_back(piece(box(x - 5 * s, y - 12 * s, 10 * s, 12 * s), rgb(0x7a4a2a)));
    for (int t = 0; t < 3; ++t) {
        double top = y - (96 - t * 26) * s, base = y - (46 - t * 16) * s, half = (22 + t * 10) * s;
        v.push_back(piece(Pen()
                              .M({x, top})
                              .Q({x + half * 0.5, base - 20 * s}, {x + half, base})
                              .Q({x, base + 6 * s}, {x - half, base})
                              .Q({x - half * 0.5, base - 20 * s}, {x, top})
                              .Z()
                              .str(),
                          needles));
        if (snow)
            v.push_back(piece(Pen()
                                  .M({x, top})
                                  .Q({x + half * 0.3, top + 12 * s}, {x + half * 0.5, top + 16 * s})
                                  .Q({x + half * 0.2, top + 14 * s}, {x, top + 18 * s})
                                  .Q({x - half * 0.3, top + 13 * s}, {x - half * 0.6, top + 16 * s})
                                  .Q({x - half * 0.3, top + 10 * s}, {x, top})
                                  .Z()
                                  .str(),
                              rgb(0xffffff), false));
    }
    return v;
}

// A clump of grass blades or leaves standing up from (x, y).
std::string tuft(double x, double y, double s) {
    Pen p;
    p.M({x - 12 * s, y})
        .Q({x - 10 * s, y - 14 * s}, {x - 14 * s, y - 24 * s})
        .Q({x - 4 * s, y - 14 * s}, {x - 3 * s, y - 6 * s})
        .Q({x - 2 * s, y - 22 * s}, {x + 2 * s, y - 32 * s})
        .Q({x + 5 * s, y - 18 * s}, {x + 4 * s, y - 6 * s})
        .Q({x + 8 * s, y - 16 * s}, {x + 15 * s, y - 22 * s})
        .Q({x + 10 * s, y - 10 * s}, {x + 12 * s, y})
        .Z();
    return p.str();
}

// A round bush sitting on the ground at (x, y), `w` wide, with blossoms.
Items bush(double x, double y, double w, Color leaf, Color bloom, Color ground) {
    Items v;
    add(v, cast(x, y, w, ground));
    v.push_back(piece(smooth({{x - w / 2, y, true},
                              {x + w / 2, y, true},
                              {x + w * 0.46, y - w * 0.3},
                              {x + w * 0.22, y - w * 0.52},
                              {x, y - w * 0.58},
                              {x - w * 0.26, y - w * 0.5},
                              {x - w * 0.44, y - w * 0.3}}),
                      leaf));
    v.push_back(flat(circle(x - w * 0.2, y - w * 0.38, w * 0.12), alpha(light(leaf, 0.35), 190)));
    std::string d;
    for (int i = 0; i < 5; ++i) d += circle(x - w * 0.3 + i * w * 0.15, y - w * (0.2 + 0.12 * (i % 2)), 3) + " ";
    v.push_back(path(d, bloom, kInk, 0.8));
    return v;
}

// A soft oval shadow where the figure stands, leaning from the light.
Items ground_shadow(Color ground) {
    Color c = dark(ground, 0.75);
    return {flat(oval(168, 467, 66, 9), alpha(c, 55)), flat(oval(164, 467, 40, 5.5), alpha(c, 60))};
}

// A window whose panes show sky, with its own light falling into the room.
Items window(double x, double y, double w, double h, Color sky_top, Color sky_bottom, Color frame) {
    Items v;
    add(v, glow(x + w / 2, y + h / 2, w * 0.9, rgb(0xfffbe8, 110)));
    v.push_back(vfill(box(x, y, w, h), y, y + h, {{0, sky_top}, {1, sky_bottom}}));
    v.push_back(flat(cloud(x + w * 0.6, y + h * 0.45, w * 0.5), rgb(0xffffff, 220)));
    v.push_back(flat(
        Pen().M({x + 6, y + h - 6}).L({x + w * 0.45, y + 6}).L({x + w * 0.6, y + 6}).L({x + 14, y + h - 6}).Z().str(),
        rgb(0xffffff, 70)));  // the glass's gleam
    v.push_back(path(box(x, y, w, h), rgb(0, 0), frame, 6));
    v.push_back(
        line("M" + num(x + w / 2) + " " + num(y) + "v" + num(h) + "M" + num(x) + " " + num(y + h / 2) + "h" + num(w), 4,
             frame));
    v.push_back(path(box(x - 3, y - 3, w + 6, h + 6), rgb(0, 0), kInk, 1.2));
    v.push_back(piece(box(x - 8, y + h + 2, w + 16, 8), light(frame, 0.2)));  // the sill
    return v;
}

// Curtains hung either side of (x0 .. x1) from y, falling to `to`, in folds.
Items curtains(double x0, double x1, double y, double to, double wide, Color c) {
    Items v;
    for (int side : {-1, 1}) {
        // Each hangs over the opening's edge and is swept back at its foot.
        double edge = side < 0 ? x0 : x1, out = edge + side * wide * 0.65, in = edge - side * wide * 0.35;
        std::string d = Pen()
                            .M({out, y})
                            .L({in, y})
                            .Q({in - side * wide * 0.05, (y + to) / 2}, {in + side * wide * 0.4, to})
                            .L({out, to})
                            .Z()
                            .str();
        v.push_back(banded(d, c, dark(c, 0.18), 6, true));
    }
    v.push_back(piece_v(box(x0 - wide * 0.5, y - 6, x1 - x0 + wide, 14), dark(c, 0.1)));  // the pelmet
    return v;
}

// What stands in each scene, back to front. Light from the upper left.
Items bedroom() {
    const Color floor = rgb(0xc8946a);
    Items v{vfill(box(0, 0, W, 336), 0, 336, {{0, rgb(0xfde6f0)}, {1, rgb(0xf4c6da)}}),
            banded(box(0, 0, W, 336), rgb(0xffffff, 0), rgb(0xffffff, 60), 20, true, false)};
    add(v, glow(40, 60, 260, rgb(0xfffbea, 120)));
    add(v, window(34, 74, 96, 120, rgb(0x8ccfff), rgb(0xdaf2ff), rgb(0xffffff)));
    add(v, curtains(34, 130, 64, 226, 40, rgb(0xf29ac0)));
    // A shelf on the far wall with books, and a framed heart above it.
    v.push_back(flat(box(240, 158, 68, 8), rgb(0x8a4a6a, 40)));  // its shadow on the wall
    v.push_back(piece(box(236, 150, 68, 8), rgb(0xb07a5a)));
    const std::uint32_t books[] = {0x6a8ad8, 0xf2c14e, 0x5ab88a, 0xe0607a};
    for (int i = 0; i < 4; ++i)
        v.push_back(piece(box(242 + i * 11, 118 + (i % 2) * 6, 9, 32 - (i % 2) * 6), rgb(books[i])));
    v.push_back(piece(Pen().M({288, 150}).L({296, 122}).L({304, 124}).L({297, 150}).Z().str(), rgb(0xa07ad0)));
    v.push_back(piece(box(250, 70, 40, 34), rgb(0xf6e0a0)));
    v.push_back(flat(box(256, 76, 28, 22), rgb(0xfff8f0)));
    v.push_back(flat(heart(270, 87, 7), rgb(0xff6a9a)));
    // The skirting and the floor, boards narrowing toward the wall.
    v.push_back(vfill(box(0, 336, W, 144), 336, 480, {{0, rgb(0xdba878)}, {1, rgb(0xa8704a)}}));
    v.push_back(
        line("M0 348h320M0 364h320M0 386h320M0 414h320M0 448h320M70 336v12M200 348v16M120 364v22M260 386v28M40 "
             "414v34M180 448v32",
             1.2, rgb(0x7a4a2a, 110)));
    v.push_back(piece_v(box(0, 326, W, 12), rgb(0xfff4f8)));
    // The window's light on the floor, thrown to the right.
    v.push_back(vfill("M40 338L128 338L236 470L96 470z", 338, 470, {{0, rgb(0xfffbe0, 90)}, {1, rgb(0xfffbe0, 0)}}));
    v.push_back(vfill(oval(160, 454, 122, 20), 434, 474, {{0, rgb(0xfdf2ff)}, {1, rgb(0xe8d0ec)}}));
    v.push_back(path(oval(160, 454, 108, 15), rgb(0, 0), rgb(0xf29ac0), 3));
    // In front: the bed's foot on the left, a plant on the right.
    add(v, cast(40, 472, 70, floor));
    v.push_back(piece("M6 472V318q0-14 14-14h36q14 0 14 14v154z", rgb(0xe887b0)));
    v.push_back(piece("M4 350q34-10 68 0v62q-34 8-68 0z", rgb(0xfbe8f0)));
    v.push_back(flat(circle(20, 372, 3) + " " + circle(38, 384, 3) + " " + circle(56, 370, 3) + " " +
                         circle(30, 398, 3) + " " + circle(52, 396, 3),
                     rgb(0xf29ac0)));
    v.push_back(line("M20 318h36", 2, rgb(0xffffff, 160)));
    add(v, cast(280, 472, 40, floor));
    v.push_back(piece(Pen().M({262, 436}).L({298, 436}).L({292, 472}).L({268, 472}).Z().str(), rgb(0xe07a5a)));
    v.push_back(piece(box(258, 430, 44, 8), rgb(0xd06a4a)));
    for (auto leaf :
         {"M280 430q-30-20-22-52q14 20 22 52z", "M280 430q0-40 8-64q10 30-8 64z", "M280 430q26-16 30-44q-22 12-30 44z"})
        v.push_back(piece(leaf, rgb(0x4aa05a)));
    return v;
}

Items garden() {
    const Color grass = rgb(0x6ac86a);
    Items v{sky(rgb(0x74c0f2), rgb(0xdcf2ff), 360)};
    add(v, glow(58, 62, 110, rgb(0xfff6c0, 200)));
    add(v, {path(circle(58, 62, 24), rgb(0xffe066), rgb(0xf2b84e), 2), flat(cloud(214, 86, 96), rgb(0xffffff, 235)),
            flat(cloud(136, 128, 56), rgb(0xffffff, 200)), flat(hills(286, 10, 260, 0.5), rgb(0xa8d8c0)),
            flat(hills(312, 12, 200, 2), rgb(0x7ac488))});
    // The fence in the middle distance.
    std::string pickets;
    for (double x = 6; x + 12 <= 316; x += 22) pickets += "M" + num(x) + " 372V330l6-8 6 8V372z ";
    v.push_back(piece_v("M0 338h320v7H0zM0 358h320v7H0z", rgb(0xf4f0ea), false));
    v.push_back(path(pickets, rgb(0xfffdf8), rgb(0x9a8a7a), 1));
    v.push_back(vfill(hills(368, 4, 320, 0), 364, 480, {{0, rgb(0x8cd670)}, {1, rgb(0x4e9e46)}}));
    v.push_back(flat(stars(14, 380, 440, 3, 7, 20, 300), rgb(0xffffff, 200)));
    add(v, tree(274, 372, 1.05, rgb(0x4aa85a), rgb(0x8a5a3a), grass));
    add(v, bush(54, 474, 88, rgb(0x4aa85a), rgb(0xff8ab0), grass));
    add(v, bush(266, 476, 84, rgb(0x3e9a50), rgb(0xfff06a), grass));
    // A butterfly in the air.
    v.push_back(path("M92 250q-12-12-14 2q4 8 14-2zM92 250q12-12 14 2q-4 8-14-2z", rgb(0xffa8d0), kInk, 1));
    return v;
}

Items beach() {
    const Color sand = rgb(0xf2d898);
    Items v{sky(rgb(0x4aaeee), rgb(0xd0eeff), 300)};
    add(v, glow(62, 70, 130, rgb(0xfff6c0, 220)));
    add(v, {path(circle(62, 70, 26), rgb(0xffe070), rgb(0xf2b84e), 2), flat(cloud(230, 96, 90), rgb(0xffffff, 230)),
            vfill(box(0, 296, W, 80), 296, 376, {{0, rgb(0x2a82c0)}, {1, rgb(0x62c6e2)}}),
            line("M0 297h320", 1.5, rgb(0xffffff, 150))});
    // The sun's glitter on the water under it, and a sail far out.
    v.push_back(line("M46 306h30M38 318h44M52 330h24M30 342h52", 2, rgb(0xfff6d0, 200)));
    v.push_back(piece("M236 294l10-26v26z", rgb(0xffffff), false));
    v.push_back(flat("M230 295h22l-4 5h-14z", rgb(0x7a4a3a)));
    v.push_back(line("M120 326q12-4 24 0M190 344q12-4 24 0M250 322q12-4 24 0", 1.5, rgb(0xffffff, 170)));
    v.push_back(vfill(hills(376, 3, 160, 0), 372, 480, {{0, rgb(0xf6e0a8)}, {1, rgb(0xe0bc78)}}));
    v.push_back(flat(hills(372, 3, 160, 0, 382), rgb(0xc8a870, 90)));  // wet sand
    v.push_back(line(Pen()
                         .M({0, 373})
                         .Q({40, 366}, {80, 373})
                         .Q({120, 380}, {160, 373})
                         .Q({200, 366}, {240, 373})
                         .Q({280, 380}, {320, 373})
                         .str(),
                     2.5, rgb(0xffffff, 220)));
    // A palm on the right, bending over the sand.
    add(v, cast(290, 470, 60, sand));
    v.push_back(piece("M286 470q-2-110-28-196l10-2q30 90 30 198z", rgb(0xb07a4a)));
    v.push_back(line("M262 300l10-2M266 330l12-2M272 360l12-1M278 392l13-1M282 424l13 0", 1.2, rgb(0x6a4a2a)));
    for (auto frond :
         {"M262 274q-40-16-62 8q30-12 62-8z", "M262 274q-20-34-56-30q34 6 56 30z", "M262 274q10-38 42-42q-30 16-42 42z",
          "M262 274q40-14 52 16q-22-18-52-16z", "M262 274q-6-30 8-50q2 26-8 50z"})
        v.push_back(piece(frond, rgb(0x4aa05a)));
    v.push_back(path(circle(258, 280, 5) + " " + circle(270, 282, 5), rgb(0x7a4a2a), kInk, 1));
    // In front: a striped towel, a ball and a shell.
    add(v, cast(56, 462, 70, sand));
    v.push_back(banded("M14 470l28-32h72l-22 32z", rgb(0xf07a9a), rgb(0xffffff), 5, true));
    add(v, cast(110, 466, 26, sand));
    v.push_back(path(circle(108, 454, 13), rgb(0xffffff), kInk, 1.6));
    v.push_back(path("M108 441q-10 13 0 26q-14-4-13-13t13-13z", rgb(0xff5a6a)));
    v.push_back(path("M108 441q10 13 0 26q14-4 13-13t-13-13z", rgb(0x4a8ad8)));
    v.push_back(flat(circle(103, 448, 3), rgb(0xffffff, 200)));
    add(v, cast(236, 468, 22, sand));
    v.push_back(piece("M226 468q10-22 22 0z", rgb(0xffc8b0)));
    v.push_back(line("M231 468l6-14 5 14M237 454v14", 1, kInk));
    return v;
}

Items night() {
    const Color grass = rgb(0x2e3470);
    Items v{vfill(box(0, 0, W, H), 0, 380, {{0, rgb(0x121244)}, {0.7, rgb(0x3a2c7c)}, {1, rgb(0x6a4a9a)}}),
            flat(stars(46, 10, 320, 4, 3), rgb(0xfff6c0))};
    // No wide halo here (see glow()).

    add(v, {path("M86 40q-40 6-40 44q4 34 44 34q-26-12-26-40t22-38z", rgb(0xfff0a0), rgb(0xe8c860), 1.5),
            flat(hills(330, 14, 300, 1), rgb(0x2a2a62)), flat(hills(360, 10, 220, 3), rgb(0x22225a))});
    // Far windows lit on the hills.
    v.push_back(
        flat(box(40, 338, 4, 4) + box(58, 344, 4, 4) + box(226, 350, 4, 4) + box(240, 356, 4, 4) + box(250, 346, 4, 4),
             rgb(0xffe88a)));
    v.push_back(line(Pen().M({0, 346}).Q({80, 326}, {160, 340}).str(), 1.5, rgb(0xfff0c0, 70)));  // moonlit rim
    v.push_back(vfill(hills(392, 6, 320, 2), 386, 480, {{0, rgb(0x383e7e)}, {1, rgb(0x1a1c44)}}));
    // A tree against the sky on the right, a lantern on the grass at the left.
    add(v, tree(272, 404, 1.05, rgb(0x1e2a58), rgb(0x1a1a38), grass));
    add(v, cast(46, 470, 30, grass));

    v.push_back(vfill(oval(60, 470, 40, 6), 464, 476, {{0, rgb(0xffd070, 80)}, {1, rgb(0xffd070, 20)}}));
    v.push_back(line("M38 428q8-14 16 0", 2, kInk));
    v.push_back(piece(box(36, 430, 20, 6), rgb(0x3a3a4a)));
    v.push_back(path(box(38, 436, 16, 26), rgb(0xffe8a0), kInk, 1.6));
    v.push_back(flat(box(44, 442, 4, 14), rgb(0xfffbe0)));
    v.push_back(piece(box(35, 462, 22, 6), rgb(0x3a3a4a)));
    v.push_back(flat(tuft(22, 480, 1.4) + " " + tuft(292, 480, 1.6), rgb(0x141434)));
    for (auto [x, y] : {std::pair{110.0, 380.0}, {226.0, 420.0}, {290.0, 300.0}, {84.0, 300.0}}) {
        add(v, glow(x, y, 10, rgb(0xfff6a0, 160)));
        v.push_back(flat(circle(x, y, 1.8), rgb(0xfffbd0)));
    }
    return v;
}

Items city() {
    const Color pave = rgb(0x9a9aa8);
    Items v{vfill(box(0, 0, W, 380), 0, 380, {{0, rgb(0xffa888)}, {0.55, rgb(0xffd2a8)}, {1, rgb(0xfff0dc)}})};
    add(v, glow(70, 220, 130, rgb(0xfff0c0, 200)));
    add(v, {flat(circle(70, 220, 22), rgb(0xfff4c8)),
            flat("M0 380V262h28v-24h30v24h24V380zM96 380V230h40v150zM150 380V250h34v-30h22v160zM214 "
                 "380V240h44v140zM268 380V258h52v122z",
                 rgb(0xc4aac8))});
    // The near blocks, lit on their left faces, with rows of windows.
    struct Block {
        double x, top, w;
        std::uint32_t c;
    };
    for (auto b : {Block{4, 146, 84, 0x8a6a9a}, Block{230, 118, 86, 0x7a6a9a}}) {
        v.push_back(piece(box(b.x, b.top, b.w, 380 - b.top), rgb(b.c)));
        v.push_back(piece(box(b.x - 3, b.top - 8, b.w + 6, 10), dark(rgb(b.c), 0.2)));
        std::string lit, dark_panes;
        int i = 0;
        for (double y = b.top + 16; y < 320; y += 34)
            for (double x = b.x + 12; x + 16 < b.x + b.w; x += 26, ++i)
                (i % 3 == 1 ? dark_panes : lit) += box(x, y, 14, 20);
        v.push_back(path(lit, rgb(0xffe89a), kInk, 1));
        v.push_back(path(dark_panes, rgb(0x4a4a6a), kInk, 1));
    }
    // A shop's striped awning and door at the right block's foot.
    v.push_back(banded("M236 322h74l6 16h-86z", rgb(0x4ab0a0), rgb(0xffffff), 8, true));
    v.push_back(piece(box(250, 338, 26, 42), rgb(0x5a3a2a)));
    v.push_back(flat(box(282, 342, 26, 24), rgb(0xffe89a)));
    // The pavement and its kerb.
    v.push_back(vfill(box(0, 378, W, 102), 378, 480, {{0, rgb(0xc0c0cc)}, {1, rgb(0x8a8a98)}}));
    v.push_back(line("M0 398h320M0 426h320M60 378v20M200 378v20M130 398v28M270 398v28M20 426v40M180 426v40", 1.2,
                     rgb(0x6a6a78, 120)));
    v.push_back(piece_v(box(0, 466, W, 14), rgb(0x7a7a88), false));
    // The lamp post, clear of the edge, its light falling in a cone to a pool.
    v.push_back(vfill("M34 252L4 466h86L58 252z", 252, 466, {{0, rgb(0xfff0a0, 70)}, {1, rgb(0xfff0a0, 10)}}));
    v.push_back(flat(oval(50, 466, 44, 7), rgb(0xfff0a0, 80)));
    add(v, cast(46, 466, 20, pave));
    v.push_back(piece("M42 466V250h8v216z", rgb(0x3a3a4a)));
    v.push_back(piece("M36 458h20v8H36z", rgb(0x2a2a38)));
    v.push_back(piece("M30 234h32l-6 16H36z", rgb(0x3a3a4a)));
    v.push_back(piece("M40 228h12l-2-6h-8z", rgb(0x3a3a4a)));
    add(v, glow(46, 256, 30, rgb(0xfff0a0, 160)));
    v.push_back(flat(circle(46, 254, 6), rgb(0xfffbe0, 240)));
    // A hydrant on the pavement at the right.
    add(v, cast(270, 462, 20, pave));
    v.push_back(piece("M262 462v-26q0-10 8-10t8 10v26z", rgb(0xe04a4a)));
    v.push_back(piece(box(258, 434, 24, 5), rgb(0xc03a3a)));
    v.push_back(piece(box(256, 458, 28, 5), rgb(0xc03a3a)));
    return v;
}

Items forest() {
    const Color grass = rgb(0x7ab860);
    Items v{sky(rgb(0xc4eccc), rgb(0xf2fbe6), 380), rays(0, -10, 520, 30, 70, 6, rgb(0xfffbe0, 110))};
    std::string far;
    for (int i = 0; i < 7; ++i) far += crown(30 + i * 43.3, 330 - (i % 2) * 14, 0.8 + (i % 3) * 0.15) + " ";
    v.push_back(flat(far, rgb(0xa8d4a8)));
    v.push_back(flat(hills(336, 4, 200, 0), rgb(0x98c890)));
    v.push_back(vfill(hills(372, 5, 260, 1), 366, 480, {{0, rgb(0x94cc6e)}, {1, rgb(0x4e8a3e)}}));
    v.push_back(vfill("M150 372h20q40 60 70 108H90q40-50 60-108z", 372, 480, {{0, rgb(0xd8c090)}, {1, rgb(0xb89868)}}));
    add(v, tree(48, 400, 1.2, rgb(0x3a9a4a), rgb(0x8a5a3a), grass));
    add(v, tree(272, 392, 1.25, rgb(0x2e8a44), rgb(0x7a4a2a), grass));
    // Ferns and red mushrooms in front.
    v.push_back(piece(tuft(28, 480, 1.8), rgb(0x2a7a3a)));
    v.push_back(piece(tuft(290, 480, 1.8), rgb(0x2a7a3a)));
    for (auto [x, s] : {std::pair{72.0, 1.0}, {250.0, 0.8}}) {
        add(v, cast(x, 470, 26 * s, grass));
        v.push_back(piece(box(x - 4 * s, 456, 8 * s, 14), rgb(0xfff4e0)));
        v.push_back(piece(Pen().M({x - 14 * s, 458}).Q({x, 436 - 6 * s}, {x + 14 * s, 458}).Z().str(), rgb(0xe04a4a)));
        v.push_back(flat(circle(x - 5 * s, 450, 2) + " " + circle(x + 5 * s, 452, 1.6), rgb(0xffffff)));
    }
    return v;
}

Items snow() {
    const Color drift = rgb(0xf0f5fc);
    Items v{sky(rgb(0x96bce6), rgb(0xe8f0fb), 360)};
    add(v, glow(52, 120, 120, rgb(0xfff6d8, 170)));
    add(v, {flat(circle(52, 120, 18), rgb(0xfffbe8)),
            flat("M0 320L60 244L110 300L170 226L236 296L280 256L320 290V340H0z", rgb(0xb8cce6)),
            flat("M60 244L74 262L64 258L54 266L46 262zM170 226L188 248L176 244L166 252L154 246zM280 256L292 270L282 "
                 "268L272 270z",
                 rgb(0xffffff))});
    v.push_back(vfill(hills(352, 6, 320, 0), 346, 480, {{0, rgb(0xffffff)}, {1, rgb(0xd8e4f4)}}));
    v.push_back(flat(oval(120, 396, 60, 6) + " " + oval(250, 430, 50, 5), rgb(0xa8bede, 90)));  // hollows in shade
    add(v, pine(56, 376, 1.25, rgb(0x2a7a5a), true, drift));
    add(v, pine(264, 366, 1.25, rgb(0x226a50), true, drift));
    // A snowman on the right.
    add(v, cast(266, 468, 60, drift));
    v.push_back(piece(circle(266, 446, 24), rgb(0xffffff)));
    v.push_back(piece(circle(266, 408, 17), rgb(0xffffff)));
    v.push_back(flat(circle(272, 452, 14), rgb(0xc8d8ec, 120)));
    v.push_back(line("M250 424l-22-14M282 424l22-16", 2.5, rgb(0x7a4a2a)));
    v.push_back(piece("M248 422q18 8 36 0v6q-18 8-36 0z", rgb(0xe04a6a)));
    v.push_back(piece("M276 426v18h6v-18z", rgb(0xe04a6a)));
    v.push_back(piece("M252 394h28v-22h-28zM246 394h40v4h-40z", rgb(0x3a3a4a)));
    v.push_back(flat(circle(261, 404, 1.8) + " " + circle(271, 404, 1.8) + " " + circle(266, 440, 2) + " " +
                         circle(266, 452, 2),
                     rgb(0x2a2a38)));
    v.push_back(piece("M266 409l12 3-12 3z", rgb(0xf07a3a)));
    v.push_back(flat(stars(26, 10, 440, 3, 11), rgb(0xffffff, 230)));
    return v;
}

Items cafe() {
    const Color floor = rgb(0xa87a5a);
    Items v{vfill(box(0, 0, W, 340), 0, 340, {{0, rgb(0xf6e8d2)}, {1, rgb(0xe6caa6)}}),
            banded(box(0, 250, W, 90), rgb(0xa8704a), rgb(0x986240), 24, true, false),
            piece_v(box(0, 244, W, 8), rgb(0x7a4a30), false)};
    add(v, glow(60, 150, 200, rgb(0xfffbe8, 120)));
    add(v, window(26, 110, 100, 86, rgb(0x9ad4ff), rgb(0xe6f6ff), rgb(0x8a5a3a)));
    // The menu board on the far wall, chalk on slate.
    v.push_back(flat(box(228, 104, 80, 76), rgb(0x5a3a2a, 50)));
    v.push_back(path(box(224, 100, 80, 76), rgb(0x34403a), rgb(0x9a6a40), 4));
    v.push_back(line("M236 116h40M236 132h54M236 146h30M236 160h46", 2, rgb(0xffffff, 200)));
    v.push_back(flat(heart(286, 146, 5), rgb(0xff9ab8)));
    // Lamps hanging from the ceiling, and the striped awning over them.
    for (double x : {72.0, 262.0}) {
        v.push_back(line("M" + num(x) + " 60v20", 1.5, kInk));
        add(v, glow(x, 96, 40, rgb(0xfff0b0, 150)));
        v.push_back(piece(Pen().M({x - 16, 98}).Q({x - 14, 80}, {x, 80}).Q({x + 14, 80}, {x + 16, 98}).Z().str(),
                          rgb(0xf2c14e)));
    }
    v.push_back(flat("M0 60h320v14H0z", rgb(0x6a2a2a, 50)));
    v.push_back(banded("M0 0h320v60H0z", rgb(0xd04a4a), rgb(0xfff8f0), 12, true, false));
    std::string scallop = "M0 60";
    for (int i = 0; i < 12; ++i) scallop += "q" + num(320.0 / 24) + " 14 " + num(320.0 / 12) + " 0";
    v.push_back(path(scallop + "z", rgb(0xd04a4a), kInk, 1.2));
    // The floor in checked tiles.
    v.push_back(vfill(box(0, 340, W, 140), 340, 480, {{0, rgb(0xc49a72)}, {1, rgb(0x8a5a3a)}}));
    std::string tiles;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c)
            if ((r + c) % 2) tiles += box(c * 32, 340 + r * 35, 32, 35);
    v.push_back(flat(tiles, rgb(0xffffff, 40)));
    // In front: a table with a cup and a cake on the right.
    add(v, cast(282, 476, 70, floor));
    v.push_back(piece("M240 368h76v10h-76z", rgb(0x7a4a3a)));
    v.push_back(piece("M274 378h8v98h-8zM262 470h32v6h-32z", rgb(0x6a4a3a)));
    v.push_back(piece(box(250, 350, 16, 18), rgb(0xffffff)));
    v.push_back(line("M266 354q8 2 0 10", 2, kInk));
    v.push_back(line("M254 344q2-6 0-10M260 344q2-6 0-10", 1, rgb(0xb0a0a0)));
    v.push_back(piece("M284 368v-14h24v14z", rgb(0xfff0d8)));
    v.push_back(piece("M284 354q12-8 24 0z", rgb(0xff8ab0)));
    v.push_back(flat(circle(296, 348, 3), rgb(0xe03a4a)));
    return v;
}

Items sea() {
    const Color sand = rgb(0xe8d098);
    Items v{vfill(box(0, 0, W, H), 0, 420, {{0, rgb(0x46c6e6)}, {0.5, rgb(0x1a80b8)}, {1, rgb(0x0c4a80)}}),
            rays(30, -20, 520, 40, 80, 5, rgb(0xe8fbff, 90)), flat(hills(380, 18, 180, 1, 420), rgb(0x1c5a8a)),
            flat(hills(396, 12, 140, 4, 420), rgb(0x164c7a))};
    // Kelp swaying at both sides.
    for (double x : {26.0, 296.0}) {
        Pen p;
        p.M({x - 4, 430});
        for (double i = 1; i <= 6; ++i) p.Q({x + (int(i) % 2 ? 14 : -14), 430 - i * 34 + 17}, {x - 4, 430 - i * 34});
        p.L({x + 4, 226});
        for (double i = 5; i >= 0; --i) p.Q({x + (int(i) % 2 ? -6 : 22), 430 - i * 34 - 17}, {x + 4, 430 - i * 34});
        p.Z();
        v.push_back(piece(p.str(), rgb(0x3ab87a)));
    }
    // Two fish, and bubbles rising.
    for (auto [x, y, c] : {std::tuple{84.0, 190.0, 0xffa04a}, {236.0, 270.0, 0xffe04a}}) {
        v.push_back(piece(oval(x, y, 14, 8), rgb(c)));
        v.push_back(piece(Pen().M({x + 12, y}).L({x + 24, y - 8}).L({x + 24, y + 8}).Z().str(), rgb(c)));
        v.push_back(flat(circle(x - 7, y - 2, 1.8), kInk));
        v.push_back(line("M" + num(x - 1) + " " + num(y - 6) + "v12", 1, rgb(0xffffff, 180)));
    }
    v.push_back(path(circle(60, 120, 6) + " " + circle(70, 92, 4) + " " + circle(252, 200, 7) + " " +
                         circle(262, 170, 4) + " " + circle(120, 60, 5),
                     rgb(0xffffff, 30), rgb(0xffffff, 180), 2));
    v.push_back(vfill(hills(424, 5, 220, 0), 418, 480, {{0, rgb(0xf0dca4)}, {1, rgb(0xc8a870)}}));
    v.push_back(
        line("M20 440q20-4 40 0M120 452q20-4 40 0M220 444q20-4 40 0M60 466q20-4 40 0", 1.2, rgb(0xa88a5a, 140)));
    // In front: coral, a shell and a starfish.
    add(v, cast(36, 474, 40, sand));
    v.push_back(
        piece("M30 474v-34q-12-8-8-24q10 8 12 18q4-22 16-26q-2 18-8 30q10-6 16 0q-10 6-14 14v22z", rgb(0xf07a8a)));
    add(v, cast(262, 470, 26, sand));
    v.push_back(piece("M250 470q12-26 26 0z", rgb(0xffe0b0)));
    v.push_back(line("M256 470l7-18 6 18M263 452v18", 1, kInk));
    add(v, cast(296, 468, 24, sand));
    v.push_back(piece(star(296, 458, 13, 5, 0.45), rgb(0xff8a4a)));
    return v;
}

Items theatre() {
    Items v{vfill(box(0, 0, W, 420), 0, 420, {{0, rgb(0x2a1838)}, {1, rgb(0x120818)}})};
    // The spotlight's beam from the upper left, and its pool on the boards.
    v.push_back(vfill("M74 30L110 30L270 470H70z", 30, 470, {{0, rgb(0xfff4c8, 110)}, {1, rgb(0xfff4c8, 30)}}));
    v.push_back(vfill(box(0, 412, W, 68), 412, 480, {{0, rgb(0x9a5e34)}, {1, rgb(0x5a3018)}}));
    v.push_back(line("M160 412L40 480M160 412L100 480M160 412V480M160 412L220 480M160 412L280 480M0 430h320M0 452h320",
                     1, rgb(0x3a1a0a, 120)));
    v.push_back(flat(oval(170, 462, 96, 14), rgb(0xfff4c8, 90)));
    add(v, curtains(60, 260, 34, 416, 90, rgb(0xc01a3a)));
    v.push_back(path("M40 250q10 8 4 18M280 250q-10 8-4 18", rgb(0, 0), rgb(0xf2c14e), 4));  // tie-backs
    // The valance with its fringe.
    v.push_back(banded("M0 0h320v36q-40 14-80 0t-80 0-80 0-80 0z", rgb(0x8a0a2a), rgb(0x9a1434), 8, true));
    v.push_back(line("M0 38q40 14 80 0t80 0 80 0 80 0", 3, rgb(0xf2c14e)));
    // Footlights along the front edge.
    v.push_back(flat("M0 468h320v12H0z", rgb(0x2a1208)));
    for (double x : {40.0, 120.0, 200.0, 280.0}) {
        add(v, glow(x, 466, 26, rgb(0xfff0a0, 150)));
        v.push_back(path(Pen().M({x - 8, 470}).Q({x, 456}, {x + 8, 470}).Z().str(), rgb(0xfff6c0), kInk, 1.2));
    }
    return v;
}

Items autumn() {
    const Color ground = rgb(0xc8a050);
    Items v{sky(rgb(0xffc48a), rgb(0xfff0d8), 370)};
    add(v, glow(56, 150, 130, rgb(0xfff0c0, 200)));
    add(v, {flat(circle(56, 150, 22), rgb(0xfff4c8)), flat(cloud(220, 90, 90), rgb(0xffe8e0, 220))});
    std::string far;
    for (int i = 0; i < 7; ++i) far += crown(30 + i * 43.3, 350 - (i % 2) * 12, 0.7 + (i % 3) * 0.12) + " ";
    v.push_back(flat(far, rgb(0xf0c890)));
    v.push_back(vfill(hills(372, 5, 260, 1), 366, 480, {{0, rgb(0xdcb466)}, {1, rgb(0xa8783a)}}));
    v.push_back(vfill("M148 372h24q40 60 70 108H78q40-50 70-108z", 372, 480, {{0, rgb(0xeed8a8)}, {1, rgb(0xd0b07a)}}));
    add(v, tree(46, 398, 1.2, rgb(0xe07a2a), rgb(0x6a3a2a), ground));
    add(v, tree(274, 392, 1.25, rgb(0xd0502a), rgb(0x5a3020), ground));
    // A park bench in the middle distance.
    add(v, cast(236, 414, 60, ground));
    v.push_back(piece("M206 380h60v6h-60zM206 392h60v6h-60z", rgb(0x8a5a3a)));
    v.push_back(piece("M204 400h64v6h-64z", rgb(0x7a4a2a)));
    v.push_back(piece("M210 406h5v10h-5zM257 406h5v10h-5z", rgb(0x3a3a4a)));
    // Leaf piles in front, leaves falling.
    add(v, cast(36, 476, 60, ground));
    v.push_back(piece("M4 476q8-28 34-32q28 4 38 32z", rgb(0xd0602a)));
    add(v, cast(282, 476, 56, ground));
    v.push_back(piece("M250 476q10-24 34-28q26 4 32 28z", rgb(0xe8902a)));
    v.push_back(path(star(40, 454, 5) + " " + star(272, 460, 5) + " " + star(100, 260, 4) + " " + star(210, 200, 4) +
                         " " + star(150, 120, 3.5),
                     rgb(0xf2a03a), kInk, 0.8));
    return v;
}

Items palace() {
    Items v{vfill(box(0, 0, W, 330), 0, 330, {{0, rgb(0xe6d8f8)}, {1, rgb(0xcdb8ea)}})};
    // The arched window far back, its light thrown forward on the floor.
    add(v, glow(160, 200, 150, rgb(0xffffff, 120)));
    v.push_back(vfill("M116 330V160q44-70 88 0v170z", 100, 330, {{0, rgb(0xa8dcff)}, {1, rgb(0xe6f6ff)}}));
    v.push_back(path("M116 330V160q44-70 88 0v170z", rgb(0, 0), rgb(0xc8a8e0), 5));
    v.push_back(line("M160 112v218M116 220h88M116 270h88", 3, rgb(0xc8a8e0)));
    // The floor in chequered tiles running to the wall.
    v.push_back(vfill(box(0, 330, W, 150), 330, 480, {{0, rgb(0xc6a8e6)}, {1, rgb(0x9a78c4)}}));
    const double vx = 160, vy = 210;  // where the floor's lines meet
    auto at = [&](double xb, double y) { return vx + (xb - vx) * (y - vy) / (480 - vy); };
    const double rows[] = {330, 348, 372, 404, 440, 480};
    std::string tiles;
    for (int r = 0; r < 5; ++r)
        for (int c = -6; c < 16; ++c) {
            if ((r + c) % 2 == 0) continue;
            double x0 = -200 + c * 50, x1 = x0 + 50, ya = rows[r], yb = rows[r + 1];
            tiles += clipped({{at(x0, ya), ya}, {at(x1, ya), ya}, {at(x1, yb), yb}, {at(x0, yb), yb}});
        }
    v.push_back(flat(tiles, rgb(0xffffff, 60)));
    v.push_back(vfill("M150 330h20l70 150H80z", 330, 480, {{0, rgb(0xffffff, 70)}, {1, rgb(0xffffff, 0)}}));
    v.push_back(piece_v("M144 330h32l46 150H98z", rgb(0xc02a4a)));
    v.push_back(line("M148 330l-42 150M172 330l42 150", 2, rgb(0xf2c14e)));
    // Columns at the sides, with their shadows on the floor.
    for (double x : {40.0, 280.0}) {
        v.push_back(flat(clipped({{x - 16, 414}, {x + 16, 414}, {x + 60, 440}, {x + 20, 440}}), rgb(0x6a4a9a, 50)));
        v.push_back(piece(box(x - 16, 60, 32, 340), rgb(0xfaf6ff)));
        v.push_back(
            line("M" + num(x - 8) + " 66v330M" + num(x) + " 66v330M" + num(x + 8) + " 66v330", 1, rgb(0xc8b0e0)));
        v.push_back(
            piece(Pen().M({x - 24, 40}).L({x + 24, 40}).L({x + 18, 60}).L({x - 18, 60}).Z().str(), rgb(0xf2c14e)));
        v.push_back(path(circle(x - 16, 44, 5) + " " + circle(x + 16, 44, 5), rgb(0xf6d060), kInk, 1.2));  // scrolls
        v.push_back(piece(box(x - 24, 400, 48, 14), rgb(0xe8dcf8)));
    }
    // A swag of drapery between the columns' tops.
    v.push_back(piece("M24 24q136 70 272 0v12q-136 74-272 0z", rgb(0xc02a4a)));
    v.push_back(line("M24 36q136 74 272 0", 2, rgb(0xf2c14e)));
    for (double x : {98.0, 222.0}) {
        add(v, glow(x, 150, 26, rgb(0xfff0b0, 170)));
        v.push_back(
            piece(Pen().M({x - 8, 170}).L({x + 8, 170}).L({x + 4, 180}).L({x - 4, 180}).Z().str(), rgb(0xf2c14e)));
        v.push_back(piece(box(x - 3, 150, 6, 20), rgb(0xfffbf0)));
        v.push_back(
            path(Pen().M({x, 138}).Q({x + 5, 146}, {x, 150}).Q({x - 5, 146}, {x, 138}).Z().str(), rgb(0xffd060)));
    }
    return v;
}

Items sweets() {
    const Color mint = rgb(0xa8e8b0);
    Items v{sky(rgb(0xffc2e4), rgb(0xd0f0ff), 370)};
    add(v, glow(60, 70, 110, rgb(0xfffbe0, 200)));
    add(v, {path(circle(60, 70, 22), rgb(0xfff4a0), rgb(0xf2c14e), 2), flat(cloud(220, 110, 100), rgb(0xffe6f4)),
            flat(cloud(120, 60, 60), rgb(0xffffff, 230))});
    // Far hills of striped candy, iced on top.
    v.push_back(banded(hills(310, 16, 320, 0.5, 380), rgb(0xf8c8e8), rgb(0xfff0f8), 16, true, false));
    v.push_back(flat(hills(314, 16, 320, 0.5, 322), rgb(0xffffff, 200)));
    v.push_back(vfill(hills(372, 5, 260, 2), 366, 480, {{0, rgb(0xbaf0c4)}, {1, rgb(0x7ed49a)}}));
    // Lollipop trees.
    for (auto [x, c] : {std::pair{46.0, 0xff6ab0}, {274.0, 0x8ad0f0}}) {
        add(v, cast(x, 396, 44, mint));
        v.push_back(piece(box(x - 3, 300, 6, 96), rgb(0xffffff)));
        v.push_back(piece(circle(x, 282, 30), rgb(c)));
        v.push_back(line(smooth({{x, 282},
                                 {x + 8, 276},
                                 {x + 4, 268},
                                 {x - 8, 270},
                                 {x - 12, 284},
                                 {x, 296},
                                 {x + 18, 290},
                                 {x + 20, 270}},
                                false),
                         3, rgb(0xffffff, 220)));
    }
    v.push_back(flat(stars(12, 390, 450, 4, 9, 20, 300), rgb(0xfff06a)));
    // In front: a candy cane and gumdrops on the left, a cupcake on the right.
    add(v, cast(30, 474, 24, mint));
    v.push_back(banded("M24 474V420q0-18 16-18t16 18h-8q0-10-8-10t-8 10v54z", rgb(0xffffff), rgb(0xe03a5a), 10, false));
    for (auto [x, c] : {std::pair{74.0, 0x8ae07a}, {96.0, 0xffb04a}}) {
        add(v, cast(x, 472, 18, mint));
        v.push_back(
            piece(Pen().M({x - 9, 472}).Q({x - 9, 454}, {x, 454}).Q({x + 9, 454}, {x + 9, 472}).Z().str(), rgb(c)));
    }
    add(v, cast(282, 474, 44, mint));
    v.push_back(banded("M264 474l-4-24h44l-4 24z", rgb(0xf6d6a0), rgb(0xe8c080), 8, true));
    v.push_back(piece("M258 452q0-24 24-26q24 2 24 26z", rgb(0xff9ac8)));
    v.push_back(path(circle(282, 422, 5), rgb(0xe03a4a), kInk, 1.2));
    return v;
}

// The scenes in theme order, each with its ground's colour (for the
// figure's shadow) and its name.
struct Scene {
    const char* name;
    Items (*draw)();
    std::uint32_t ground;
};
const Scene kScenes[13] = {{"Bedroom", bedroom, 0xc8946a},    {"Garden", garden, 0x6ac86a},
                           {"Beach", beach, 0xf2d898},        {"Night sky", night, 0x3a3a6a},
                           {"City street", city, 0x9a9aa8},   {"Forest", forest, 0x7ab860},
                           {"Snowy day", snow, 0xc8d8e8},     {"Cafe", cafe, 0xa87a5a},
                           {"Under the sea", sea, 0xe8d098},  {"Stage", theatre, 0x7a4a2a},
                           {"Autumn park", autumn, 0xc8a050}, {"Palace hall", palace, 0xb08ad0},
                           {"Sweet land", sweets, 0xa8e8b0}};

Items scene(int n) {
    const Scene& s = kScenes[(n - 1) % 13];
    Items v = s.draw();
    add(v, ground_shadow(rgb(s.ground)));
    return v;
}

// Patterns are a treatment of the picture's frame, laid over the scene
// and under the figure: a mat of dots, hanging hearts, beams from the
// light, sparkles in the corners, a soft vignette. They keep to the edges,
// so they never land on the scene's middle.
std::vector<Items> patterns() {
    const std::string frame = box(0, 0, W, H) + Pen().M({14, 14}).L({14, 466}).L({306, 466}).L({306, 14}).Z().str();
    std::string dots;
    for (double x = 7; x < W; x += 20) dots += circle(x, 7, 3) + " " + circle(x, 473, 3) + " ";
    for (double y = 27; y < H - 14; y += 20) dots += circle(7, y, 3) + " " + circle(313, y, 3) + " ";
    Items mat{flat(frame, rgb(0xfff8fc, 235)), flat(dots, rgb(0xff8ab4)),
              path(box(14, 14, W - 28, H - 28), rgb(0, 0), rgb(0xe86a9a), 1.5)};

    Items hearts{line("M0 4q80 40 160 0q80 40 160 0", 1.5, rgb(0xffffff, 220)),
                 line("M22 0v300M298 0v300", 1.2, rgb(0xffffff, 200))};
    std::string red, pink;
    for (int i = 0; i < 6; ++i) {
        (i % 2 ? pink : red) += heart(22, 36 + i * 52, 9) + " " + heart(298, 36 + i * 52, 9) + " ";
    }
    for (double x : {40.0, 80.0, 120.0, 200.0, 240.0, 280.0}) {
        double y = 4 + 40 * (1 - std::pow((x < 160 ? x - 80 : x - 240) / 80, 2)) / 2 + 8;
        pink += heart(x, y, 6) + " ";
    }
    hearts.push_back(path(red, rgb(0xff4a7a), kInk, 1));
    hearts.push_back(path(pink, rgb(0xffa8c8), kInk, 1));

    Items beams{rays(-20, -20, 620, 12, 80, 7, rgb(0xffffff, 120))};

    std::string big, small;
    for (auto [x, y, r] : {std::tuple{24.0, 28.0, 14.0},
                           {52.0, 18.0, 7.0},
                           {20.0, 62.0, 6.0},
                           {294.0, 30.0, 12.0},
                           {268.0, 16.0, 6.0},
                           {302.0, 64.0, 7.0},
                           {24.0, 420.0, 10.0},
                           {298.0, 430.0, 13.0},
                           {272.0, 454.0, 6.0},
                           {48.0, 452.0, 6.0}})
        (r > 9 ? big : small) += star(x, y, r, 4, 0.3) + " ";
    Items sparkles = glow(24, 28, 30, rgb(0xffffff, 160));
    add(sparkles, glow(294, 30, 28, rgb(0xffffff, 160)));
    add(sparkles, glow(298, 430, 28, rgb(0xffffff, 140)));
    add(sparkles, {path(big, rgb(0xfff2b0), rgb(0xe8b84e), 1), flat(small, rgb(0xffffff, 230))});

    // The vignette: a soft blush in from each edge (straight gradients).
    const Color blush = rgb(0xffd0e8, 190), none = alpha(blush, 0);
    Items vignette{vfill(box(0, 0, W, 90), 0, 90, {{0, blush}, {1, none}}),
                   vfill(box(0, H - 90, W, 90), H - 90, H, {{0, none}, {1, blush}}),
                   hfill(box(0, 0, 70, H), 0, 70, {{0, blush}, {1, none}}),
                   hfill(box(W - 70, 0, 70, H), W - 70, W, {{0, none}, {1, blush}})};

    return {{}, mat, hearts, beams, sparkles, vignette};
}

}  // namespace

std::string add_backdrop(Pack& pack, int themes, const std::string& pattern_instance) {
    auto pats = patterns();
    // The frame count comes from the list, so a new entry in patterns() gets its frame without a
    // change here. pat is read again after the second add_symbol, so adding a symbol must not move
    // those already in the pack.
    Symbol& pat = add_symbol(pack, "scenery/pattern", static_cast<int>(pats.size()));
    for (std::size_t i = 0; i < pats.size(); ++i) pat.frames[i].items = pats[i];
    Symbol& bg = add_symbol(pack, "scenery/bg", themes);
    // Themes count from 1 and the frame list from 0. More than 13 themes are allowed; the later
    // ones repeat the scenes from the start.
    for (int n = 1; n <= themes; ++n) bg.frames[n - 1].items = scene(n);
    place(bg, pattern_instance, pat.name, 0, 0, 1, themes);
    return bg.name;
}

std::string scene_name(int theme) { return kScenes[(theme - 1) % 13].name; }

std::string theme_button(Pack& pack, const std::string& symbol, int theme, double w, double h) {
    Symbol& s = add_symbol(pack, symbol);
    // A margin of plain face round the preview, so the frame reads as a button.
    double scale = std::min((w - 16) / W, (h - 16) / H);
    // The smaller of the two scales keeps the whole preview inside with its shape unchanged. For a
    // button of 100 by 136 the choices are 84 / 320 = 0.2625 and 120 / 480 = 0.25; 0.25 gives a
    // preview of 80 by 120, set in by 10 at the sides and 8 above and below. Both w and h must be
    // more than 16.
    double pw = W * scale, ph = H * scale;
    // The frame round the preview has a fully clear fill, so it can lie over the picture without
    // hiding it. The backdrop is found by the name that add_backdrop registers, and the theme
    // number goes in unwrapped. The number's text box is centred on the badge, at (w - 12, 12).
    s.frames[0].items = {round_rect(0, 0, w, h, 8, rgb(0xffffff), rgb(0x8a78a8), 1.5),
                         use("scenery/bg", theme, Matrix::place((w - pw) / 2, (h - ph) / 2, scale, scale, 0)),
                         round_rect((w - pw) / 2, (h - ph) / 2, pw, ph, 4, rgb(0, 0), rgb(0xffffff), 2),
                         path(circle(w - 12, 12, 9), rgb(0xffffff, 230), rgb(0x8a78a8), 1),
                         text(w - 21, 4, 18, 16, std::to_string(theme), 11, rgb(0x3b2b55))};
    return s.name;
}

namespace {

// A garment on a hanger hung from a rail at (x, y): the hook, the bar, and
// a dress or a top below it.
Items garment(double x, double y, Color c, bool dress) {
    Items v{line(Pen().M({x, y}).Q({x + 5, y - 4}, {x + 3, y + 4}).L({x, y + 8}).str(), 1.6, rgb(0x8a7a9a)),
            line(Pen().M({x - 20, y + 18}).L({x, y + 8}).L({x + 20, y + 18}).Z().str(), 2, rgb(0x8a7a9a))};
    const double b = y + (dress ? 96 : 58);
    v.push_back(piece(Pen()
                          .M({x - 10, y + 12})
                          .L({x + 10, y + 12})
                          .Q({x + 22, y + 16}, {x + 20, y + 30})
                          .L({x + 13, y + 34})
                          .L({x + (dress ? 24 : 15), b})
                          .L({x - (dress ? 24 : 15), b})
                          .L({x - 13, y + 34})
                          .L({x - 20, y + 30})
                          .Q({x - 22, y + 16}, {x - 10, y + 12})
                          .Z()
                          .str(),
                      c));
    v.push_back(line(Pen().M({x - 6, y + 13}).Q({x, y + 20}, {x + 6, y + 13}).str(), 1.2, kInk));
    return v;
}

// A clothes rail on two stands from x0 to x1 at height y, hung with garments.
Items rail(double x0, double x1, double y, double floor, unsigned seed) {
    Items v;
    add(v, cast((x0 + x1) / 2, floor, x1 - x0, rgb(0xe8b0d0), {-1000, -1000, 3000, 3000}));
    v.push_back(piece(box(x0 - 3, y, 6, floor - y) + box(x1 - 3, y, 6, floor - y), rgb(0xd0c0e0)));
    v.push_back(piece(box(x0 - 14, floor - 4, 28, 5) + box(x1 - 14, floor - 4, 28, 5), rgb(0xb8a8d0)));
    v.push_back(piece(box(x0 - 6, y - 3, x1 - x0 + 12, 6), rgb(0xe0d4f0)));
    for (double x = x0 + 22; x < x1 - 16; x += 40, ++seed)
        add(v, garment(x, y + 2, item_color(int(seed * 7 % 23) + 1, 0.5, 0.95), seed % 3 != 1));
    return v;
}

// Lettering with depth: a shade stepped down and right, a dark rim, a
// white rim inside it, then the letters' face.
void letters(Items& v, double cx, double top, const std::string& s, double size, Color face, Color deep) {
    const double tw = text_width(s, size) + 40, th = size * 1.3, x = cx - tw / 2;
    for (int i = 5; i >= 1; --i) v.push_back(text(x + i, top + i * 1.2, tw, th, s, size, deep));
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        v.push_back(text(x + 4 * std::cos(a), top + 4 * std::sin(a), tw, th, s, size, kInk));
    }
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        v.push_back(text(x + 2 * std::cos(a), top + 2 * std::sin(a), tw, th, s, size, rgb(0xffffff)));
    }
    v.push_back(text(x, top, tw, th, s, size, face));
}

}  // namespace

Items title_art(Pack& pack, double w, double h) {
    // A boutique: a striped wall under a spotlight, clothes rails behind two
    // dressed figures on round podiums, bunting, and the lettered logo hung
    // on a hanger. Wall and floor run past the stage's edges, which wider
    // and taller screens show.
    const double floor_y = h - 110;
    Items v{vfill(box(-w, -h, 3 * w, h + floor_y), -h, floor_y,
                  {{0, rgb(0xc8b4f0)}, {0.5, rgb(0xe6d6fa)}, {1, rgb(0xffdcec)}}),
            banded(box(-w, -h, 3 * w, h + floor_y), rgb(0xffffff, 0), rgb(0xffffff, 45), 96, true, false)};
    add(v, glow(w / 2, 120, 330, rgb(0xffffff, 200), {-w, -h, 3 * w, 3 * h}));
    add(v, {vfill(box(-w, floor_y, 3 * w, 2 * h), floor_y, h + 60, {{0, rgb(0xf6cde2)}, {1, rgb(0xdc9cc4)}}),
            line("M" + num(-w) + " " + num(floor_y + 30) + "H" + num(2 * w) + "M" + num(-w) + " " + num(floor_y + 72) +
                     "H" + num(2 * w),
                 1.2, rgb(0xb06a98, 70)),
            piece_v(box(-w, floor_y - 8, 3 * w, 10), rgb(0xfff6fa), false)});
    add(v, rail(22, 300, 150, floor_y + 6, 3));
    add(v, rail(w - 300, w - 22, 150, floor_y + 6, 11));
    // Bunting in two swags across the top corners.
    for (double x0 : {0.0, w - 330}) {
        v.push_back(line(Pen().M({x0, 8}).Q({x0 + 165, 56}, {x0 + 330, 8}).str(), 1.5, rgb(0x8a7a9a)));
        std::string a, b;
        for (int i = 1; i < 8; ++i) {
            double t = i / 8.0, x = x0 + 330 * t, y = 8 + 2 * t * (1 - t) * 48;
            (i % 2 ? a : b) += Pen().M({x - 11, y}).L({x + 11, y}).L({x, y + 22}).Z().str();
        }
        v.push_back(path(a, rgb(0xff7aa8), kInk, 1.2));
        v.push_back(path(b, rgb(0x8ad0f0), kInk, 1.2));
    }
    // The figures, each on a podium under a beam of light from the upper left.
    struct Worn {
        const char* symbol;
        int frame;
    };
    const Worn looks[2][7] = {{{"layer/hairs", 3},
                               {"layer/bases", 4},
                               {"layer/eyes", 3},
                               {"layer/mouths", 4},
                               {"layer/dress", 3},
                               {"layer/shoes", 2},
                               {"layer/hats", 1}},
                              {{"layer/hairs", 7},
                               {"layer/bases", 12},
                               {"layer/eyes", 6},
                               {"layer/mouths", 7},
                               {"layer/dress", 10},
                               {"layer/shoes", 27},
                               {"layer/hats", 1}}};
    const char* order[] = {"layer/bases", "layer/eyes",  "layer/mouths", "layer/hairs",
                           "layer/shoes", "layer/dress", "layer/hats"};
    for (int side = 0; side < 2; ++side) {
        const double fx = side ? w - 250 : 10, cx = fx + 131, base = 40 + 466 * 0.82;
        v.push_back(vfill(Pen().M({cx - 40, -10}).L({cx + 10, -10}).L({cx + 110, base}).L({cx - 90, base}).Z().str(),
                          -10, base, {{0, rgb(0xffffff, 120)}, {1, rgb(0xffffff, 20)}}));
        add(v, cast(cx, base + 26, 200, rgb(0xe8a8cc), {-w, -h, 3 * w, 3 * h}));
        v.push_back(vfill(box(cx - 92, base, 184, 24), base, base + 24, {{0, rgb(0xf0e4ff)}, {1, rgb(0xb8a0dc)}}));
        v.push_back(path(oval(cx, base + 24, 92, 14), rgb(0xb8a0dc), kInk, 1.6));
        v.push_back(hfill(oval(cx, base, 92, 14), cx - 92, cx + 92, {{0, rgb(0xffffff)}, {1, rgb(0xe8dcfa)}}));
        v.push_back(path(oval(cx, base, 92, 14), rgb(0, 0), kInk, 1.6));
        v.push_back(
            line("M" + num(cx - 92) + " " + num(base) + "v24M" + num(cx + 92) + " " + num(base) + "v24", 1.6, kInk));
        v.push_back(flat(oval(cx + 8, base + 1, 56, 7), rgb(0x7a4a9a, 60)));
        Matrix m = Matrix::place(fx, 40, 0.82, 0.82, 0);
        for (const char* sym : order)
            for (auto& l : looks[side])
                if (std::string(l.symbol) == sym && pack.find(sym)) v.push_back(use(sym, l.frame, m));
    }
    // The logo: "Avatar" hung on a gold hanger, "Creator" on a ribbon under it.
    const double cx = w / 2;
    v.push_back(line(Pen()
                         .M({cx - 12, 26})
                         .Q({cx - 12, 10}, {cx, 10})
                         .Q({cx + 12, 10}, {cx + 12, 24})
                         .Q({cx + 12, 34}, {cx, 40})
                         .str(),
                     7, kInk));
    v.push_back(line(Pen()
                         .M({cx - 12, 26})
                         .Q({cx - 12, 10}, {cx, 10})
                         .Q({cx + 12, 10}, {cx + 12, 24})
                         .Q({cx + 12, 34}, {cx, 40})
                         .str(),
                     4, rgb(0xf2c14e)));
    const std::string shoulders = Pen().M({cx - 170, 96}).L({cx, 40}).L({cx + 170, 96}).Z().str();
    v.push_back(path(shoulders, rgb(0, 0), kInk, 9));
    v.push_back(path(shoulders, rgb(0, 0), rgb(0xf2c14e), 5));
    letters(v, cx, 38, "Avatar", 72, rgb(0xff4f93), rgb(0x8a1450));
    // The ribbon: folded tails behind, the band in front.
    for (int s : {-1, 1}) {
        const double e = cx + s * 128;
        v.push_back(
            path(Pen().M({e, 140}).L({e + s * 44, 140}).L({e + s * 30, 161}).L({e + s * 44, 182}).L({e, 182}).Z().str(),
                 rgb(0x5a3ab0), kInk, 2));
        v.push_back(flat(Pen().M({e, 182}).L({e - s * 10, 172}).L({e - s * 10, 182}).Z().str(), rgb(0x3a2070)));
    }
    DrawItem band = path(Pen()
                             .M({cx - 138, 132})
                             .Q({cx, 120}, {cx + 138, 132})
                             .L({cx + 138, 172})
                             .Q({cx, 160}, {cx - 138, 172})
                             .Z()
                             .str(),
                         rgb(0x7a5ad8), kInk, 2.5);
    v.push_back(graded(band, 0, 124, 0, 172, {{0, rgb(0x9a7ae8)}, {1, rgb(0x6a4ac8)}}));
    v.push_back(line(Pen().M({cx - 130, 138}).Q({cx, 127}, {cx + 130, 138}).str(), 1.5, rgb(0xffffff, 150)));
    v.push_back(text(cx - 7 * 24, 129.5, 2 * 7 * 24, 40, "Creator", 32, kInk));
    v.push_back(text(cx - 7 * 24 - 1.5, 128, 2 * 7 * 24, 40, "Creator", 32, rgb(0xffffff)));
    v.push_back(path(star(cx - 190, 50, 14, 4, 0.3) + " " + star(cx + 196, 118, 11, 4, 0.3) + " " +
                         star(cx + 178, 36, 7, 4, 0.3) + " " + star(cx - 176, 150, 7, 4, 0.3),
                     rgb(0xfff2b0), rgb(0xe8b84e), 1.2));
    return v;
}

std::string start_button(Pack& pack, const std::string& symbol, const std::string& label, double w, double h) {
    Symbol& s = add_symbol(pack, symbol);
    // A deep berry face under near-white letters: at least 4.5:1 under the gloss too.
    DrawItem face = round_rect(0, 0, w, h - 6, (h - 6) / 2, rgb(0xc2185b), kInk, 2);
    stage::Gradient g;
    g.y1 = h - 6;
    g.stops = {{0, rgb(0xb0154f)}, {1, rgb(0x880e4f)}};
    face.paint.gradient = g;
    double r = (h - 6) / 2 - 10;
    s.frames[0].items = {
        round_rect(0, 6, w, h - 6, (h - 6) / 2, rgb(0x5e0a36)),
        face,
        round_rect(14, 6, w - 28, (h - 6) / 2 - 6, 10, rgb(0xffffff, 40)),
        path(circle(32, (h - 6) / 2, r), rgb(0xffffff), kInk, 1.5),
        path(Pen().M({27, (h - 6) / 2 - r * 0.55}).L({40, (h - 6) / 2}).L({27, (h - 6) / 2 + r * 0.55}).Z().str(),
             rgb(0xc2185b)),
        text(52, (h - 6) / 2 - 17, w - 62, 34, label, 28, rgb(0xfdf6f9))};
    return s.name;
}

}  // namespace gen::art
