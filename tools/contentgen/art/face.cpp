// The figure itself and what sits on its skin: skin tones, eyes, mouths,
// make-up, face marks and tattoos.
#include <cmath>
#include <functional>

#include "body.hpp"
#include "library.hpp"

namespace gen::art {

namespace {

using namespace body;

const Color kWhite = rgb(0xffffff);

// A band along a limb's edge, `w` wide at its middle and tapering to the
// ends: `edge` gives the edge at a height, `in` which way is inside.
std::string edge_band(const std::function<double(double)>& edge, double y0, double y1, double w, int in) {
    Outline o;
    const int steps = 4;
    for (int i = 0; i <= steps; ++i) {
        double y = y0 + (y1 - y0) * i / steps;
        o.push_back({edge(y), y, i == 0 || i == steps});
    }
    for (int i = steps - 1; i >= 1; --i) {
        double y = y0 + (y1 - y0) * i / steps, t = double(i) / steps;
        o.push_back({edge(y) + in * w * std::sin(M_PI * t), y});
    }
    return smooth(o);
}

// Soft shading: flat skin, shadows fading in on the
// side away from the light (which comes from the upper left), a few light
// shapes, and the outline drawn last over them, heavier than the lines inside.
Items base_art(Pack& pack, int n) {
    Color s = skin(n), shade = dark(s, 0.3), lit = mix(s, rgb(0xfff0e0), 0.35);
    constexpr double kOut = 2.1, kIn = 1;
    // Fill and outline are one item; the shadows keep a pixel inside the
    // edge, clear of the outline's inner half.
    // The outline is a deep shade of the skin itself, so that it reads on
    // the deepest skin as on the lightest.
    Color edge = mix(s, rgb(0x2a0e0a), 0.75);
    // Each shadow fades in from its lit side to the edge it hugs, so no hard
    // wedge shows; a see-through deep warm brown, kept once for every skin.
    int shadows = 0;
    auto part = [&](Items& v, const std::string& d, const std::vector<std::string>& shade) {
        v.push_back(path(d, s, edge, kOut));
        for (const std::string& one : shade)
            v.push_back(shared(pack, "figure/shadow" + std::to_string(shadows++), [&] {
                DrawItem it = flat(one, rgb(0x6a2a1a, 80));
                stage::Gradient g;
                g.x0 = std::floor(it.bounds.x), g.x1 = std::ceil(it.bounds.x + it.bounds.w);
                g.stops = {{0, rgb(0x6a2a1a, 0)}, {0.55, rgb(0x6a2a1a, 46)}, {1, rgb(0x6a2a1a, 84)}};
                it.paint.gradient = g;
                it.paint.fill.reset();
                return Items{it};
            }));
    };
    Items v;
    // Legs: shade down the right of each leg.
    part(v, both(leg_right()),
         {edge_band([](double y) { return leg_out(y) - 1; }, 272, 430, 6, -1),
          smooth(reflect(Outline{{leg_in(292) + 1, 292, true},
                                 {leg_in(340) + 1, 340},
                                 {leg_in(392) + 1, 392},
                                 {leg_in(430) + 1, 430, true},
                                 {leg_in(392) + 5, 392},
                                 {leg_in(340) + 6, 340}}))});
    // Trunk: the right flank, and the neck under the jaw.
    std::string trunk_shade = edge_band([](double y) { return trunk_x(y) - 1; }, 168, 282, 8, -1);
    std::string neck_shade = "M150 130 Q160 141 170 130 L169.5 137 Q160 145 150.5 137 Z";
    part(v, mirrored(trunk_half()), {trunk_shade});
    v.push_back(shared(pack, "figure/neck", [&] { return Items{flat(neck_shade, rgb(0x6a2a1a, 32))}; }));
    // Arms: the right arm's outer edge, the left arm's inner edge.
    part(v, both(arm_right()),
         {edge_band([](double y) { return arm_out_x(y) - 1; }, 176, 280, 5, -1),
          edge_band([](double y) { return 2 * kMid - arm_in_x(y) - 1; }, 190, 282, 4, -1)});
    part(v, both({{195, 90.5}, {203, 91}, {207, 100}, {205.5, 109.5}, {199, 116}, {194, 107}}), {});
    // Head: a crescent down the right of the face to the chin.
    part(v, mirrored(head_half()),
         {smooth({{196, 84, true},
                  {197, 98},
                  {192, 115.5},
                  {179.5, 130},
                  {166, 134.5, true},
                  {176, 126},
                  {185, 113},
                  {188, 98}})});
    // Light on the bridge of the nose.
    v.push_back(flat(oval(159.5, 104, 1.1, 3), alpha(lit, 170)));
    // Blush, and a shadow and a light by the nose.
    v.push_back(flat(oval(140, 113, 7, 4) + " " + oval(180, 113, 7, 4), rgb(0xff6a7a, 55)));
    v.push_back(flat("M161 106 Q164 111 163 113 Q161 112 160 109 Z", alpha(shade, 200)));  // shadow beside the nose
    // The lines on the skin, kept once for the light skins and once for the deep ones.
    bool deep = (0.3 * s.r + 0.59 * s.g + 0.11 * s.b) / 255 <= 0.45;
    Color lines = deep ? rgb(0x1a0a08, 200) : rgb(0x7a3a2a, 190);
    v.push_back(shared(pack, deep ? "figure/lines-deep" : "figure/lines-light", [&] {
        return Items{line("M158 106 Q156 112 160 113 Q163 113 163.5 111", 1.4, lines),
                     line("M153 121 Q160 126 167 121", 1.6, rgb(0x9a3a3a, 220)),
                     line("M140 158 Q150 161 156 158 M164 158 Q170 161 180 158 M174 352 Q178 356 182 352 "
                          "M138 352 Q142 356 146 352 M169 458 Q168 462 169.5 465 M151 458 Q152 462 150.5 465 " +
                              finger_lines(),
                          kIn, alpha(lines, 220)),
                     flat(oval(160, 250, 1.6, 2.4), alpha(lines, 140))};
    }));
    v.push_back(flat(circle(158.8, 111.2, 0.9), alpha(lit, 200)));
    return v;
}

// One eye outline, right eye: width, height, outer corner lift.
struct EyeShape {
    double w, h, lift, iris;
    int brow;    // 0 soft arch, 1 straight, 2 high arch, 3 thick
    int lashes;  // outer lashes
    bool wing, lower, star;
};
const EyeShape kEyes[8] = {
    {8.5, 7, 0, 5.2, 0, 1, false, false, false},    {9.5, 5.5, 1.5, 4.8, 1, 1, false, false, false},
    {10, 8.5, 0.5, 6.4, 2, 3, false, true, false},  {9.5, 5.5, 3.5, 4.6, 0, 1, true, false, false},
    {9, 4.5, -0.5, 4.2, 1, 0, false, false, false}, {8, 7.5, 2, 5.5, 2, 2, false, true, false},
    {10, 6, 0, 5.2, 3, 1, false, false, false},     {9, 8, 1, 6, 0, 2, false, false, true}};

// Both eyes of a shape: `side` 1 is the right eye, -1 the left.
std::string eye_outline(const EyeShape& e) {
    std::string d;
    for (int side : {1, -1}) {
        double cx = kMid + side * kEyeDX, cy = kEyeY;
        Point in{cx - side * e.w, cy + 0.5}, out{cx + side * e.w, cy - e.lift};
        Pen p;
        p.M(in)
            .C({in.x + side * e.w * 0.3, cy - e.h * 1.3}, {out.x - side * e.w * 0.4, cy - e.h * 1.3 - e.lift * 0.3},
               out)
            .C({out.x - side * e.w * 0.3, cy + e.h * 1.1}, {in.x + side * e.w * 0.4, cy + e.h * 1.2}, in)
            .Z();
        d += (d.empty() ? "" : " ") + p.str();
    }
    return d;
}

Items eye_art(Pack& pack, const Look& look) {
    // Each colourway of a shape also takes other brows and lashes, so the
    // same eyes in a near iris colour never come round again.
    EyeShape e = kEyes[look.shape];
    const int v = look.tone % 4;
    e.brow = (e.brow + v) % 4;
    e.lashes = (e.lashes + v) % 4;
    const std::string outline_key = "eyes/" + std::to_string(look.shape);
    const std::string key = outline_key + (v ? "/" + std::to_string(v) : "");
    static const std::vector<std::uint32_t> irises = {0x6b4226, 0x3f7fbf, 0x4f9a5a, 0x8a6a3a, 0x5a6aa0, 0xb07a2a,
                                                      0x7a4aa0, 0x2a8a8a, 0x3a2a20, 0x9a5a7a, 0x5aa0c8};
    Color iris = pick(irises, look);
    std::string irises_d = circle(kMid + kEyeDX, kEyeY + 0.8, e.iris) + " " +
                           circle(kMid - kEyeDX, kEyeY + 0.8, e.iris);
    DrawItem ir = path(irises_d, iris);
    stage::Gradient g;
    g.y0 = kEyeY - e.iris;
    g.y1 = kEyeY + e.iris;
    g.stops = {{0, dark(iris, 0.45)}, {0.6, iris}, {1, light(iris, 0.35)}};
    ir.paint.gradient = g;
    return {shared(pack, outline_key + "/white",
                   [&] { return Items{path(eye_outline(e), kWhite, rgb(0x000000, 0), 0)}; }),
            ir, shared(pack, key + "/top", [&] {
                Items t;
                double r = e.iris * 0.5;
                t.push_back(flat(circle(kMid + kEyeDX, kEyeY + 0.8, r) + " " + circle(kMid - kEyeDX, kEyeY + 0.8, r),
                                 rgb(0x1a1018)));
                double hr = e.iris * 0.32;
                std::string hl = e.star ? star(kMid + kEyeDX + 2, kEyeY - 1.5, hr * 1.8) + " " +
                                              star(kMid - kEyeDX + 2, kEyeY - 1.5, hr * 1.8)
                                        : circle(kMid + kEyeDX + 2, kEyeY - 1.5, hr) + " " +
                                              circle(kMid - kEyeDX + 2, kEyeY - 1.5, hr);
                t.push_back(flat(hl, kWhite));
                // Upper lid and lashes, brows.
                std::string lid, lash, brow;
                for (int side : {1, -1}) {
                    double cx = kMid + side * kEyeDX;
                    Point in{cx - side * e.w, kEyeY + 0.5}, out{cx + side * e.w, kEyeY - e.lift};
                    Pen p;
                    p.M(in).C({in.x + side * e.w * 0.3, kEyeY - e.h * 1.3},
                              {out.x - side * e.w * 0.4, kEyeY - e.h * 1.3 - e.lift * 0.3}, out);
                    if (e.wing) p.L({out.x + side * 4, out.y - 3});
                    lid += p.str() + " ";
                    for (int k = 0; k < e.lashes; ++k)
                        lash += Pen()
                                    .M({out.x - side * k * 2.5, out.y - 0.5 - k * 0.8})
                                    .L({out.x + side * (3 - k * 1.5), out.y - 3.5 - k * 1.6})
                                    .str() +
                                " ";
                    if (e.lower)
                        lash += Pen()
                                    .M({cx - side * 3, kEyeY + e.h * 0.95})
                                    .Q({cx + side * 3, kEyeY + e.h * 0.9}, {out.x - side, out.y + 2})
                                    .str() +
                                " ";
                    double by = kBrowY - (e.brow == 2 ? 1 : 0);
                    Pen b;
                    b.M({cx - side * 8, by + 2});
                    if (e.brow == 1) b.Q({cx, by - 1}, {cx + side * 9, by + 1});
                    else b.Q({cx + side * 1, by - 3.5}, {cx + side * 9, by + 1.5});
                    brow += b.str() + " ";
                }
                t.push_back(line(lid, 2.4, rgb(0x2a1a22)));
                if (!lash.empty()) t.push_back(line(lash, 1.3, rgb(0x2a1a22)));
                // Near black brown, so the brows read on the deepest skins too.
                t.push_back(line(brow, e.brow == 3 ? 3 : 2.2, rgb(0x24140e, 235)));
                return t;
            })};
}

// Lips: pinks, reds, corals, berries and nudes.
const std::vector<std::uint32_t> kLips = {0xe0607a, 0xc8283c, 0xf07a62, 0x9a2a5a, 0xd49a8a, 0xf29ab0,
                                          0xb84a4a, 0xe86aa8, 0x7a1f3a, 0xa8503a, 0xff6f91};

Items mouth_art(Pack& pack, const Look& look) {
    Color c = pick(kLips, look);
    std::string lips, key = "mouth/" + std::to_string(look.shape);
    std::function<Items()> detail = [] { return Items{}; };
    auto seam = [](std::string d) { return [d] { return Items{line(d, 1.2, rgb(0x5a1a2a, 200))}; }; };
    auto teeth = [](std::string d, std::string s) {
        return [d, s] { return Items{flat(d, rgb(0xfffaf4)), line(s, 1.2, rgb(0x5a1a2a, 200))}; };
    };
    switch (look.shape) {
        case 0:  // soft closed smile
            lips = "M149 120 Q154 117 160 118.5 Q166 117 171 120 Q166 127 160 127 Q154 127 149 120 Z";
            detail = seam("M149 120.5 Q160 123 171 120.5");
            break;
        case 1:  // full lips
            lips = "M147 121 Q152 115 160 117.5 Q168 115 173 121 Q168 129.5 160 129.5 Q152 129.5 147 121 Z";
            detail = seam("M147 121 Q160 123.5 173 121");
            break;
        case 2:  // open smile with teeth
            lips = "M148 118.5 Q160 120 172 118.5 Q170 130 160 130.5 Q150 130 148 118.5 Z";
            detail = teeth("M151 120 Q160 121.5 169 120 Q168 124 160 124.5 Q152 124 151 120 Z",
                           "M148 118.5 Q160 120 172 118.5");
            break;
        case 3:  // pout
            lips = "M152 121 Q155 116.5 160 118 Q165 116.5 168 121 Q165 127 160 127 Q155 127 152 121 Z";
            detail = seam("M152 121 Q160 122 168 121");
            break;
        case 4:  // little "o"
            lips = oval(160, 123, 5.5, 6);
            detail = [] { return Items{flat(oval(160, 123.3, 2.8, 3.4), rgb(0x5a1a2a))}; };
            break;
        case 5:  // wide grin
            lips = "M145 118 Q160 121 175 118 Q172 131 160 131.5 Q148 131 145 118 Z";
            detail = teeth(
                "M147.5 119.2 Q160 121.6 172.5 119.2 Q171 125.5 160 126 Q149 125.5 147.5 119.2 Z M160 120.5 L160 125.8",
                "M145 118 Q160 121 175 118");
            break;
        case 6:  // smirk
            lips = "M150 122 Q156 119 162 120 Q168 117 172 117.5 Q168 126 160 126.5 Q153 126.5 150 122 Z";
            detail = seam("M150 122 Q162 121.5 172 117.5");
            break;
        case 7:  // heart lips
            lips = heart(160, 122.5, 7);
            detail = seam("M154 122 Q160 124 166 122");
            break;
        case 8:  // tongue out
            lips = "M149 119 Q160 121 171 119 Q168 126 160 126.5 Q152 126 149 119 Z";
            detail = [] {
                return Items{path("M155 123 Q155 132 160 132 Q165 132 165 123 Z", rgb(0xf07a8a), kInk, 1),
                             line("M149 119 Q160 121 171 119", 1.2, rgb(0x5a1a2a, 200))};
            };
            break;
        case 9:  // pucker
            lips = "M154 121 Q156 116 160 117.5 Q164 116 166 121 Q164 126.5 160 126.5 Q156 126.5 154 121 Z";
            detail = seam("M156 121 Q160 122.5 164 121 M158 118.5 L158.5 120 M162 118.5 L161.5 120");
            break;
        case 10:  // thin neutral
            lips = "M148 121 Q154 119 160 120 Q166 119 172 121 Q166 124.5 160 124.5 Q154 124.5 148 121 Z";
            detail = seam("M148 121 L172 121");
            break;
        default:  // laughing
            lips = "M147 118 L173 118 Q172 133 160 134 Q148 133 147 118 Z";
            detail = [] {
                return Items{flat("M150 119.5 L170 119.5 Q169.5 122.5 160 123 Q150.5 122.5 150 119.5 Z", rgb(0xfffaf4)),
                             flat("M153 129 Q160 125 167 129 Q160 133 153 129 Z", rgb(0xf07a8a))};
            };
    }
    DrawItem l = piece_v(lips, c);
    l.paint.stroke = dark(c, 0.5);
    l.paint.stroke_width = 1;
    Items v{l};
    // A gloss highlight on the lower lip.
    v.push_back(shared(pack, key, [&] {
        Items d = detail();
        if (look.shape != 4 && look.shape != 11) d.push_back(flat(oval(157, 125.2, 3, 1), rgb(0xffffff, 110)));
        return d;
    }));
    return v;
}

const std::vector<std::uint32_t> kShadows = {0xc77dba, 0x8a5ab0, 0xd8a850, 0x4aa0a0, 0xf0a080, 0x5a7ad0, 0xe07a9a};

Items makeup_art(Pack& pack, const Look& look) {
    Color c = alpha(pick(kShadows, look), 170);
    Color blush = rgb(0xff5a7a, 90);
    auto lids = [&](double reach, double lift) {
        std::string d;
        for (int side : {1, -1}) {
            double cx = kMid + side * kEyeDX;
            d += Pen()
                     .M({cx - side * 9.5, kEyeY})
                     .C({cx - side * 8, kEyeY - 13}, {cx + side * 8, kEyeY - 13 - lift},
                        {cx + side * reach, kEyeY - 3 - lift})
                     .Q({cx, kEyeY - 6}, {cx - side * 9.5, kEyeY})
                     .Z()
                     .str() +
                 " ";
        }
        return d;
    };
    std::string cheeks = oval(139, 112, 7.5, 4.5) + " " + oval(181, 112, 7.5, 4.5);
    std::string wing = "M184 96 L194 90 L186 99 Z M136 96 L126 90 L134 99 Z";
    switch (look.shape) {
        case 0: return {flat(lids(10.5, 0), c)};
        case 1: return {flat(lids(13, 4), alpha(dark(c, 0.3), 190)), flat(wing, rgb(0x2a1a22))};
        case 2: {  // blush: soft ovals, or little hearts in the next colourway
            std::string hearts = heart(139, 111, 5.5) + " " + heart(181, 111, 5.5);
            return {flat(look.tone % 2 ? hearts : cheeks, alpha(pick(kLips, look), 130))};
        }
        case 3: return {flat(lids(11, 1), c), flat(cheeks, blush)};
        case 4: return {flat(wing, dark(c, 0.6)), flat(lids(9, -1), alpha(c, 90))};
        default:
            return {flat(lids(11, 2), c), shared(pack, "makeup/glitter", [] {
                        return Items{flat(star(138, 87, 2.2, 4, 0.3) + " " + star(182, 87, 2.2, 4, 0.3) + " " +
                                              star(131, 92, 1.5, 4, 0.3) + " " + star(189, 92, 1.5, 4, 0.3),
                                          rgb(0xffffff, 230))};
                    })};
    }
}

// Each mark is sized to be seen at phone size, not as a speck.
Items facemark_art(Pack& pack, const Look& look) {
    switch (look.shape) {
        case 0:  // freckles over the nose and both cheeks, a pair so that the button shows one large
            return pair(pack, "freckles", [](int side) {
                std::string d;
                const double pts[][2] = {{174, 106}, {180, 109}, {177, 113}, {185, 107},
                                         {164, 107}, {188, 112}, {170, 110}, {183, 115}};
                for (auto& p : pts) d += circle(kMid + side * (p[0] - kMid), p[1], 1.7) + " ";
                return Items{flat(d, rgb(0x8a4a2a, 230))};
            });
        case 1:  // two painted teardrops under the eye and a beauty mark
            return {path("M180 103q-5.5 8 0 11q5.5-3 0-11zM188 106q-4 6 0 8.5q4-2.5 0-8.5z", rgb(0x3a6ad0), kInk, 0.9),
                    flat(circle(179, 119, 2.6), rgb(0x3a2018))};
        case 2:  // a star sticker with sparkles
            return {path(star(184, 110, 7), rgb(0xffd24a), kInk, 1),
                    flat(star(193, 100, 3, 4, 0.3) + " " + star(176, 102, 2.2, 4, 0.3), rgb(0xf0a020))};
        default:  // a heart and a little one on the other cheek
            return {path(heart(137, 111, 5.5), rgb(0xff5a8a), kInk, 0.9),
                    path(heart(129, 103, 3.2), rgb(0xff5a8a), kInk, 0.8)};
    }
}

// Tattoos: each slot its own motif, drawn in ink on the skin where it sits.
Items tattoo_motif(int k) {
    Color ink = rgb(0x2a3a5a, 220);
    Color red = rgb(0xd0304a, 200);
    switch ((k - 1) % 9) {
        case 0:  // rose on the right upper arm
            return {path(circle(209, 196, 4.5), red, ink, 1),
                    line("M206 195 Q209 192 212 196 M209 200 L208 207 M208 204 Q204 203 203 200", 1, ink)};
        case 1:  // butterfly on the left shoulder blade front
            return {
                path("M140 172 Q133 164 131 170 Q131 176 140 174 Q133 178 135 182 Q139 183 140 175 Q141 183 145 182 "
                     "Q147 178 140 174 Q149 176 149 170 Q147 164 140 172 Z",
                     rgb(0x5a7ad0, 180), ink, 0.8)};
        case 2:  // heart on the left wrist
            return {path(heart(88, 272, 4.5), red, ink, 0.9)};
        case 3:  // three stars at the right ankle
            return {
                path(star(172, 424, 3.4) + " " + star(178, 416, 2.8) + " " + star(168, 413, 2.2), rgb(0x2a3a5a, 210))};
        case 4:  // moon on the left thigh
            return {
                path("M141 318 Q131 314 133 304 Q136 297 142 296 Q136 302 138 309 Q140 315 148 314 Q146 318 141 318 Z",
                     rgb(0xe0b040, 200), ink, 0.8)};
        case 5:  // anchor on the left forearm
            return {line("M95 254 L93 268 M90 257 L98 258 M88 264 Q92 272 98 265", 2, ink),
                    path(circle(95.3, 252.5, 1.8), rgb(0, 0), ink, 1.2)};
        case 6:  // swallow under the right collarbone
            return {
                path("M172 170 Q178 164 186 166 Q181 168 180 171 L186 175 Q178 174 176 172 L170 176 Q172 173 172 170 Z",
                     rgb(0x2a4a8a, 200), ink, 0.7)};
        case 7:  // lightning on the right calf
            return {
                path("M183 386 L177 398 L181 398 L176 410 L186 394 L182 394 L186 386 Z", rgb(0xf0c030, 210), ink, 0.8)};
        default:  // paw prints on the left ankle
            return {flat(circle(148, 425, 2.8) + " " + circle(144.5, 420, 1.2) + " " + circle(148, 418.5, 1.2) + " " +
                             circle(151.5, 420, 1.2) + " " + circle(152, 412, 2.2) + " " + circle(149.5, 408, 0.9) +
                             " " + circle(152, 407, 0.9) + " " + circle(154.5, 408, 0.9),
                         ink)};
    }
}

}  // namespace

// Drawn small first, each motif is grown about its middle so that it reads
// at 1x, as far as the part of the body it sits on allows.
Items tattoo_art(int k) {
    static const double grow[9] = {1.3, 1.5, 1.4, 1.7, 1.5, 1.3, 1.7, 1.5, 1.5};
    Items v = tattoo_motif(k);
    Rect box;
    for (auto& it : v) box = box.empty() ? it.bounds : box.united(it.bounds);
    double g = grow[(k - 1) % 9], cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    if ((k - 1) % 9 == 0) cx -= 4;  // the rose sits back on the middle of the upper arm
    return transformed(v, Matrix::place(cx - g * (box.x + box.w / 2), cy - g * (box.y + box.h / 2), g, g, 0));
}

std::vector<Library> face_libraries() {
    return {
        // One figure in 16 skin tones: one shape, 16 colourways.
        {"bases", 10, 1,
         [](int n) {
             return Look{0, n - 1};
         },
         [](Pack& p, const Look& l, int) { return base_art(p, l.tone + 1); }},
        {"tattoos", 12, 9,
         [](int n) {
             return Look{n - 1, 0};
         },
         [](Pack&, const Look& l, int) { return tattoo_art(l.shape + 1); }},
        {"facemarks", 14, 4, [](int n) { return cycle(n, 4); },
         [](Pack& p, const Look& l, int) { return facemark_art(p, l); }},
        {"makeups", 16, 6, [](int n) { return cycle(n, 6); },
         [](Pack& p, const Look& l, int) { return makeup_art(p, l); }},
        {"eyes", 18, 8, [](int n) { return cycle(n, 8); }, [](Pack& p, const Look& l, int) { return eye_art(p, l); }},
        {"mouths", 20, 12, [](int n) { return cycle(n, 12); },
         [](Pack& p, const Look& l, int) { return mouth_art(p, l); }},
    };
}

}  // namespace gen::art
