#include "scenes.hpp"

#include <cmath>

namespace gen::art {

namespace {

constexpr double W = 320, H = 480;

DrawItem sky(Color top, Color bottom, double h = H) {
    DrawItem it = rect(0, 0, W, h, top);
    stage::Gradient g;
    g.y1 = h;
    g.stops = {{0, top}, {1, bottom}};
    it.paint.gradient = g;
    return it;
}

DrawItem ground(double y, Color c, bool wavy = true) {
    std::string d = wavy ? "M0 " + num(y) + "q80-14 160 0t160 0V480H0z" : "M0 " + num(y) + "H320V480H0z";
    DrawItem it = path(d, c);
    stage::Gradient g;
    g.y0 = y;
    g.y1 = H;
    g.stops = {{0, light(c, 0.15)}, {1, dark(c, 0.2)}};
    it.paint.gradient = g;
    return it;
}

std::string stars(int n, double y0, double y1, double r, unsigned seed) {
    std::string d;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        double x = (seed >> 8) % 320;
        seed = seed * 1103515245u + 12345u;
        double y = y0 + (seed >> 8) % static_cast<unsigned>(y1 - y0);
        d += star(x, y, r * (0.6 + (i % 3) * 0.3), 4, 0.35) + " ";
    }
    return d;
}

// A leafy crown as one bumpy outline (overlapping circles would leave holes).
std::string tree(double x, double y, double s) {
    Outline o;
    for (int i = 0; i < 14; ++i) {
        double a = i * 2 * M_PI / 14, r = (i % 2 ? 30 : 36) * s;
        o.push_back({x + r * std::cos(a), y - 30 * s + r * 0.85 * std::sin(a)});
    }
    return smooth(o);
}

std::string pine(double x, double y, double s) {
    return Pen()
        .M({x, y - 80 * s})
        .L({x + 28 * s, y - 20 * s})
        .L({x + 10 * s, y - 20 * s})
        .L({x + 34 * s, y + 10 * s})
        .L({x - 34 * s, y + 10 * s})
        .L({x - 10 * s, y - 20 * s})
        .L({x - 28 * s, y - 20 * s})
        .Z()
        .str();
}

// A soft oval shadow where the figure stands, darker at its middle.
Items ground_shadow(Color ground) {
    Color c = dark(ground, 0.7);
    return {flat(oval(160, 466, 62, 9), alpha(c, 60)), flat(oval(160, 466, 38, 5.5), alpha(c, 60))};
}

// A pale band at the horizon: far things fade into the air.
DrawItem haze(double y, double h, Color air) {
    DrawItem it = rect(0, y - h, W, 2 * h, alpha(air, 0));
    stage::Gradient g;
    g.y0 = y - h;
    g.y1 = y + h;
    g.stops = {{0, alpha(air, 0)}, {0.5, alpha(air, 150)}, {1, alpha(air, 0)}};
    it.paint.gradient = g;
    it.paint.fill.reset();
    return it;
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

// What each scene has in front: drawn over the ground, at the sides and the
// bottom, so the figure stands in the scene rather than on a flat card.
Items foreground(int k) {
    switch (k) {
        case 0:  // bedroom: a bed's end on the left, a plant on the right
            return {piece("M0 330h58q10 0 10 10v90H0z", rgb(0xf29ac0)), piece("M0 316h70v18H0z", rgb(0xfbe8f0)),
                    piece("M262 470l6-44h40l6 44z", rgb(0xe07a5a)), piece(tuft(288, 428, 1.3), rgb(0x4aa05a))};
        case 1:  // garden: bushes in front
            return {piece("M-10 480q0-50 40-52q30-30 60 6q20 16 10 46z", rgb(0x4aa85a)),
                    piece("M330 480q0-50-40-52q-30-30-60 6q-20 16-10 46z", rgb(0x3a9a4a)),
                    path(circle(30, 446, 4) + " " + circle(62, 440, 4) + " " + circle(280, 444, 4), rgb(0xff8ab0), kInk,
                         1)};
        case 2:  // beach: a towel and a shell
            return {piece("M12 470l30-34h70l-24 34z", rgb(0xf07a9a)),
                    line("M30 452h66M22 462h66", 3, rgb(0xffffff, 200)), piece("M272 462q14-22 28 0z", rgb(0xffd0c0)),
                    line("M280 462l6-14 6 14", 1, kInk)};
        case 3:  // night: dark grass and fireflies
            return {flat(tuft(30, 480, 1.6) + " " + tuft(290, 480, 1.8) + " " + tuft(80, 480, 1), rgb(0x1a1a3a)),
                    flat(circle(60, 400, 2) + " " + circle(250, 380, 2) + " " + circle(290, 420, 2),
                         rgb(0xfff6a0, 220))};
        case 4:  // street: a lamp post and a kerb
            // The lamp stands clear of the edge; its light falls in a soft cone to a pool on the pavement.
            return {flat("M34 256L6 470h80L58 256z", rgb(0xfff0a0, 34)),
                    flat(oval(46, 470, 42, 6), rgb(0xfff0a0, 70)),
                    piece("M42 480V250h8v230z", rgb(0x3a3a4a)),
                    piece("M36 474h20v6H36z", rgb(0x2a2a38)),
                    piece("M30 236h32l-6 16H36z", rgb(0x3a3a4a)),
                    piece("M40 230h12l-2-6h-8z", rgb(0x3a3a4a)),
                    flat(circle(46, 256, 20), rgb(0xfff0a0, 70)),
                    flat(circle(46, 254, 6), rgb(0xfffbe0, 230)),
                    flat("M0 470h320v10H0z", rgb(0x6a6a78))};
        case 5:  // forest: ferns
            return {piece(tuft(20, 480, 2.2), rgb(0x2a7a3a)), piece(tuft(300, 480, 2.4), rgb(0x2a7a3a)),
                    piece(tuft(60, 480, 1.2), rgb(0x3a9a4a))};
        case 6:  // snow: a small snowman and a drift
            return {piece(circle(282, 440, 22), rgb(0xffffff)), piece(circle(282, 404, 15), rgb(0xffffff)),
                    flat(circle(277, 401, 1.8) + " " + circle(287, 401, 1.8), rgb(0x2a2a38)),
                    piece("M282 406l12 3-12 3z", rgb(0xf07a3a)), piece("M-10 480q40-30 100-4v4z", rgb(0xf6faff))};
        case 7:  // cafe: a table with a cup in front
            return {piece("M236 372h84v10h-84z", rgb(0x6a4a3a)), piece("M274 382h8v98h-8z", rgb(0x6a4a3a)),
                    piece("M256 354h16v18h-16z", rgb(0xffffff)), line("M272 358q8 2 0 10", 2, kInk)};
        case 8:  // sea: coral and a shell in front
            return {piece("M16 480v-40q-10-8-6-20q8 6 10 16q4-18 14-22q-2 16-6 26q8-4 14 2q-8 4-12 12v26z",
                          rgb(0xf07a7a)),
                    piece("M276 470q14-24 28 0z", rgb(0xffe0a0)),
                    flat(circle(250, 380, 3) + " " + circle(256, 360, 2), rgb(0xffffff, 160))};
        case 9:  // stage: footlights along the edge
            return {flat("M0 456h320v24H0z", rgb(0x3a1a1a)), flat(circle(40, 458, 6) + " " + circle(120, 458, 6) + " " +
                                                                      circle(200, 458, 6) + " " + circle(280, 458, 6),
                                                                  rgb(0xfff0a0))};
        case 10:  // autumn: a pile of leaves
            return {piece("M-6 480q10-30 40-34q30 4 40 34z", rgb(0xd0602a)),
                    piece("M250 480q10-26 36-30q30 4 40 30z", rgb(0xe8902a)),
                    path(star(40, 452, 5) + " " + star(270, 458, 5), rgb(0xf2c14e), kInk, 0.8)};
        case 11:  // palace: the carpet runs to the front
            return {};
        default:  // sweets
            return {piece("M20 480v-50h8v50z", rgb(0xffffff)), piece(circle(24, 420, 16), rgb(0x8ad0f0)),
                    line(smooth({{24, 420}, {30, 416}, {28, 410}, {20, 412}, {18, 420}, {24, 428}, {34, 424}}, false),
                         2, rgb(0xffffff)),
                    piece("M270 480q0-30 24-30t24 30z", rgb(0xff9ac8))};
    }
}

Items scene_core(int n);

Items scene(int n) {
    Items v = scene_core(n);
    static const std::uint32_t grounds[13] = {0xc8946a, 0x6ac86a, 0xf2d898, 0x3a3a6a, 0x9a9aa8, 0x7ab860, 0xc8d8e8,
                                              0xa87a5a, 0xe8d098, 0x7a4a2a, 0xc8a050, 0xb08ad0, 0xa8e8b0};
    int k = (n - 1) % 13;
    for (auto& it : ground_shadow(rgb(grounds[k]))) v.push_back(it);
    for (auto& it : foreground(k)) v.push_back(it);
    return v;
}

Items scene_core(int n) {
    switch ((n - 1) % 13) {
        case 0:  // a bedroom
            return {rect(0, 0, W, H, rgb(0xfbd9e6)),
                    path("M0 0h320v18H0z", rgb(0xf4bcd2)),
                    path("M40 90h110v120H40z", rgb(0xbfe4ff), rgb(0xffffff), 6),
                    line("M95 90v120M40 150h110", 4, rgb(0xffffff)),
                    path("M30 84h130l-10 16H40z", rgb(0xf29ac0)),
                    ground(400, rgb(0xc8946a), false),
                    line("M0 420h320M0 444h320M60 400v20M180 420v24M260 400v20", 1.2, rgb(0x8a5a3a, 120)),
                    path(oval(160, 452, 120, 18), rgb(0xf8f0ff), rgb(0xe0c0e0), 3)};
        case 1:  // a garden
            return {sky(rgb(0x8ad0f8), rgb(0xdff4ff)),
                    path(circle(260, 70, 26), rgb(0xfff0a0)),
                    path("M0 300q40-40 80 0q40-40 80 0q40-40 80 0q40-40 80 0v40H0z", rgb(0x3a9a5a)),
                    ground(360, rgb(0x6ac86a)),
                    path(stars(16, 380, 470, 4, 7), rgb(0xff8ab0)),
                    path(circle(40, 300, 3) + " " + circle(120, 296, 3) + " " + circle(200, 302, 3) + " " +
                             circle(280, 298, 3),
                         rgb(0xffffff))};
        case 2:  // a beach
            return {sky(rgb(0x5ab8f0), rgb(0xc8ecff), 330),
                    path(circle(70, 80, 30), rgb(0xffe070)),
                    path("M0 300h320v70H0z", rgb(0x2a90c8)),
                    line("M20 320q20-6 40 0M120 340q20-6 40 0M220 318q20-6 40 0", 2, rgb(0xffffff, 180)),
                    ground(370, rgb(0xf2d898)),
                    path("M260 470q-4-70 14-110q-30 10-44 2q20-10 44-6q-10-20 4-30q10 20 0 34z", rgb(0x5aa05a))};
        case 3:  // a night sky
            return {sky(rgb(0x1a1a4a), rgb(0x4a3a8a)), path(stars(40, 10, 330, 4, 3), rgb(0xfff6c0)),
                    path("M250 60q-30 10-26 40q6 28 38 26q-22-8-22-34q0-22 10-32z", rgb(0xfff0a0)),
                    path("M0 380q80-60 160-10q80-50 160 0V480H0z", rgb(0x2a2a5a)), ground(420, rgb(0x3a3a6a))};
        case 4:  // a city street
            return {sky(rgb(0xffc8a0), rgb(0xffe8d0)),
                    path("M0 360V200h50v-40h40v200zM100 360V120h60v240zM170 360V180h50v180zM230 360V140h40v-20h30v240z",
                         rgb(0x8a7aa0)),
                    path(stars(0, 0, 1, 1, 1) +
                             "M110 140h12v12h-12zM136 140h12v12h-12zM110 170h12v12h-12zM136 170h12v12h-12zM180 "
                             "200h12v12h-12zM200 200h12v12h-12zM240 160h12v12h-12zM270 150h12v12h-12z",
                         rgb(0xfff0a0)),
                    ground(360, rgb(0x9a9aa8), false), line("M0 400h320", 3, rgb(0xffffff, 160))};
        case 5:  // a forest
            return {sky(rgb(0xbfe8c8), rgb(0xeaf8e0)),
                    path("M40 380v-60h10v60zM270 380v-60h10v60zM150 330v-50h10v50z", rgb(0x8a5a3a)),
                    path(tree(45, 330, 1.4) + " " + tree(275, 330, 1.4) + " " + tree(155, 280, 1), rgb(0x3a9a4a)),
                    ground(370, rgb(0x7ab860)),
                    path(circle(90, 400, 4) + " " + circle(230, 420, 4) + " " + circle(60, 450, 4), rgb(0xff6a6a))};
        case 6:  // a snowy day
            return {sky(rgb(0xa8c8e8), rgb(0xe8f0fa)),
                    path(pine(50, 350, 1.3) + " " + pine(270, 340, 1.5), rgb(0x2a7a5a)),
                    path(stars(30, 10, 400, 3, 11), rgb(0xffffff)), ground(360, rgb(0xf6faff))};
        case 7:  // a cafe
            return {rect(0, 0, W, H, rgb(0xf2e0c8)),
                    banded("M0 0h320v60H0z", rgb(0xd04a4a), rgb(0xffffff), 10, true, false),
                    path("M0 60q20 14 40 0t40 0 40 0 40 0 40 0 40 0 40 0 40 0z", rgb(0xd04a4a)),
                    path("M30 120h90v70H30zM200 120h90v70h-90z", rgb(0xbfe4ff), rgb(0x8a5a3a), 5),
                    ground(390, rgb(0xa87a5a), false),
                    path("M20 330h60v8H20zM46 338h8v52h-8z", rgb(0x6a4a3a))};
        case 8:  // under the sea
            return {sky(rgb(0x2aa0c8), rgb(0x0a4a7a)),
                    path(circle(60, 120, 6) + " " + circle(70, 90, 4) + " " + circle(250, 200, 7) + " " +
                             circle(262, 170, 4) + " " + circle(120, 60, 5),
                         rgb(0xffffff, 0), rgb(0xffffff, 170), 2),
                    path("M30 480q-20-60 0-120q20 60 0 120zM290 480q20-70 0-140q-20 70 0 140z", rgb(0x3ac87a)),
                    ground(420, rgb(0xe8d098))};
        case 9:  // a stage
            return {rect(0, 0, W, H, rgb(0x2a1a3a)), path("M110 0h100l60 420H50z", rgb(0xfff0c0, 60)),
                    path("M0 0h70q-10 200 20 420H0zM320 0h-70q10 200-20 420h90z", rgb(0xb01a3a)),
                    path("M0 0h320v30q-160 20-320 0z", rgb(0x8a0a2a)), ground(410, rgb(0x7a4a2a), false)};
        case 10:  // an autumn park
            return {sky(rgb(0xffd8a0), rgb(0xfff0d8)), path("M40 380v-70h10v70zM260 380v-80h10v80z", rgb(0x6a3a2a)),
                    path(tree(45, 320, 1.3) + " " + tree(265, 310, 1.5), rgb(0xe07a2a)), ground(370, rgb(0xc8a050)),
                    path(stars(14, 380, 470, 4, 5), rgb(0xd0502a))};
        case 11: {  // a palace hall: an arched window far back, columns with
                    // capitals and bases, a chequered floor and a carpet to the front
            Items v{sky(rgb(0xd8c8f0), rgb(0xf4ecff)),
                    path("M110 330V150q50-70 100 0v180z", rgb(0xbfe4ff), rgb(0xc8a8e0), 4),
                    line("M160 100v230M110 220h100", 3, rgb(0xc8a8e0)), haze(330, 20, rgb(0xffffff)),
                    ground(330, rgb(0xb08ad0), false)};
            std::string tiles;
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 10; ++c)
                    if ((r + c) % 2) {
                        double y0 = 330 + r * 25, x0 = c * 32;
                        tiles += "M" + num(x0) + " " + num(y0) + "h32v25h-32z ";
                    }
            v.push_back(flat(tiles, rgb(0xffffff, 50)));
            v.push_back(piece("M140 330h40l50 150H90z", rgb(0xc02a4a)));
            v.push_back(line("M146 330l-48 150M174 330l48 150", 2, rgb(0xf2c14e)));
            for (double x : {40.0, 280.0}) {
                v.push_back(piece("M" + num(x - 16) + " 60h32v340h-32z", rgb(0xfaf6ff)));
                v.push_back(flat("M" + num(x + 6) + " 62h8v336h-8z", rgb(0xc8b8e0, 160)));  // the shaded side
                v.push_back(line("M" + num(x - 6) + " 66v330M" + num(x + 2) + " 66v330", 1, rgb(0xc8b0e0)));
                v.push_back(piece("M" + num(x - 24) + " 40h48l-6 20h-36z", rgb(0xf2c14e)));  // capital
                v.push_back(piece("M" + num(x - 24) + " 400h48v14h-48z", rgb(0xe8dcf8)));    // base
            }
            v.push_back(line("M120 10v24", 1.5, rgb(0xf2c14e)));
            v.push_back(piece("M100 34h40l-6 14h-28z", rgb(0xf2c14e)));
            v.push_back(
                flat(circle(104, 50, 2.5) + " " + circle(120, 52, 2.5) + " " + circle(136, 50, 2.5), rgb(0xfff6c0)));
            return v;
        }
        default:  // a sweet land
            return {sky(rgb(0xffc8e8), rgb(0xc8f0ff)),
                    path("M0 120q30-20 60 0q30-20 60 0v10H0zM200 80q30-20 60 0q30-20 60 0v10h-120z", rgb(0xffffff)),
                    path("M40 380v-90h8v90zM270 380v-100h8v100z", rgb(0xffffff)),
                    path(circle(44, 280, 22) + " " + circle(274, 270, 24), rgb(0xff6ab0)),
                    ground(370, rgb(0xa8e8b0)),
                    path(stars(12, 390, 470, 5, 9), rgb(0xfff06a))};
    }
}

// Patterns drawn over every scene, in soft white so they suit each one.
std::vector<Items> patterns() {
    Color wash = rgb(0xffffff, 55);
    std::string dots, hearts, stripes, sparkles, confetti;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x) dots += circle(24 + x * 48 + (y % 2) * 24, 24 + y * 54, 6) + " ";
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) hearts += heart(32 + x * 64 + (y % 2) * 32, 36 + y * 70, 8) + " ";
    for (int i = -8; i < 10; ++i) stripes += "M" + num(i * 40) + " 0l16 0 160 480-16 0z ";
    sparkles = stars(44, 0, 480, 7, 21);
    return {{},
            {path(dots, wash)},
            {path(hearts, wash)},
            {path(stripes, rgb(0xffffff, 40))},
            {path(sparkles, rgb(0xffffff, 90))}};
}

}  // namespace

std::string add_backdrop(Pack& pack, int themes, const std::string& pattern_instance) {
    auto pats = patterns();
    Symbol& pat = add_symbol(pack, "scenery/pattern", static_cast<int>(pats.size()));
    for (std::size_t i = 0; i < pats.size(); ++i) pat.frames[i].items = pats[i];
    Symbol& bg = add_symbol(pack, "scenery/bg", themes);
    for (int n = 1; n <= themes; ++n) bg.frames[n - 1].items = scene(n);
    place(bg, pattern_instance, pat.name, 0, 0, 1, themes);
    return bg.name;
}

std::string scene_name(int theme) {
    // In the order scene() draws them.
    static const char* names[13] = {"Bedroom",     "Garden",      "Beach",     "Night sky",     "City street",
                                    "Forest",      "Snowy day",   "Cafe",      "Under the sea", "Stage",
                                    "Autumn park", "Palace hall", "Sweet land"};
    return names[(theme - 1) % 13];
}

std::string theme_button(Pack& pack, const std::string& symbol, int theme, double w, double h) {
    Symbol& s = add_symbol(pack, symbol);
    // A margin of plain face round the preview, so the frame reads as a button.
    double scale = std::min((w - 16) / W, (h - 16) / H);
    double pw = W * scale, ph = H * scale;
    s.frames[0].items = {round_rect(0, 0, w, h, 8, rgb(0xffffff), rgb(0x8a78a8), 1.5),
                         use("scenery/bg", theme, Matrix::place((w - pw) / 2, (h - ph) / 2, scale, scale, 0)),
                         round_rect((w - pw) / 2, (h - ph) / 2, pw, ph, 4, rgb(0, 0), rgb(0xffffff), 2),
                         path(circle(w - 12, 12, 9), rgb(0xffffff, 230), rgb(0x8a78a8), 1),
                         text(w - 21, 4, 18, 16, std::to_string(theme), 11, rgb(0x3b2b55))};
    return s.name;
}

Outline moved_outline(Outline o, double dx, double dy) {
    for (Knot& k : o) k.x += dx, k.y += dy;
    return o;
}

Items title_art(Pack& pack, double w, double h) {
    Items v{sky(rgb(0xffd6ec), rgb(0xe6dcff), h)};
    v.back().w = w;
    v.push_back(path(stars(30, 10, 460, 6, 17), rgb(0xffffff, 150)));
    // The figure, dressed, on the left and right as on a shop window.
    struct Worn {
        const char* symbol;
        int frame;
    };
    const Worn looks[2][7] = {{{"layer/hairs", 3},
                               {"layer/bases", 4},
                               {"layer/eyes", 3},
                               {"layer/mouths", 2},
                               {"layer/dress", 3},
                               {"layer/shoes", 2},
                               {"layer/hats", 1}},
                              {{"layer/hairs", 7},
                               {"layer/bases", 12},
                               {"layer/eyes", 6},
                               {"layer/mouths", 1},
                               {"layer/dress", 10},
                               {"layer/shoes", 27},
                               {"layer/hats", 1}}};
    const char* order[] = {"layer/bases", "layer/eyes",  "layer/mouths", "layer/hairs",
                           "layer/shoes", "layer/dress", "layer/hats"};
    for (int side = 0; side < 2; ++side) {
        Matrix m = Matrix::place(side ? w - 250 : 10, 40, 0.82, 0.82, 0);
        v.push_back(path(oval(side ? w - 119 : 141, 425, 70, 10), rgb(0x7a4a9a, 50)));
        for (const char* sym : order)
            for (auto& l : looks[side])
                if (std::string(l.symbol) == sym && pack.find(sym)) v.push_back(use(sym, l.frame, m));
    }
    // The logo: a puffy cloud badge with a hanger hook on top, the name in
    // white letters with a dark rim and a drop shadow, a heart and sparkles.
    const double cx = 427, cy = 108;
    Outline cloud;
    for (int i = 0; i < 18; ++i) {
        double a = i * 2 * M_PI / 18, r = i % 2 ? 1.0 : 1.09;
        cloud.push_back({cx + 205 * r * std::cos(a), cy + 58 * r * std::sin(a)});
    }
    v.push_back(flat(smooth(moved_outline(cloud, 0, 6)), rgb(0x7a3a6a, 70)));
    // The hanger's hook rises out of the badge: drawn under it, its foot hidden.
    v.push_back(line("M" + num(cx) + " " + num(cy - 44) + "v-24q0-11 10-11t10 10", 4.5, kInk));
    DrawItem badge = path(smooth(cloud), rgb(0xff8ab4), kInk, 2.5);
    stage::Gradient g;
    g.y0 = cy - 64;
    g.y1 = cy + 64;
    g.stops = {{0, rgb(0xffb0d0)}, {0.55, rgb(0xff7aa8)}, {1, rgb(0xe8508a)}};
    badge.paint.gradient = g;
    v.push_back(badge);
    v.push_back(line("M" + num(cx - 150) + " " + num(cy - 30) + "q150-36 300 0", 5, rgb(0xffffff, 110)));
    const char* name = "Avatar Creator";
    const double tx = cx - 200, ty = cy - 30, tw = 400, th = 60, size = 46;
    v.push_back(text(tx + 2, ty + 4, tw, th, name, size, rgb(0x7a2a5a, 160)));
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        v.push_back(text(tx + 2.2 * std::cos(a), ty + 2.2 * std::sin(a), tw, th, name, size, rgb(0x5a2448)));
    }
    v.push_back(text(tx, ty, tw, th, name, size, rgb(0xffffff)));
    v.push_back(path(star(cx - 196, cy - 40, 12, 4, 0.3) + " " + star(cx + 200, cy + 34, 10, 4, 0.3) + " " +
                         star(cx + 176, cy - 52, 6, 4, 0.3),
                     rgb(0xfff6c0), kInk, 1));
    v.push_back(path(heart(cx, 186, 14), rgb(0xff5a8a), kInk, 1.5));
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
