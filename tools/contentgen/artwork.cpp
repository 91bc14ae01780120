#include "artwork.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "avatar/catalogue.hpp"

namespace gen {

namespace {

using Items = std::vector<DrawItem>;

std::string f(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string circle_d(double cx, double cy, double r) {
    const double k = 0.5523 * r;
    return "M" + f(cx + r) + " " + f(cy) + " C" + f(cx + r) + " " + f(cy + k) + " " + f(cx + k) + " " +
           f(cy + r) + " " + f(cx) + " " + f(cy + r) + " C" + f(cx - k) + " " + f(cy + r) + " " +
           f(cx - r) + " " + f(cy + k) + " " + f(cx - r) + " " + f(cy) + " C" + f(cx - r) + " " +
           f(cy - k) + " " + f(cx - k) + " " + f(cy - r) + " " + f(cx) + " " + f(cy - r) + " C" +
           f(cx + k) + " " + f(cy - r) + " " + f(cx + r) + " " + f(cy - k) + " " + f(cx + r) + " " +
           f(cy) + " Z";
}

std::string star_d(double cx, double cy, double r, int points = 5) {
    std::string d;
    for (int i = 0; i < points * 2; ++i) {
        double a = -3.14159265 / 2 + i * 3.14159265 / points;
        double rr = i % 2 ? r * 0.45 : r;
        d += (i ? " L" : "M") + f(cx + rr * std::cos(a)) + " " + f(cy + rr * std::sin(a));
    }
    return d + " Z";
}

std::string diamond_d(double cx, double cy, double r) {
    return "M" + f(cx) + " " + f(cy - r) + " L" + f(cx + r) + " " + f(cy) + " L" + f(cx) + " " +
           f(cy + r) + " L" + f(cx - r) + " " + f(cy) + " Z";
}

// A small mark of one of four shapes; k picks shape, colour decides the rest.
DrawItem mark(int k, double cx, double cy, double r, Color c) {
    switch (k % 4) {
        case 0: return path(circle_d(cx, cy, r), c, rgb(0x333333), 1);
        case 1: return path(diamond_d(cx, cy, r * 1.2), c, rgb(0x333333), 1);
        case 2: return path(star_d(cx, cy, r * 1.3), c, rgb(0x333333), 1);
        default: return round_rect(cx - r, cy - r, 2 * r, 2 * r, r / 3, c, rgb(0x333333), 1);
    }
}

const Color kLine = rgb(0x3a2a20);

// The figure's outline, in the coordinates of the 320 x 480 figure region.
const char* kTorso = "M126 155 L194 155 L201 250 L119 250 Z";
const char* kArmL = "M126 158 L106 166 L91 252 L104 254 L121 186 Z";
const char* kArmR = "M194 158 L214 166 L229 252 L216 254 L199 186 Z";
const char* kLegL = "M121 248 L159 248 L154 440 L131 440 Z";
const char* kLegR = "M161 248 L199 248 L189 440 L166 440 Z";

Items base_art(int n) {
    // Light to dark skin tones, with a slight warm or cool lean.
    double t = (n - 1) / 15.0;
    Color skin = mix(rgb(0xffe3cc), rgb(0x5b3a26), t);
    if (n % 2 == 0) skin = mix(skin, rgb(0xe0a080), 0.15);
    Color edge = mix(skin, kLine, 0.5);
    return {path(kArmL, skin, edge),
            path(kArmR, skin, edge),
            path(kLegL, skin, edge),
            path(kLegR, skin, edge),
            ellipse_c(140, 446, 19, 8, skin),
            ellipse_c(180, 446, 19, 8, skin),
            ellipse_c(97, 258, 9, 9, skin),
            ellipse_c(223, 258, 9, 9, skin),
            rect(150, 132, 20, 26, skin),
            path(kTorso, skin, edge),
            ellipse_c(124, 100, 7, 11, skin),
            ellipse_c(196, 100, 7, 11, skin),
            path(circle_d(160, 95, 38), skin, edge)};
}

Items eye_art(int n) {
    Color iris = item_color(n, 0.7, 0.75);
    Items v = {ellipse_c(146, 96, 9, 7, rgb(0xffffff)), ellipse_c(174, 96, 9, 7, rgb(0xffffff)),
               ellipse_c(146, 96, 5, 5, iris),         ellipse_c(174, 96, 5, 5, iris),
               ellipse_c(146, 96, 2, 2, rgb(0x111111)), ellipse_c(174, 96, 2, 2, rgb(0x111111))};
    if (n % 3 == 1) {
        v.push_back(stroke_path("M136 89 L156 87", kLine, 2));
        v.push_back(stroke_path("M164 87 L184 89", kLine, 2));
    } else if (n % 3 == 2) {
        v.push_back(stroke_path("M137 92 C142 86 150 86 155 92", kLine, 2));
        v.push_back(stroke_path("M165 92 C170 86 178 86 183 92", kLine, 2));
    }
    return v;
}

Items hair_art(int n) {
    Color c = n % 4 == 0 ? item_color(n, 0.8, 0.9)
                         : mix(rgb(0xf2d27a), rgb(0x1e140e), ((n * 7) % 11) / 10.0);
    Color edge = mix(c, kLine, 0.5);
    const char* cap = "M122 100 C116 42 204 42 198 100 C186 74 134 74 122 100 Z";
    Items v;
    switch (n % 6) {
        case 0: break;  // short
        case 1: v.push_back(path("M120 96 L114 210 L134 210 L136 104 Z M200 96 L206 210 L186 210 L184 104 Z", c, edge)); break;
        case 2: v.push_back(path("M120 96 L116 150 L138 150 L136 104 Z M200 96 L204 150 L182 150 L184 104 Z", c, edge)); break;
        case 3: v.push_back(path(circle_d(208, 82, 16), c, edge)); break;
        case 4: v.push_back(path(circle_d(128, 58, 14), c, edge)); v.push_back(path(circle_d(192, 58, 14), c, edge)); break;
        default: v.push_back(path("M124 70 L116 44 L138 56 L146 30 L160 52 L174 30 L182 56 L204 44 L196 70 Z", c, edge)); break;
    }
    v.push_back(path(cap, c, edge));
    int fringe = (n / 6) % 3;
    if (fringe == 1) v.push_back(path("M128 84 C140 100 150 76 160 92 C170 76 180 100 192 84 L192 78 L128 78 Z", c));
    if (fringe == 2) v.push_back(path("M128 78 L176 78 L150 104 Z", c, edge));
    return v;
}

Items mouth_art(int n) {
    Color c = mix(item_color(n, 0.7, 0.85), rgb(0xc03040), 0.4);
    switch (n % 4) {
        case 0: return {stroke_path("M148 116 C154 124 166 124 172 116", c, 3)};
        case 1: return {ellipse_c(160, 119, 8, 5, c)};
        case 2: return {path("M146 116 C152 112 156 114 160 116 C164 114 168 112 174 116 C166 126 154 126 146 116 Z", c)};
        default: return {stroke_path("M150 118 L170 118", c, 3), ellipse_c(160, 122, 4, 2, c)};
    }
}

Items facemark_art(int n) {
    Color c = item_color(n + 20, 0.6, 0.6);
    switch (n % 4) {
        case 1: return {ellipse_c(137, 108, 1.6, 1.6, c), ellipse_c(142, 111, 1.6, 1.6, c), ellipse_c(135, 113, 1.6, 1.6, c),
                        ellipse_c(183, 108, 1.6, 1.6, c), ellipse_c(178, 111, 1.6, 1.6, c), ellipse_c(185, 113, 1.6, 1.6, c)};
        case 2: return {path(star_d(138, 110, 5), c), path(star_d(182, 110, 5), c)};
        case 3: return {stroke_path("M176 102 L188 116", c, 2), stroke_path("M180 100 L190 108", c, 2)};
        default: return {path(diamond_d(182, 110, 5), c)};
    }
}

Items makeup_art(int n) {
    Color c = item_color(n + 40, 0.6, 0.9);
    c.a = 150;
    Items v = {ellipse_c(146, 89, 10, 4, c), ellipse_c(174, 89, 10, 4, c)};
    if (n % 2 == 0) {
        Color b = mix(c, rgb(0xff6080, 150), 0.5);
        v.push_back(ellipse_c(137, 110, 8, 5, b));
        v.push_back(ellipse_c(183, 110, 8, 5, b));
    }
    return v;
}

// Clothes: a shape with one of a few cuts, filled with the item's colour,
// some with stripes so that neighbours in a panel never look alike.
Items garment(int n, std::vector<std::string> cuts, double stripe_top, double stripe_bottom, int salt) {
    Color c = item_color(n + salt);
    Color edge = mix(c, kLine, 0.45);
    Items v = {path(cuts[n % cuts.size()], c, edge)};
    int stripes = (n / static_cast<int>(cuts.size())) % 3;
    if (stripes > 0) {
        Color s = mix(c, rgb(0xffffff), stripes == 1 ? 0.55 : 0.0);
        if (stripes == 2) s = mix(c, rgb(0x000000), 0.35);
        double y = stripe_top + (stripe_bottom - stripe_top) * 0.45;
        v.push_back(rect(100, y, 120, 5, s));
    }
    return v;
}

Items stocking_art(int n) {
    Color c = item_color(n + 5, 0.5, 0.8);
    c.a = n % 2 ? 200 : 140;
    return {path("M123 300 L158 300 L154 440 L131 440 Z M162 300 L197 300 L189 440 L166 440 Z", c)};
}

Items kneehigh_art(int n) {
    Color c = item_color(n + 9);
    Color s = mix(c, rgb(0xffffff), 0.6);
    Items v = {path("M128 350 L156 350 L154 442 L131 442 Z M164 350 L192 350 L189 442 L166 442 Z", c, mix(c, kLine, 0.4))};
    if (n % 2) v.push_back(rect(127, 356, 66, 5, s));
    if (n % 3 == 0) v.push_back(rect(127, 366, 66, 4, s));
    return v;
}

Items undershirt_art(int) {
    return {path("M132 158 L188 158 L194 236 L126 236 Z", rgb(0xf4f4f4), rgb(0xaaaaaa))};
}

Items shoe_art(int n) {
    Color c = item_color(n + 13);
    Color edge = mix(c, kLine, 0.5);
    switch (n % 3) {
        case 0:  // heels
            return {path("M120 444 C124 434 156 434 160 446 L160 452 L122 452 Z M160 446 C164 434 196 434 200 444 L198 452 L160 452 Z", c, edge),
                    rect(122, 452, 5, 10, edge), rect(193, 452, 5, 10, edge)};
        case 1:  // tennis
            return {path("M118 440 C122 430 160 432 162 446 L162 456 L118 456 Z M158 446 C160 432 198 430 202 440 L202 456 L158 456 Z", c, edge),
                    rect(118, 452, 44, 4, rgb(0xffffff)), rect(158, 452, 44, 4, rgb(0xffffff))};
        default:  // boots
            return {path("M128 380 L156 380 L158 446 L160 456 L118 456 L124 440 Z M164 380 L192 380 L196 440 L202 456 L160 456 L162 446 Z", c, edge)};
    }
}

Items arm_art(int n) {
    Color c = item_color(n + 17);
    if (n % 2)
        return {path("M110 200 L92 250 L104 254 L121 205 Z M210 200 L228 250 L216 254 L199 205 Z", c, mix(c, kLine, 0.4)),
                ellipse_c(97, 258, 10, 10, c), ellipse_c(223, 258, 10, 10, c)};
    return {path("M126 158 L106 166 L100 196 L122 196 Z M194 158 L214 166 L220 196 L198 196 Z", c, mix(c, kLine, 0.4))};
}

Items belt_art(int n) {
    Color c = item_color(n + 23, 0.6, 0.6);
    return {rect(119, 238, 82, 10, c), round_rect(152, 235, 16, 16, 3, item_color(n + 3, 0.4, 1.0), kLine)};
}

Items jacket_art(int n) {
    Color c = item_color(n + 29, 0.55, 0.7);
    Color edge = mix(c, kLine, 0.5);
    std::string d = n % 2 ? "M124 154 L152 154 L150 262 L116 262 Z M168 154 L196 154 L204 262 L170 262 Z"
                          : "M124 154 L150 154 L150 232 L118 232 Z M170 154 L196 154 L202 232 L170 232 Z";
    return {path(kArmL, c, edge), path(kArmR, c, edge), path(d, c, edge)};
}

Items necklace_art(int n) {
    Color c = item_color(n + 31, 0.7, 0.9);
    return {stroke_path("M144 150 C148 176 172 176 176 150", c, 3), mark(n, 160, 176, 6, c)};
}

Items bracelet_art(int n) {
    Color c = item_color(n + 37, 0.7, 0.9);
    return {round_rect(88, 238, 20, 7, 3, c, kLine), round_rect(212, 238, 20, 7, 3, c, kLine)};
}

Items mask_art(int n) {
    Color c = item_color(n + 41);
    if (n % 2)
        return {path(circle_d(146, 96, 12), Color{0, 0, 0, 0}, c, 3), path(circle_d(174, 96, 12), Color{0, 0, 0, 0}, c, 3),
                stroke_path("M158 95 L162 95", c, 3)};
    return {path("M126 88 L194 88 L190 106 L166 106 L160 100 L154 106 L130 106 Z", c, mix(c, kLine, 0.5))};
}

Items hat_art(int n) {
    Color c = item_color(n + 43);
    Color edge = mix(c, kLine, 0.5);
    switch (n % 4) {
        case 0: return {path("M118 72 C118 30 202 30 202 72 Z", c, edge), rect(112, 66, 96, 8, edge)};
        case 1: return {rect(130, 10, 60, 56, c), rect(110, 60, 100, 8, edge)};
        case 2: return {path("M124 70 C124 36 196 36 196 70 Z", c, edge), path(circle_d(160, 34, 8), mix(c, rgb(0xffffff), 0.5))};
        default: return {path("M124 66 L130 32 L145 52 L160 24 L175 52 L190 32 L196 66 Z", rgb(0xf0c030), rgb(0xa07010)),
                         mark(n, 160, 54, 4, c)};
    }
}

Items earring_art(int n) {
    Color c = item_color(n + 47, 0.7, 0.95);
    return {mark(n, 122, 118, 4, c), mark(n, 198, 118, 4, c)};
}

Items weapon_art(int n) {
    Color c = item_color(n + 53, 0.25, 0.85);
    Color h = item_color(n + 7, 0.7, 0.6);
    if (n % 2)
        return {path("M226 250 L230 250 L240 120 L236 110 L232 120 Z", c, kLine), rect(216, 246, 24, 5, h)};
    return {rect(230, 150, 5, 120, h), path("M222 150 L244 150 L233 126 Z", c, kLine)};
}

Items shield_art(int n) {
    Color c = item_color(n + 59);
    return {n % 2 ? path("M56 200 L112 200 L110 240 C106 262 84 274 84 274 C84 274 62 262 58 240 Z", c, kLine)
                  : path(circle_d(84, 236, 30), c, kLine),
            mark(n, 84, 234, 9, mix(c, rgb(0xffffff), 0.5))};
}

Items bag_art(int n) {
    Color c = item_color(n + 61);
    return {stroke_path("M196 160 L232 268", mix(c, kLine, 0.4), 3), round_rect(214, 266, 36, 30, 6, c, kLine)};
}

Items brapanties_art() {
    Color c = rgb(0xf6e8f0);
    Color e = rgb(0xc8a0b8);
    return {path("M130 180 C134 198 156 198 158 186 C160 198 186 198 190 180 Z", c, e),
            path("M121 248 L199 248 L196 272 L170 276 L160 264 L150 276 L124 272 Z", c, e)};
}

struct Style {
    const char* name;
    int z;  // stacking: lower is further back
    std::function<Items(int)> art;
};

Items cut(int n, std::vector<std::string> cuts, double top, double bottom, int salt) {
    return garment(n, std::move(cuts), top, bottom, salt);
}

// Looks for the figure's layers and containers, by instance name. A name
// with no style still gets plain art, so a new table row always shows.
const std::vector<Style>& styles() {
    static const std::vector<Style> rows = {
        {"backs", 0, nullptr},
        {"bases", 10, base_art},
        {"tattoos", 12, nullptr},
        {"facemarks", 14, facemark_art},
        {"makeups", 16, makeup_art},
        {"eyes", 18, eye_art},
        {"mouths", 20, mouth_art},
        {"brapanties", 22, nullptr},
        {"stockings", 24, stocking_art},
        {"kneehighs", 26, kneehigh_art},
        {"leggings", 28, [](int n) { return cut(n, {"M121 248 L199 248 L190 420 L166 420 L160 270 L154 420 L131 420 Z"}, 260, 420, 19); }},
        {"undershirt", 30, undershirt_art},
        {"body", 32, [](int n) { return cut(n, {"M126 154 L194 154 L198 232 L122 232 Z", "M120 154 L200 154 L212 190 L198 194 L198 232 L122 232 L122 194 L108 190 Z"}, 160, 232, 2); }},
        {"bodybottom", 34, [](int n) { return cut(n, {"M120 232 L200 232 L204 290 L164 290 L160 276 L156 290 L116 290 Z"}, 236, 290, 8); }},
        {"pants", 36, [](int n) { return cut(n, {"M119 236 L201 236 L192 436 L164 436 L160 276 L156 436 L128 436 Z", "M119 236 L201 236 L196 370 L166 370 L160 276 L154 370 L124 370 Z"}, 240, 430, 11); }},
        {"skirts", 38, [](int n) { return cut(n, {"M122 234 L198 234 L222 310 L98 310 Z", "M122 234 L198 234 L210 280 L110 280 Z", "M122 234 L198 234 L232 350 L88 350 Z"}, 238, 300, 14); }},
        {"shoes", 40, shoe_art},
        {"shirt1", 42, [](int n) { return cut(n, {"M124 154 L196 154 L200 240 L120 240 Z", "M124 154 L150 154 L160 170 L170 154 L196 154 L200 240 L120 240 Z"}, 160, 240, 21); }},
        {"shirt2", 44, [](int n) { return cut(n, {"M116 154 L204 154 L214 200 L202 204 L202 246 L118 246 L118 204 L106 200 Z", "M128 154 L192 154 L198 246 L122 246 Z"}, 160, 246, 25); }},
        {"shirt3", 46, [](int n) { return cut(n, {"M122 156 L198 156 L202 226 L118 226 Z", "M126 150 L194 150 L206 210 L114 210 Z", "M122 156 L198 156 L200 250 L120 250 Z"}, 160, 226, 27); }},
        {"dress", 48, [](int n) { return cut(n, {"M126 154 L194 154 L200 236 L226 330 L94 330 L120 236 Z", "M126 154 L194 154 L200 236 L214 400 L106 400 L120 236 Z", "M130 158 L190 158 L198 236 L236 300 L84 300 L122 236 Z"}, 170, 320, 33); }},
        {"belt", 50, belt_art},
        {"jacket", 52, jacket_art},
        {"arms", 54, arm_art},
        {"bracelet", 56, bracelet_art},
        {"necklace", 58, necklace_art},
        {"ears", 60, earring_art},
        {"hairs", 62, hair_art},
        {"masksss", 64, mask_art},
        {"hats", 66, hat_art},
        {"bags", 68, bag_art},
        {"weapons", 70, weapon_art},
        {"shields", 72, shield_art},
        {"accessories", 74, nullptr},
    };
    return rows;
}

const Style* style_of(const std::string& name) {
    for (auto& s : styles())
        if (name == s.name) return &s;
    return nullptr;
}

Items plain_art(int n) {
    // A badge at a spot that moves with the item number.
    return {mark(n, 40 + (n * 37) % 240, 300 + (n * 53) % 140, 8, item_color(n))};
}

// Where slot k of a group sits, and what it draws.
Items slot_art(const std::string& container, int k, int count) {
    Color c = item_color(k * 3 + 1, 0.7, 0.92);
    if (container == "backs") {
        Color e = mix(c, kLine, 0.4);
        switch (k % 3) {
            case 0: return {path("M150 170 C100 120 60 150 70 210 C90 200 120 200 150 200 Z M170 170 C220 120 260 150 250 210 C230 200 200 200 170 200 Z", c, e)};
            case 1: return {path("M128 156 L192 156 L222 420 L98 420 Z", c, e)};
            default: return {path(circle_d(160, 190, 70), c, e), mark(k, 160, 130, 10, mix(c, rgb(0xffffff), 0.5))};
        }
    }
    if (container == "tattoos") {
        static const double spots[][2] = {{110, 200}, {210, 200}, {100, 235}, {220, 235}, {140, 300},
                                          {180, 300}, {142, 390}, {178, 390}, {160, 190}};
        const auto& p = spots[(k - 1) % 9];
        Color t = mix(c, rgb(0x204060), 0.5);
        return {mark(k, p[0], p[1] + 6 * ((k - 1) / 9), 5, t)};
    }
    // Accessories: marks in a ring around the figure.
    double a = -3.14159265 / 2 + (k - 1) * 2 * 3.14159265 / std::max(count, 1);
    return {mark(k, 160 + 128 * std::cos(a), 250 + 200 * std::sin(a), 9, c)};
}

}  // namespace

std::string layer_symbol(const std::string& layer) { return "layer/" + layer; }
std::string slot_symbol(const std::string& slot) { return "slot/" + slot; }

Color theme_color(int n) { return hsv((n - 1) / 13.0, 0.35, 0.97); }

std::vector<Placed> add_figure(Pack& pack) {
    struct Entry {
        int z;
        Placed p;
    };
    std::vector<Entry> out;
    auto z_of = [](const std::string& name) {
        const Style* s = style_of(name);
        return s ? s->z : 50;
    };
    for (auto& row : avatar::layer_rows()) {
        if (row.slot_group) continue;
        const Style* st = style_of(row.name);
        // Pick families show an item on frame 1 too; the others show nothing there.
        bool picks = false;
        for (auto& fam : avatar::families())
            if (fam.target == row.name && fam.behaviour == avatar::Behaviour::Pick) picks = true;
        Symbol& s = add_symbol(pack, layer_symbol(row.name), row.needed);
        for (int fr = 1; fr <= row.needed; ++fr) {
            int item = picks ? fr : fr - 1;
            if (item < 1) continue;
            s.frames[fr - 1].items = st && st->art ? st->art(item) : plain_art(item);
        }
        out.push_back({z_of(row.name), {row.name, s.name}});
    }
    for (auto& g : avatar::slot_groups()) {
        Symbol& box = add_symbol(pack, "figure/" + g.container);
        for (int k = 1; k <= g.count; ++k) {
            std::string slot = g.slot_stem + std::to_string(k);
            add_symbol(pack, slot_symbol(slot)).frames[0].items = slot_art(g.container, k, g.count);
            place(pack.symbols[box.name], slot, slot_symbol(slot), 0, 0);
        }
        out.push_back({z_of(g.container), {g.container, box.name}});
    }
    std::string under = "figure/" + std::string(avatar::kUntouchedLayer);
    add_symbol(pack, under).frames[0].items = brapanties_art();
    out.push_back({z_of(avatar::kUntouchedLayer), {avatar::kUntouchedLayer, under}});

    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });
    std::vector<Placed> placed;
    for (auto& e : out) placed.push_back(e.p);
    return placed;
}

std::string add_backdrop(Pack& pack, int themes, const std::string& pattern_instance) {
    const double W = 320, H = 480;
    Color wash = rgb(0xffffff, 70);
    std::vector<std::string> patterns(5);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x) patterns[0] += circle_d(28 + x * 54 + (y % 2) * 27, 30 + y * 60, 9) + " ";
    for (int i = -8; i < 12; ++i)
        patterns[1] += "M" + f(i * 40) + " 0 L" + f(i * 40 + 20) + " 0 L" + f(i * 40 + 20 + 240) + " 480 L" +
                       f(i * 40 + 240) + " 480 Z ";
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) % 2 == 0)
                patterns[2] += "M" + f(x * 40) + " " + f(y * 40) + " h40 v40 h-40 Z ";
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 7; ++x) patterns[3] += diamond_d(20 + x * 48 + (y % 2) * 24, 24 + y * 50, 12) + " ";
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 6; ++x) patterns[4] += star_d(26 + x * 54 + (y % 2) * 27, 28 + y * 56, 11) + " ";

    Symbol& pat = add_symbol(pack, "scenery/pattern", static_cast<int>(patterns.size()));
    for (std::size_t i = 0; i < patterns.size(); ++i) pat.frames[i].items = {path(patterns[i], wash)};

    Symbol& bg = add_symbol(pack, "scenery/bg", themes);
    for (int n = 1; n <= themes; ++n) {
        DrawItem sky = rect(0, 0, W, H, theme_color(n));
        stage::Gradient g;
        g.x0 = 0;
        g.y0 = 0;
        g.x1 = 0;
        g.y1 = H;
        g.stops = {{0, mix(theme_color(n), rgb(0xffffff), 0.5)}, {1, mix(theme_color(n), rgb(0x000000), 0.2)}};
        sky.paint.gradient = g;
        bg.frames[n - 1].items = {sky, rect(0, 400, W, 80, mix(theme_color(n), rgb(0x000000), 0.3))};
    }
    place(bg, pattern_instance, pat.name, 0, 0, 1, themes);
    return bg.name;
}

}  // namespace gen
