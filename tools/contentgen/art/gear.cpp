// Held in the right hand (weapons), in the left hand behind it (shields) and
// worn on the back (wings, capes, packs), behind the figure.
#include "body.hpp"
#include "library.hpp"

namespace gen::art {

namespace {

using namespace body;

const Color kSteel = rgb(0xd8dce8), kWood = rgb(0x9a6a3a), kGoldC = rgb(0xf2c14e);
const std::vector<std::uint32_t> kGear = {0xd02a4a, 0x4a7ae0, 0x9a5ad0, 0x3aa08a,
                                          0xf2c14e, 0x2a2a38, 0xf29ac0, 0xf07a3a};

// Drawn upright with the grip at the hand as first placed, (223, 306).
Items weapon_core(const Look& look) {
    Color c = pick(kGear, look);
    const double x = 223;
    // The grip shows above and below the hand that closes round it.
    auto grip = [&](double top, double bottom, Color k) {
        auto bar = [&](double a, double b) { return "M" + num(x - 3.5) + " " + num(a) + "h7V" + num(b) + "h-7z"; };
        std::string d = top < 297 ? bar(top, std::min(bottom, 297.0)) : "";
        if (bottom > 319) d += (d.empty() ? "" : " ") + bar(std::max(top, 319.0), bottom);
        return piece(d.empty() ? bar(top, bottom) : d, k);
    };
    switch (look.shape) {
        case 0:
            return {grip(292, 322, c), piece("M218 292h10v-96l-5-14-5 14z", kSteel),
                    piece("M209 289h28v6h-28z", kGoldC)};                                            // sword
        case 1: return {grip(250, 330, kWood), path(star(x, 240, 14), kGoldC, kInk, kLineW)};        // wand
        case 2: return {grip(170, 340, kWood), path(circle(x, 164, 10), c, kInk, kLineW)};           // staff
        case 3: return {line("M232 200q-40 106 0 212", 5, kWood), line("M232 200v212", 1.4, kInk)};  // bow
        case 4: return {grip(180, 350, kWood), piece("M215 184l8-34 8 34z", kSteel)};                // spear
        case 5: return {grip(230, 330, kWood), piece("M226 234q26-6 26 20q0 16-26 10z", kSteel)};    // axe
        case 6:
            return {grip(252, 330, kWood), piece("M204 236q0-8 8-8h22q8 0 8 8v12q0 8-8 8h-22q-8 0-8-8z", c),
                    piece("M200 232h6v20h-6zM240 232h6v20h-6z", kSteel),
                    line("M214 232v20M232 232v20", 1.2, dark(c, 0.4))};  // hammer
        case 7:
            return {grip(298, 320, c), piece("M218.5 298h9l-4.5-40z", kSteel),
                    piece("M213 295h20v5h-20z", kGoldC)};  // dagger
        case 8:
            return {grip(190, 340, kSteel),
                    piece("M211 196h24v6h-24zM211 196l0-26 3 8 0 18zM235 196l0-26-3 8 0 18zM223 196l0-30 3 10-3 20z",
                          kGoldC)};                                                                           // trident
        case 9: return {grip(180, 340, kWood), piece("M226 184q-40-20-56 10q26-14 56 0z", kSteel)};           // scythe
        case 10: return {grip(294, 330, rgb(0x2a2a38)), piece("M217.5 294l4.5-124q10 42 5.5 124z", kSteel)};  // katana
        case 12:
            return {grip(240, 330, kWood), path(star(x, 230, 16, 8, 0.68), kSteel, kInk, kLineW),
                    path(circle(x, 230, 7), c, kInk, 1)};  // mace
        case 13:
            return {grip(300, 330, kWood), piece("M219 298q-7-56-5-72q9-16 18 0q2 16-5 72z", kWood),
                    line("M217 246l4 2M227 236l-4 3M222 262l3 1", 1.2, kInk)};  // club
        case 14:
            return {grip(296, 324, c), piece("M219 292h8l-4-120z", kSteel), piece(oval(x, 293, 10, 5), kGoldC),
                    line("M218 292q-8 6 0 14", 2, kGoldC)};  // rapier
        case 15:
            return {grip(296, 324, c), piece("M219.5 294h7l-3.5-78z", kSteel),
                    line("M216 296q-8-8-2-26M230 296q8-8 2-26", 6.5, kInk),
                    line("M216 296q-8-8-2-26M230 296q8-8 2-26", 4, kSteel)};  // sai
        case 16:
            return {grip(176, 340, kWood), path(circle(x, 160, 14), alpha(light(c, 0.5), 200), kInk, kLineW),
                    path(star(x - 3, 156, 6, 4, 0.35), rgb(0xffffff), kInk, 0.6)};  // orb staff
        case 17:
            return {grip(252, 330, light(c, 0.3)), path(heart(x, 240, 13), rgb(0xff6a9a), kInk, kLineW),
                    path(heart(x, 240, 6), rgb(0xffffff, 200))};  // heart wand
        case 18:
            return {grip(294, 322, kWood), piece("M223 300L194 246Q223 228 252 246Z", c),
                    line("M223 300L206 238M223 300V232M223 300L240 238", 1, dark(c, 0.4))};  // fan
        case 19:
            return {grip(296, 330, c), piece("M216 296l7-150 7 150z", kSteel), piece(oval(x, 298, 12, 5), c)};  // lance
        case 20:
            return {grip(292, 330, kWood), line("M223 292q14-14 24-10", 3.5, kInk),
                    path(star(252, 282, 12, 8, 0.65), kSteel, kInk, kLineW)};  // flail
        default:
            return {grip(294, 322, rgb(0x5a5a6a)),
                    piece("M218.5 294h9v-110q-4.5-5-9 0z", alpha(light(c, 0.4), 220))};  // light blade
    }
}

// Every weapon carries a gem of its colourway at the grip.
Items weapon_art(const Look& look) {
    Items v = weapon_core(look);
    // At 324 the gem sits on the part of the grip just below the hand. The bow has nothing there,
    // so its gem goes on the string, level with the hand.
    if (look.shape != 3) v.push_back(path(circle(223, 324, 3), pick(kGear, look, 5), kInk, 0.8));
    else v.push_back(path(circle(232, 306, 4), pick(kGear, look, 5), kInk, 0.8));
    // The move comes after the gem is added, so gem and weapon shift together from the hand's
    // first position.
    return moved(v, kHandMove);
}

Items shield_face(const Look& look) {
    Color c = pick(kGear, look, 3);
    const double x = 96, y = 262;
    switch (look.shape) {
        case 0: return {piece(circle(x, y, 26), c), path(circle(x, y, 7), kGoldC, kInk, 1)};
        case 1:
            return {piece("M70 236h52q2 40-26 60q-28-20-26-60z", c), line("M96 240v52M74 252h44", 3, light(c, 0.6))};
        case 2: return {piece("M72 226h48v76h-48z", c), path("M80 234h32v60h-32z", rgb(0, 0), kGoldC, 2)};
        case 3: return {piece(circle(x, y, 25), c), path(star(x, y, 16), kGoldC, kInk, 1)};
        case 4: return {piece(heart(x, y, 26), c), path(heart(x, y, 12), light(c, 0.6), kInk, 1)};
        default:
            return {piece("M70 240q13-10 26 0q13-10 26 0v24q0 24-26 36q-26-12-26-36z", c),
                    path(circle(x, 262, 6), rgb(0xffffff), kInk, 1)};
    }
}

// A shield hangs behind the left hand, which closes over the grip across
// its lower half: the fist shows in front of it, the grip's ends beside it.
Items shield_art(const Look& look) {
    const Point hand{2 * kMid - kHand.x, kHand.y};  // the left hand as drawn
    Items v = moved(shield_face(look), {hand.x - 96, hand.y - 12 - 262});
    v.push_back(piece("M" + num(hand.x - 13) + " " + num(hand.y - 9) + "h26v8h-26z", rgb(0x6a4a2a)));
    v.push_back(line("M" + num(hand.x - 11) + " " + num(hand.y - 5) + "h22", 1, rgb(0xc89a6a)));
    return v;
}

// A strap seen over the top of a shoulder (side 1 the right), the rest of it
// behind the figure: a band just above the shoulder's line, put where the
// pose puts the shoulder (back pieces themselves stay still).
std::string strap_over(int side) {
    const Knot line[] = {{172, 148}, {184, 151}, {197, 157}, {205, 165}};
    Outline band;
    for (const Knot& k : line) band.push_back({k.x, k.y - 5.5});
    for (int i = 3; i >= 0; --i) band.push_back({line[i].x - 2, line[i].y + 4});
    band.front().corner = band[3].corner = band[4].corner = band.back().corner = true;
    for (Knot& k : band) {
        Point p = pose::at({side > 0 ? k.x : 2 * kMid - k.x, k.y});
        k.x = p.x, k.y = p.y;
    }
    return smooth(band);
}

// Back pieces are slots: each its own thing, behind the figure.
Items back_art(int k) {
    Color c = rgb(0xffffff);
    switch ((k - 1) % 8) {
        case 0:
            return {piece(both({{176, 176},
                                {214, 130},
                                {262, 116},
                                {258, 150},
                                {244, 186},
                                {256, 196},
                                {228, 226},
                                {236, 236},
                                {196, 236}}),
                          c)};  // angel wings
        case 1:
            return {piece(both({{172, 190}, {226, 130}, {258, 148}, {240, 200}, {252, 246}, {224, 268}, {180, 232}}),
                          rgb(0xf07a3a)),
                    path(circle(236, 160, 8) + " " + circle(84, 160, 8), rgb(0x2a2a38, 200))};  // butterfly wings
        case 2:
            return {path(both({{174, 180}, {218, 120}, {246, 132}, {232, 188}, {246, 230}, {222, 250}, {180, 220}}),
                         rgb(0xbfe4ff, 140), kInk, 1)};  // fairy wings
        case 3:
            return {piece(both({{178, 176},
                                {226, 134},
                                {266, 150},
                                {252, 172},
                                {244, 192},
                                {228, 186},
                                {220, 210},
                                {204, 200},
                                {186, 224}}),
                          rgb(0x3a2a4a))};  // bat wings
        case 4:
            return {piece(mirrored({{160, 146}, {200, 154, true}, {232, 430}, {212, 440}, {190, 434}, {160, 442}}),
                          rgb(0xb0203a))};  // cape
        case 5: {                           // backpack: its top and handle above the shoulders, a strap over each
            Color c = rgb(0x4a7ae0), strap = rgb(0x2a3a6a);
            // Wider than the waist, so that it shows between the arms and the
            // body, with a side pocket each side.
            return {piece("M120 140q0-14 16-14h48q16 0 16 14v100q0 10-10 10h-60q-10 0-10-10z", c),
                    piece("M110 200q0-6 8-6h6v44h-6q-8 0-8-6zM210 200q0-6-8-6h-6v44h6q8 0 8-6z", dark(c, 0.2)),
                    line("M148 127q12-14 24 0", 3.5, strap), piece(strap_over(1) + " " + strap_over(-1), strap),
                    line("M120 170h80", 2, dark(c, 0.35))};
        }
        case 6: {  // quiver: a leather tube on a strap, arrows with fletching
            std::string fletch = "M196 112l-8-16 6 2 2-6 4 16zM208 108l-2-18 5 4 4-4-2 18zM220 108l4-18 3 6 5-2-6 16z";
            return {piece(strap_over(1), rgb(0x6a4a2a)),
                    line("M204 150l-50 100", 3, rgb(0x6a4a2a)),
                    line("M200 118l-4-18M210 114v-20M220 116l4-18", 1.6, rgb(0x6a4a3a)),
                    piece(fletch, rgb(0xd02a4a)),
                    piece("M196 118l28-6 26 128q-10 8-24 4z", rgb(0x9a6a3a)),
                    line("M200 132l28-6M222 214l24-6", 2.5, rgb(0x6a4a2a)),
                    line("M206 140l20 96", 1, rgb(0xc89a6a))};
        }
        default:  // jet pack: tanks over the shoulders, fins past the arms
            return {piece("M122 128q0-8 12-8t12 8v90h-24zM174 128q0-8 12-8t12 8v90h-24z", rgb(0xb8bcc8)),
                    piece("M124 196l-44 16v12l44-8zM196 196l44 16v12l-44-8z", rgb(0xf07a3a))};
    }
}

}  // namespace

std::vector<Library> gear_libraries() {
    return {
        {"backs", 0, 8, [](int n) { return cycle(n, 8); },
         [](Pack&, const Look& l, int) {
             Items v = back_art(l.shape + 1);
             // A second one of a kind in a new colour.
             if (l.tone > 0 && !v.empty()) v[0] = piece(v[0].path_data, pick(kGear, l));
             // Back pieces are large and mostly hidden: flat paint draws them
             // at a fraction of a shaded fill's cost.
             for (auto& it : v)
                 if (it.paint.gradient) it.paint.fill = it.paint.gradient->stops[1].color, it.paint.gradient.reset();
             return v;
         },
         [](const Look&) { return pose::Hold::Still; }},
        {"weapons", 70, 21, [](int n) { return cycle(n, 21); }, [](Pack&, const Look& l, int) { return weapon_art(l); },
         [](const Look&) { return pose::Hold::RightHand; }},
        {"shields", 2, 6, [](int n) { return cycle(n, 6); }, [](Pack&, const Look& l, int) { return shield_art(l); },
         [](const Look&) { return pose::Hold::LeftHand; }},
    };
}

}  // namespace gen::art
