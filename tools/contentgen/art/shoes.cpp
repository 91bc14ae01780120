// Shoes by kind, each kind in its own tab: heels, tennis shoes and boots,
// six shapes each. They cover the feet and the ends of the legwear.
#include <algorithm>

#include "avatar/catalogue.hpp"
#include "cloth.hpp"

namespace gen::art {

namespace {

using namespace body;

constexpr int kPerKind = 6;

// Which kind an item is comes from the tab that holds it.
Look shoe_look(int n) {
    const avatar::FamilyRow* fam = nullptr;
    for (auto& f : avatar::families())
        if (f.target == "shoes") fam = &f;
    const std::string& panel = fam->panel_of(n);
    int kind = 0;
    for (std::size_t i = 0; i < fam->panels.size(); ++i)
        if (fam->panels[i].panel == panel) kind = static_cast<int>(i);
    int k = 0;
    for (int m = 1; m < n; ++m)
        if (fam->panel_of(m) == panel) ++k;
    return {kind * kPerKind + k % kPerKind, k / kPerKind};
}

// No white: a pale shoe on pale skin over the white button face vanishes.
const std::vector<std::uint32_t> kShoes = {0xd02a4a, 0x2a2a30, 0xf29ac0, 0x4a7ae0, 0xc8b48a,
                                           0x8a5a3a, 0x9a5ad0, 0xf2c14e, 0x3aa08a};

// A low shoe round the right foot, turned a little outward: the toe points out.
Outline foot(double w, double lift = 0) {
    return {
        {178 + w * 0.3, 436 - lift}, {186 + w, 445}, {191 + w, 453}, {194 + w, 460.5}, {190 + w * 0.5, 466 + w * 0.4},
        {176, 467 + w * 0.4},        {164 - w, 464}, {162 - w, 455}, {163 - w, 445},   {167 - w * 0.3, 436 - lift}};
}

// Two colourways in three of a shape wear a trim of its own in a
// contrasting colour, so that two pairs of one cut in near colours still
// tell themselves apart at a glance.
Items shoe_trim(const Look& look, Color c) {
    int kind = look.shape / kPerKind, s = look.shape % kPerKind, v = (look.tone + 2 * s + s / 3) % 3;
    if (v == 0) return {};
    bool pale = (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) > 150;
    Color t = v == 1 ? (pale ? rgb(0x2a2a30) : rgb(0xfff4e0))
                     : rgb(kShoes[(look.shape + look.tone + 3) % kShoes.size()]);
    if (kind == 0) {
        if (v == 1) {  // a bow on the toe
            Pen bow;
            bow.M({184, 456}).C({178, 450}, {176, 460}, {184, 456}).C({190, 450}, {192, 460}, {184, 456}).Z();
            return {path(bow.str() + " " +
                             Pen()
                                 .M({136, 456})
                                 .C({142, 450}, {144, 460}, {136, 456})
                                 .C({130, 450}, {128, 460}, {136, 456})
                                 .Z()
                                 .str(),
                         t, kInk, 1)};
        }
        // a contrasting toe cap
        return {path(both({{183, 452, true}, {191, 455}, {194.5, 461}, {191.5, 466}, {184, 467, true}, {186, 459}}), t,
                     kInk, 1)};
    }
    if (kind == 1) {
        if (v == 1)
            return {path(both({{162, 459, true}, {194, 458, true}, {195, 462, true}, {162, 463, true}}), t, kInk,
                         0.8)};  // a sole stripe
        return {path(both({{182, 449, true}, {190, 452}, {195, 459}, {192, 462, true}, {182, 461}}), t, kInk,
                     1)};  // toe cap
    }
    static const double tops[] = {414, 356, 384, 372, 380, 318};
    double y = tops[s];
    if (v == 1) {  // a buckled strap across the shaft
        double sy = std::min(y + 24, 430.0);
        return {path(both({{leg_in(sy) - 2.5, sy, true},
                           {leg_out(sy) + 2.5, sy, true},
                           {leg_out(sy + 5) + 2.5, sy + 5, true},
                           {leg_in(sy + 5) - 2.5, sy + 5, true}}),
                     t, kInk, 1),
                path(both({{leg_out(sy) - 6, sy - 1, true},
                           {leg_out(sy) - 1, sy - 1, true},
                           {leg_out(sy) - 1, sy + 6, true},
                           {leg_out(sy) - 6, sy + 6, true}}),
                     rgb(0xf2c14e), kInk, 0.8)};
    }
    // a turned-down cuff at the top
    return {path(both({{leg_in(y) - 3.5, y - 1, true},
                       {leg_out(y) + 3.5, y - 1, true},
                       {leg_out(y + 9) + 3.5, y + 9, true},
                       {leg_in(y + 9) - 3.5, y + 9, true}}),
                 t, kInk, 1.2)};
}

Items shoe_art(Pack& pack, const Look& look) {
    Color c = pick(kShoes, look, look.shape / kPerKind);
    int kind = look.shape / kPerKind, s = look.shape % kPerKind;
    Items v;
    std::string key = "shoe/" + std::to_string(look.shape);
    if (kind == 0) {  // heels, turned a little outward: the toe points out, the heel sits behind on the inside
        // The upper: a topline dipping toward the toe, so the instep shows above it.
        Outline cap{{184, 445},   {188.5, 449}, {192, 455}, {194.5, 461},         {191.5, 466}, {181, 467.5},
                    {170, 466.5}, {163.5, 463}, {162, 455}, {164.5, 444.5, true}, {174.5, 448}};
        if (s == 4)
            v.push_back(piece(both({{163, 454, true},
                                    {177, 464},
                                    {193, 463, true},
                                    {192.5, 468, true},
                                    {173, 471.5},
                                    {169, 477, true},
                                    {164, 477, true}}),
                              dark(c, 0.3)));
        else if (s == 3)
            v.push_back(piece(both({{162, 461, true}, {195, 459.5, true}, {194, 471, true}, {163, 472.5, true}}),
                              dark(c, 0.4)));
        else {
            // A heel under the back of the foot (a low block under the strapped
            // shoe, else tapered), and a sole under the toe seen from its outer side.
            if (s == 2)
                v.push_back(piece(both({{162.5, 457, true}, {174, 461, true}, {173, 473, true}, {163.5, 473, true}}),
                                  dark(c, 0.4)));
            else
                v.push_back(
                    piece(both({{163.5, 458, true}, {172.5, 462.5, true}, {169.5, 477, true}, {166.5, 477, true}}),
                          dark(c, 0.4)));
            v.push_back(piece(both({{172, 465, true},
                                    {184, 465},
                                    {195.5, 460.5, true},
                                    {193.5, 467},
                                    {183, 470.5},
                                    {173, 469.5, true}}),
                              dark(c, 0.45)));
        }
        if (s == 1) {  // a sandal: crossed straps over a footbed thick enough to read
            std::string straps = both({{164, 446}, {191, 455}}) + " " + both({{164, 458}, {190, 450}});
            v.push_back(line(straps, 3.6, kInk));
            v.push_back(line(straps, 2.2, c));
            v.push_back(piece(both({{162.5, 459, true},
                                    {178, 463},
                                    {195, 458.5, true},
                                    {196.5, 464},
                                    {192.5, 469.5},
                                    {178, 471},
                                    {166, 469.5},
                                    {162, 465}}),
                              c));
        } else if (s == 5) {  // open over the instep, held by the ankle strap: only the toe is covered
            Outline toe{{181, 447.5}, {188.5, 449}, {192, 455},   {194.5, 461}, {191.5, 466},
                        {181, 467.5}, {172, 466.5}, {169.5, 460}, {173.5, 451}};
            v.push_back(piece(smooth(toe) + " " + smooth(reflect(toe)), c));
        } else if (s == 3) {  // an ankle bootie over a platform: the shaft hides the ankle
            v.push_back(piece(cloth::leg_cover(424, 2.2, true, true), c));
        } else if (s == 2) {  // a strapped shoe with a round toe
            Outline round{{184, 446},   {190, 450},   {194, 456}, {195, 462},           {191, 467},  {181, 468},
                          {170, 466.5}, {163.5, 463}, {162, 455}, {164.5, 444.5, true}, {174.5, 448}};
            v.push_back(piece(smooth(round) + " " + smooth(reflect(round)), c));
        } else {
            v.push_back(piece(smooth(cap) + " " + smooth(reflect(cap)), c));
        }
        v.push_back(shared(pack, key, [s] {
            Items d;
            // Straps wrap the ankle: no wider than the leg where they sit.
            auto strap = [](double y, double sag) {
                return both({{leg_in(y) + 0.5, y, true}, {leg_out(y) - 0.5, y + sag * 0.3, true}});
            };
            if (s == 2) d.push_back(line(strap(443, 1), 2.4, kInk));
            if (s == 5) d.push_back(line(strap(430, 1), 2.4, kInk));
            if (s == 4) {  // ribbons laced up the ankle
                std::string lace;
                for (double y = 438; y > 404; y -= 9)
                    lace += both({{leg_in(y) + 0.5, y, true}, {leg_out(y - 6) - 0.5, y - 6, true}}) + " " +
                            both({{leg_out(y) - 0.5, y, true}, {leg_in(y - 6) + 0.5, y - 6, true}}) + " ";
                d.push_back(line(lace, 1.8, kInk));
            }
            if (s == 1)
                d.push_back(
                    line("M164 462q14 4 30-2M156 462q-14 4-30-2", 1.4, rgb(0xffffff, 110)));  // the footbed's edge
            else
                d.push_back(
                    line("M166 463q12 4 25-1M154 463q-12 4-25-1", 1, rgb(0x000000, 60)));  // the welt over the sole
            d.push_back(flat(oval(186, 455, 3.2, 1.6) + " " + oval(134, 455, 3.2, 1.6), rgb(0xffffff, 120)));
            return d;
        }));
    } else if (kind == 1) {  // tennis shoes: rounder, with a white sole
        double top = s == 1 ? 408 : 432;
        // The slip-on (3) is cut low, showing the ankle.
        std::string d = s == 1 ? cloth::leg_cover(top, 3, true, true) : both(foot(3, s == 3 ? -5 : 4));
        v.push_back(piece(d, c));
        v.push_back(shared(pack, key, [s] {
            // A rubber sole with a toe cap, thicker at the toe that points out.
            Items d{path(both({{161, 462, true}, {193, 460, true}, {198, 462.5}, {194, 469.5}, {170, 471}, {161, 467}}),
                         rgb(0xf6f6f6), kInk, 1.2),
                    line("M186 462q6-1 10 0M134 462q-6-1-10 0", 1, rgb(0x000000, 70))};
            Color ink = rgb(0x000000, 110);
            if (s == 0 || s == 1 || s == 5)
                d.push_back(line("M169 440h10M168 446h12M169 452h10M151 440h-10M152 446h-12M151 452h-10", 1.2,
                                 rgb(0xffffff, 230)));
            if (s == 3) d.push_back(line("M186 452q-10-2-20 6M134 452q10-2 20 6", 2.5, rgb(0xffffff, 220)));
            if (s == 4)
                d.push_back(path("M165 442h22v5h-22zM165 450h23v5h-23zM155 442h-22v5h22zM155 450h-23v5h23z",
                                 rgb(0xffffff, 200), ink, 0.8));
            if (s == 5)
                d.push_back(path(both({{164, 456}, {189, 456}, {187, 462}, {165, 462}}), rgb(0xffffff), kInk, 1));
            if (s == 2) d.push_back(line("M166 448l18 8M154 448l-18 8", 1.2, ink));
            if (s == 1) d.push_back(flat(circle(186, 420, 3.5) + " " + circle(134, 420, 3.5), rgb(0xffffff, 220)));
            return d;
        }));
    } else {  // boots: a shaft up the leg
        static const double tops[] = {414, 356, 384, 372, 380, 318};
        double top = tops[s];
        v.push_back(piece(cloth::leg_cover(top, s == 4 ? 4 : 2.5, true, true), c));
        v.push_back(shared(pack, key, [s, top] {
            Color ink = rgb(0x000000, 90);
            Items d{path(both({{162, 461, true}, {194, 461, true}, {198, 463}, {194, 470}, {168, 471}, {162, 466}}),
                         rgb(0x3a2a20), kInk, 1)};
            if (s == 2) {
                std::string l;
                for (double y = top + 8; y < 440; y += 9) l += "M166 " + num(y) + "h12M154 " + num(y) + "h-12";
                d.push_back(line(l, 1.2, rgb(0xffffff, 200)));
            }
            if (s == 3)
                d.push_back(path(
                    both({{leg_out(top) + 3, top - 4, true}, {172, top + 12, true}, {leg_in(top) - 3, top - 4, true}}),
                    rgb(0x000000, 0), ink, 1.4));
            if (s == 4)
                d.push_back(
                    flat(oval(180, top + 30, 2.5, 12) + " " + oval(140, top + 30, 2.5, 12), rgb(0xffffff, 120)));
            if (s == 0)
                d.push_back(piece(both({{179, 462, true}, {185, 462, true}, {184, 474, true}, {180, 474, true}}),
                                  rgb(0x3a2a20)));
            if (s == 1 || s == 5)
                d.push_back(line("M" + num(leg_in(top + 6) - 2) + " " + num(top + 6) + "H" + num(leg_out(top + 6) + 2) +
                                     "M" + num(320 - leg_in(top + 6) + 2) + " " + num(top + 6) + "H" +
                                     num(320 - leg_out(top + 6) - 2),
                                 2, ink));
            return d;
        }));
    }
    for (DrawItem& it : shoe_trim(look, c)) v.push_back(it);
    return v;
}

}  // namespace

std::vector<Library> shoe_libraries() {
    return {{"shoes", 37, 3 * kPerKind, shoe_look, [](Pack& p, const Look& l, int) { return shoe_art(p, l); }}};
}

}  // namespace gen::art
