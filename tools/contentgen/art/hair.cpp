// Hair: a cap over the crown with one of six fringes, hair behind the head
// in six lengths and three volumes, and tails, buns or crests. Hair below
// the shoulders shows only where the body does not hide it (beside the
// arms and between arm and waist), so it falls behind the figure, and no
// fringe reaches below the brows.
#include <algorithm>
#include <cmath>

#include "body.hpp"
#include "library.hpp"

namespace gen::art {

namespace {

using namespace body;

struct HairShape {
    int length;  // 0 short, 1 chin, 2 shoulder, 3 mid-back, 4 waist, 5 hip
    int volume;  // 0 sleek, 1 full, 2 wavy
    int fringe;  // 0 swept, 1 blunt, 2 curtain, 3 spiky, 4 slicked back, 5 wispy
    int extra;   // 0 none, 1 ponytail, 2 twin tails, 3 bun, 4 twin buns, 5 crest, 6 curly cloud, 7 side tail
    // The outline's own cut, so that styles of one length differ at a glance.
    // Hair to the chin and longer: 0 straight, 1 flicked out, 2 curled under,
    // 3 layered, 4 full, 5 sleek; long hair also 6 braided, 7 swept to one
    // side. Short hair: 0 plain, 1 tufts over the ears, 2 round and full,
    // 3 swept to one side, 4 close-cropped, 5 a long side lock.
    int cut;
};

const HairShape kShapes[] = {
    {2, 0, 0, 0, 0}, {1, 0, 1, 0, 5}, {4, 0, 2, 0, 5}, {0, 0, 3, 0, 1}, {3, 2, 0, 0, 2}, {0, 0, 4, 1, 0},
    {0, 0, 1, 2, 2}, {0, 0, 2, 3, 0}, {0, 0, 1, 4, 0}, {5, 1, 1, 0, 1}, {2, 2, 5, 0, 2}, {1, 1, 0, 0, 1},
    {3, 0, 1, 0, 7}, {1, 2, 5, 6, 0}, {4, 2, 2, 0, 7}, {0, 0, 3, 5, 0}, {2, 1, 3, 0, 1}, {0, 1, 0, 0, 5},
    {3, 1, 2, 0, 1}, {5, 2, 0, 0, 2}, {0, 0, 5, 7, 2}, {2, 0, 1, 2, 3}, {1, 2, 1, 0, 0}, {4, 1, 5, 0, 3},
    {0, 1, 3, 5, 1}, {3, 2, 3, 0, 0}, {2, 1, 4, 0, 5}, {0, 0, 4, 3, 3}, {5, 0, 3, 0, 3}, {0, 2, 4, 7, 3},
    {1, 0, 2, 0, 4}, {5, 0, 2, 0, 6}, {0, 1, 2, 4, 1}, {3, 2, 5, 2, 3}, {2, 2, 1, 0, 4}, {0, 0, 0, 1, 2},
    {5, 1, 3, 7, 5}, {1, 1, 5, 0, 2}, {1, 2, 2, 6, 3}, {5, 0, 1, 0, 4}, {0, 0, 5, 0, 4}, {0, 0, 1, 7, 1},
    {3, 1, 4, 0, 4}, {1, 0, 3, 0, 3},
};
constexpr int kHairShapes = sizeof kShapes / sizeof kShapes[0];

// Natural shades first, then fantasy ones.
const std::vector<std::uint32_t> kHairColours = {0x4a2e1f, 0x2a1e1a, 0xe0b25a, 0x8a4b2a, 0xa0462a, 0x9a7858,
                                                 0xf0dca8, 0xc8642e, 0xb88a4a, 0xf08cb4, 0xb48ce6, 0x5a8ce6,
                                                 0x3cb4b0, 0xd23c3c, 0x7a3cb4, 0xc8c4cc, 0x8ce0b4};

double bottom_of(int length) {
    static const double y[] = {0, 134, 160, 236, 272, 292};
    return y[length];
}

// Wavy hair: every other knot pushed out and in along the way.
Outline waved(const Outline& o, double amount) {
    Outline w;
    for (std::size_t i = 0; i + 1 < o.size(); ++i) {
        w.push_back(o[i]);
        Knot a = o[i], b = o[i + 1];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len < 12) continue;
        double s = (i % 2 ? -1 : 1) * amount;
        w.push_back({(a.x + b.x) / 2 + dy / len * s, (a.y + b.y) / 2 - dx / len * s});
    }
    w.push_back(o.back());
    return w;
}

// The inner edge of hair round the face, led round the ear so that the ear
// and its lobe show (the hair tucked behind it).
Outline round_ear(Outline inner) {
    for (std::size_t i = 0; i + 1 < inner.size(); ++i)
        if (inner[i].x == 193 && inner[i].y == 116) {
            Outline ear{{198.5, 114}, {204.5, 108}, {205, 97.5}, {200, 92.5}};  // inside the ear's outline
            // Walking up the face: below the ear first.
            inner.erase(inner.begin() + i + 1);  // the face edge at the ear
            inner.insert(inner.begin() + i + 1, ear.begin(), ear.end());
            break;
        }
    return inner;
}

// Joins a right outer edge (top to bottom) and a right inner edge (bottom to
// top) with their mirror images into one closed ring around the face.
std::string ring(const Outline& outer_r, const Outline& inner_r) {
    Outline all = outer_r;
    all.insert(all.end(), inner_r.begin(), inner_r.end());
    Outline inner_l = reflect(inner_r), outer_l = reflect(outer_r);
    all.insert(all.end(), inner_l.begin() + 1, inner_l.end());
    all.insert(all.end(), outer_l.begin(), outer_l.end() - 1);
    return smooth(all);
}

Outline hairline(int fringe) {
    switch (fringe) {
        case 0:
            return {{197, 100, true}, {195, 84}, {186, 70}, {172, 74},
                    {156, 80},        {140, 80}, {130, 84}, {123, 100, true}};
        case 1: return {{197, 100, true}, {192, 80, true}, {128, 80, true}, {123, 100, true}};
        case 2:
            return {{197, 100, true}, {193, 84}, {180, 74}, {166, 62},       {160, 60, true},
                    {154, 62},        {140, 74}, {127, 84}, {123, 100, true}};
        case 3:
            return {{197, 100, true}, {192, 80, true}, {186, 69, true}, {180, 80, true}, {173, 69, true},
                    {166, 80, true},  {160, 69, true}, {154, 80, true}, {147, 69, true}, {140, 80, true},
                    {134, 69, true},  {128, 80, true}, {123, 100, true}};
        case 4: return {{197, 100, true}, {195, 80}, {184, 64}, {160, 58}, {136, 64}, {125, 80}, {123, 100, true}};
        default:
            return {{197, 100, true}, {194, 80.5}, {188, 75},       {183, 80, true}, {176, 71},
                    {168, 80, true},  {160, 69},   {152, 80, true}, {144, 71},       {137, 80, true},
                    {132, 75},        {126, 80.5}, {123, 100, true}};
    }
}

// The highest the hairline comes near x: strands and shine stay above it.
double hairline_top(int fringe, double x) {
    Outline k = hairline(fringe);
    double top = 200;
    for (std::size_t i = 0; i + 1 < k.size(); ++i) {
        double x0 = std::min(k[i].x, k[i + 1].x) - 4, x1 = std::max(k[i].x, k[i + 1].x) + 4;
        if (x >= x0 && x <= x1) top = std::min({top, k[i].y, k[i + 1].y});
    }
    return top;
}

// A second and third colourway of a style also wear a headband or a bow,
// so that the same cut in a near colour never comes round looking the same.
Items hair_trim(const Look& look) {
    static const std::uint32_t kTrims[] = {0xffffff, 0xe04a7a, 0x4a7ae0, 0xf2c14e, 0x3aa08a};
    Color t = rgb(kTrims[(look.shape + look.tone) % 5]);
    if (look.tone % 3 == 1)
        return {line("M125 76Q130 48 160 44Q190 48 195 76", 5, kInk),
                line("M125 76Q130 48 160 44Q190 48 195 76", 3.4, t)};
    if (look.tone % 3 == 2) {
        Pen bow;
        bow.M({194, 62}).C({184, 50}, {180, 68}, {194, 62}).C({206, 50}, {210, 68}, {194, 62}).Z();
        return {path(bow.str() + " " + circle(194, 62, 2.6), t, kInk, 1.2)};
    }
    return {};
}

Items hair_art(Pack& pack, const Look& look) {
    const HairShape& h = kShapes[look.shape];
    // Strides picked so that styles differing only in the fringe never come
    // in near colours, and neighbours in the panel differ too.
    Color c = rgb(kHairColours[(look.tone * 15 + look.shape * 12 + look.shape / 7 * 8) % kHairColours.size()]);
    const double v = h.volume == 1 ? 5 : h.volume == 2 ? 3 : 0;
    Items out;

    // Behind everything: tails and buns.
    switch (h.extra) {
        case 1:
            out.push_back(piece_v(smooth({{188, 54},
                                          {214, 46},
                                          {234, 64},
                                          {242, 100},
                                          {240, 140},
                                          {233, 170, true},
                                          {226, 140},
                                          {221, 102},
                                          {210, 78},
                                          {194, 70}}),
                                  c));
            break;
        case 2:
            out.push_back(piece_v(both({{196, 76},
                                        {208, 70},
                                        {224, 84},
                                        {234, 112},
                                        {236, 150},
                                        {229, 184, true},
                                        {222, 150},
                                        {216, 118},
                                        {203, 96}}),
                                  c));
            break;
        case 3:
            out.push_back(piece_v(circle(187, 55, 12.5), c));
            break;  // a bun at the back of the crown, under any hat
        case 4: out.push_back(piece_v(circle(127, 49, 15.5) + " " + circle(193, 49, 15.5), c)); break;
        case 7:
            out.push_back(piece_v(smooth({{126, 100},
                                          {110, 112},
                                          {97, 146},
                                          {92, 186},
                                          {97, 214, true},
                                          {104, 186},
                                          {111, 150},
                                          {121, 124}}),
                                  c));
            break;
        default: break;
    }

    // Hair behind the head, round the face, down to the shoulders; its ends
    // take the style's cut.
    int length = h.extra == 6 ? 1 : h.length;
    if (length > 0) {
        double w = v + (h.extra == 6 ? 16 : 0);
        // The top stays under the cap, so no second outline runs round the
        // crown: the hair behind shows only at the sides and below.
        Outline outer{{160, 52}, {186, 54}, {203 + w * 0.5, 70}, {211 + w, 94}};
        Outline inner;
        if (length == 1) {
            switch (h.cut) {
                case 1: outer.insert(outer.end(), {{214 + w, 120}, {222 + w, 139, true}, {206 + w * 0.5, 137}}); break;
                case 2: outer.insert(outer.end(), {{219 + w, 116}, {214 + w, 138}, {198 + w * 0.5, 145, true}}); break;
                case 3:
                    outer.insert(outer.end(), {{215 + w, 110},
                                               {221 + w, 126, true},
                                               {213 + w, 124, true},
                                               {217 + w, 142, true},
                                               {206 + w * 0.5, 134, true},
                                               {201, 146, true}});
                    break;
                case 4: outer.insert(outer.end(), {{212 + w, 122}, {210 + w, 142}, {192, 162, true}}); break;
                case 5: outer.insert(outer.end(), {{205 + w * 0.5, 112}, {197 + w * 0.4, 126, true}}); break;
                default: outer.insert(outer.end(), {{213 + w, 118}, {205 + w * 0.6, 136 + w * 0.3, true}}); break;
            }
            inner = round_ear({{186, 129, true}, {193, 116}, {198, 98}, {196, 74}, {184, 54}, {160, kHeadTop}});
        } else {
            switch (h.cut) {
                case 1:
                    outer.insert(outer.end(), {{214 + w, 122}, {216 + w, 142}, {234 + w, 157, true}, {212, 165}});
                    break;
                case 2: outer.insert(outer.end(), {{224 + w, 116}, {228 + w, 146}, {214 + w * 0.4, 172, true}}); break;
                case 3:
                    outer.insert(outer.end(), {{216 + w, 112},
                                               {226 + w, 130, true},
                                               {214 + w, 128, true},
                                               {225 + w, 150, true},
                                               {211 + w, 146, true},
                                               {214 + w, 169, true}});
                    break;
                case 4:
                    outer.insert(outer.end(), {{228 + w, 104}, {238 + w, 132}, {234 + w, 160}, {212, 167, true}});
                    break;
                case 5:
                    outer.insert(outer.end(), {{206 + w * 0.5, 124}, {204 + w * 0.5, 146}, {202, 158, true}});
                    break;
                default: outer.insert(outer.end(), {{214 + w, 124}, {213 + w, 150}, {209 + w * 0.4, 161, true}}); break;
            }
            inner = round_ear(upper_contour_right());
            inner.front().corner = true;
        }
        if (h.volume == 2 || h.extra == 6) outer = waved(outer, h.extra == 6 ? 5 : 3);
        out.push_back(piece_v(ring(outer, inner), c));
    }

    // Long hair seen beside the waist and outside the arms, its ends cut as
    // the style is.
    if (h.length >= 3) {
        double bottom = bottom_of(h.length);
        Outline gap{{195, 184, true}};
        for (double y = 200; y < bottom - 6; y += 22) gap.push_back({trunk_x(y) + 0.5, y});
        double mid = (trunk_x(bottom) + arm_in_x(bottom)) / 2;
        if (h.cut == 3) {
            // Layered: the lock ends in points.
            gap.push_back({trunk_x(bottom - 14) + 1, bottom - 14, true});
            gap.push_back({mid - 2, bottom + 4, true});
            gap.push_back({mid + 1, bottom - 10, true});
            gap.push_back({mid + 4, bottom + 2, true});
        } else if (h.cut == 1) {
            gap.push_back({mid + 6, bottom + 4, true});  // flicked out
        } else {
            gap.push_back({mid, bottom, true});
        }
        for (double y = bottom - 8; y > 190; y -= 24) gap.push_back({arm_in_x(y) - 0.5, y});
        if (h.volume == 2 || h.cut == 2) gap = waved(gap, h.cut == 2 ? 2.5 : 1.5);
        std::string d = both(gap);
        // Hair outside the arms: full and wavy hair, and the flicked, curled,
        // layered and full cuts; sleek hair stays behind them.
        bool side_locks = h.cut != 5 && h.cut != 6;
        if (side_locks) {
            double reach = h.cut == 4 || h.cut == 7 ? 16 : h.volume == 1 ? 9 : 7;
            // Layered hair is shorter outside the arms; curls end higher, in ringlets.
            double end = h.cut == 3 ? bottom - 48 : h.cut == 2 ? bottom - 24 : bottom - 6;
            Outline side{{205, 162, true}, {213 + reach * 0.6, 168}};
            for (double y = 190; y < end - 10; y += 24) side.push_back({arm_out_x(y) + reach, y});
            if (h.cut == 1) {
                // A flick with body, not a spike: wide at its root, round at its tip.
                side.push_back({arm_out_x(end - 16) + reach + 3, end - 16});
                side.push_back({arm_out_x(end) + reach + 24, end + 2, true});
                side.push_back({arm_out_x(end) + reach + 8, end + 8});
            } else if (h.cut == 3) {
                side.push_back({arm_out_x(end - 20) + reach + 3, end - 20, true});
                side.push_back({arm_out_x(end - 18) + 2, end - 12, true});
                side.push_back({arm_out_x(end) + reach, end + 6, true});
            } else {
                side.push_back({arm_out_x(end) + 2, end, true});
            }
            for (double y = end - 24; y > 170; y -= 26) side.push_back({arm_out_x(y) - 0.5, y});
            if (h.volume == 2 || h.cut == 2) side = waved(side, h.cut == 2 ? 4 : 2);
            // Swept over to one side: the locks fall outside the left arm only.
            d += " " + (h.cut == 7 ? smooth(reflect(side)) : both(side));
        }
        if (h.cut == 2) d += " " + circle(mid, bottom, 8) + " " + circle(2 * kMid - mid, bottom, 8);
        if (h.cut == 6) {
            // Long hair gathered into one braid down the outside of the right arm.
            // Lobes lean left and right in turn, as plaits do.
            int k = 0;
            for (double y = 176; y < bottom - 4; y += 13, ++k) {
                double x = arm_out_x(y) + 9 + (k % 2 ? 1.5 : -1.5);
                d += " " + oval(x, y + 6, 7.5, 8.5);
            }
            d += " " + oval(arm_out_x(bottom) + 9, bottom + 8, 4, 7);
        }
        out.push_back(piece_v(d, c));
    }

    // The cap over the crown, ending in the fringe; short hair shows its cut
    // in the cap's own outline.
    Outline cap{{160, 42 - v * 0.6}, {185, 47 - v * 0.4}, {200 + v * 0.3, 66}, {204 + v * 0.3, 92, true}};
    Outline cap_l = reflect(cap);
    if (h.length == 0 && h.extra != 6) switch (h.cut) {
            case 1:  // tufts over the tops of the ears
                cap = {{160, 42 - v * 0.6}, {185, 47 - v * 0.4}, {201 + v * 0.3, 62},
                       {210, 80},           {217, 107, true},    {204, 98}};
                cap_l = reflect(cap);
                break;
            case 2:  // round and full
                cap = {{160, 38 - v * 0.6}, {189, 43 - v * 0.4}, {209 + v * 0.3, 62}, {212 + v * 0.3, 94, true}};
                cap_l = reflect(cap);
                break;
            case 3:  // swept up and over to the right
                cap = {{160, 42 - v * 0.6}, {192, 40}, {216, 50, true}, {210, 64}, {205 + v * 0.3, 92, true}};
                break;
            case 5:  // parted, a long lock down over the left ear
                cap_l = reflect({{160, 42 - v * 0.6},
                                 {185, 47 - v * 0.4},
                                 {201 + v * 0.3, 64},
                                 {207, 92},
                                 {209, 124},
                                 {203, 136, true},
                                 {199, 112}});
                break;
            case 4:  // close-cropped at the sides
                cap = {{160, 43 - v * 0.6}, {183, 48 - v * 0.4}, {196, 64}, {199, 90, true}};
                cap_l = reflect(cap);
                break;
            default: break;
        }
    Outline line_r = hairline(h.fringe);
    Outline all = cap;
    all.insert(all.end(), line_r.begin(), line_r.end());
    all.insert(all.end(), cap_l.begin(), cap_l.end() - 1);
    out.push_back(piece_v(smooth(all), c));

    if (h.extra == 5)
        out.push_back(piece_v(smooth({{139, 56, true},
                                      {141, 32, true},
                                      {150, 44, true},
                                      {156, 18, true},
                                      {164, 42, true},
                                      {172, 22, true},
                                      {178, 44, true},
                                      {185, 32, true},
                                      {183, 56, true}}),
                              c));

    // Strands and a shine, the same in every colour of the shape.
    out.push_back(shared(pack, "hair/" + std::to_string(look.shape), [&] {
        // Clumps of strands from the crown toward the fringe, each stopping
        // short of the hairline so that no line runs over the forehead.
        const double clumps[][4] = {
            {160, 48, 150, 60}, {168, 50, 178, 58}, {150, 52, 138, 62}, {176, 52, 190, 62}, {156, 50, 152, 60}};
        std::string strands;
        for (auto& k : clumps) {
            // Strands end over the forehead: past the hairline's ends there is
            // no hair below them (one ran on down over the ear to the arm).
            double x1 = std::clamp(k[0] + (k[2] - k[0]) * 2, 128.0, 192.0), y_end = hairline_top(h.fringe, x1) - 4;
            if (y_end <= k[1] + 6) continue;
            strands += Pen().M({k[0], k[1]}).Q({k[2], k[3]}, {x1, y_end}).str();
        }
        // A soft shadow the fringe casts on the forehead, just under its edge.
        Outline shade;
        for (const Knot& k : hairline(h.fringe))
            if (k.y < 96) shade.push_back({k.x, k.y + 3, k.corner});
        Items d;
        if (shade.size() > 1) d.push_back(line(smooth(shade, false), 4, rgb(0x3a1a10, 40)));
        if (!strands.empty()) d.push_back(line(strands, 1.1, rgb(0x000000, 60)));
        d.push_back(line("M140 58 Q158 47 178 56", 3.5, rgb(0xffffff, 85)));
        Items more{line("M146 62 Q160 54 172 60", 1.2, rgb(0xffffff, 70))};
        d.insert(d.end(), more.begin(), more.end());
        if (h.extra == 1 || h.extra == 3)
            d.push_back(flat(h.extra == 1 ? oval(193, 62, 3, 6) : oval(184, 64, 6, 2.5), rgb(0xe04a7a)));
        if (h.extra == 2) d.push_back(flat(oval(203, 80, 4, 4) + " " + oval(117, 80, 4, 4), rgb(0xe04a7a)));
        return d;
    }));
    for (DrawItem& it : hair_trim(look)) out.push_back(it);
    return out;
}

}  // namespace

std::vector<Library> hair_libraries() {
    return {{"hairs", 21, kHairShapes, [](int n) { return cycle(n, kHairShapes); },
             [](Pack& p, const Look& l, int) { return hair_art(p, l); }}};
}

}  // namespace gen::art
