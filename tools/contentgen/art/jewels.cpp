// Things worn on the body: necklaces at the neck, earrings from the lobes,
// bracelets at the wrists, belts at the waist and bags from the shoulder.
#include <functional>

#include "body.hpp"
#include "library.hpp"

namespace gen::art {

namespace {

using namespace body;

// Necklaces, earrings and bracelets share this list, and the salts 0, 1 and 2 they give to pick
// set their colours apart: item 1 gets entry 0 as a necklace, 1 as an earring and 2 as a bracelet.
// The index is taken modulo the list's length, so adding or removing an entry recolours existing
// items too.
const std::vector<std::uint32_t> kMetal = {0xf2c14e, 0xd8d8e0, 0xe8a0b0, 0xd02a4a, 0x4a7ae0,
                                           0x3aa08a, 0x9a5ad0, 0xffffff, 0x2a2a38};

// Returns path text only; the caller chooses the paint. r is a nominal size, not a bound: at r = 5
// the star's points reach 6.5 and the oval is 7 wide and 12 tall, before the Pen snaps them. A
// kind outside 0 to 3 gives the oval.
std::string pendant(int kind, double x, double y, double r) {
    switch (kind) {
        case 0: return circle(x, y, r);
        case 1: return heart(x, y, r);
        case 2: return star(x, y, r * 1.3);
        case 3:
            // A diamond from its top corner, each l step relative to the last point: right and
            // down, left and down, left and up, then z closes it.
            return "M" + num(x) + " " + num(y - r * 1.3) + "l" + num(r) + " " + num(r * 1.3) + "l" + num(-r) + " " +
                   num(r * 1.3) + "l" + num(-r) + " " + num(-r * 1.3) + "z";
        default: return oval(x, y, r * 0.7, r * 1.2);
    }
}

Items necklace_art(const Look& look) {
    Color c = pick(kMetal, look);
    Color chain = look.tone % 2 ? rgb(0xd8d8e0) : rgb(0xe0b040);
    int s = look.shape;
    // Chain length and what hangs on it.
    double drop = s < 5 ? 168 : 182;
    // A quadratic curve reaches half as deep as its control point, so the depth is doubled: for
    // drop 168 the control lies 36 below y 150 and the chain bottoms out at 168.
    std::string chain_d = "M146 150q14 " + num((drop - 150) * 2) + " 28 0";
    switch (s) {
        case 0:
        case 1:
        case 2:
        case 3:
        // The shape number doubles as the pendant kind, so reordering the cases in pendant changes
        // these five necklaces.
        case 4: return {line(chain_d, 1.4, chain), path(pendant(s, 160, drop + 4, 5), c, kInk, 1)};
        case 5: {  // pearls
            std::string d;
            for (int i = 0; i <= 8; ++i) {
                // 4t(1 - t) is 0 at both ends and 1 in the middle, the same parabola as chain_d,
                // so the pearls run from y 150 down to 182 at i = 4 and back up.
                double t = i / 8.0, x = 146 + 28 * t, y = 150 + (drop - 150) * 4 * t * (1 - t) * 1.0;
                d += circle(x, y, 2.2) + " ";
            }
            return {path(d, light(c, 0.6), kInk, 0.6)};
        }
        case 6:
            return {path("M149 142h22v6h-22z", c, kInk, 1), path(pendant(1, 160, 154, 3), rgb(0xf2c14e), kInk, 0.8)};
        case 7:
            return {line(chain_d, 1.4, chain), line("M150 150q10 50 20 0", 1.4, chain),
                    path(pendant(4, 160, 194, 4), c, kInk, 1)};
        case 8: return {path("M142 150q18 30 36 0l4 4q-22 38-44 0z", c, kInk, 1)};  // collar
        case 10:
            // Each M starts another chain within the one path. Half of the control depths 28, 48
            // and 70 puts their lowest points at y 164, 174 and 185, and the pendant hangs on the
            // longest.
            return {line("M148 150q12 28 24 0M146 150q14 48 28 0M144 150q16 70 32 0", 1.3, chain),
                    path(pendant(0, 160, 188, 3.5), c, kInk, 0.8)};  // three layered chains
        case 11: {                                                   // a bib of beads in two rows
            std::string d;
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i <= 8; ++i) {
                    // The second row starts 7 lower and sags 24 instead of 16, so the gap between
                    // the rows widens from 7 at the ends to 15 in the middle.
                    double t = i / 8.0, x = 144 + 32 * t, y = 152 + row * 7 + (16 + row * 8) * 4 * t * (1 - t);
                    d += circle(x, y, 2.8 - row * 0.3) + " ";
                }
            return {path(d, c, kInk, 0.7), path(pendant(3, 160, 186, 4), light(c, 0.5), kInk, 0.8)};
        }
        case 12:
            // The second oval's fill has zero alpha, so just its pale outline shows, as a rim on
            // the first.
            return {line(chain_d, 1.4, chain), path(oval(160, 176, 6, 8), c, kInk, 1.2),
                    path(oval(160, 176, 3.5, 5), rgb(0, 0), light(c, 0.6), 1.2)};  // a locket
        case 13:
            return {line(chain_d, 1.4, chain), path(circle(160, 172, 3.5), c, kInk, 0.8),
                    line("M160 175l-4 15M160 175v16M160 175l4 15", 1.6, c)};  // a tassel
        case 14:
            return {line(chain_d, 1.4, chain), path(star(160, 176, 8, 5, 0.62), light(c, 0.3), kInk, 1),
                    path(circle(160, 176, 2.6), rgb(0xf2c14e), kInk, 0.6)};  // a flower
        case 15:
            return {line(chain_d, 1.4, chain),
                    path("M164 168q-12 2-11 12t11 10q-7-4-7-11t7-11z", rgb(0xf2d060), kInk, 1),
                    path(star(166, 182, 3), rgb(0xf2d060), kInk, 0.6)};  // moon and star
        case 16: {                                                       // a strand of beads in two colours
            // A path takes one fill, so the beads are sorted into two: the 7 even ones go to a,
            // the 6 odd ones to b.
            std::string a, b;
            for (int i = 0; i <= 12; ++i) {
                double t = i / 12.0, x = 144 + 32 * t, y = 150 + 30 * 4 * t * (1 - t);
                (i % 2 ? b : a) += circle(x, y, 2.4) + " ";
            }
            return {path(a, c, kInk, 0.6), path(b, rgb(0xffffff), kInk, 0.6)};
        }
        case 17:
            return {line("M146 150q14 20 28 0", 1.6, chain),
                    path("M160 166q-12-8-12 0t12 0q12 8 12 0t-12 0z", c, kInk, 1),
                    path(circle(160, 166, 2.2), light(c, 0.4), kInk, 0.6)};  // a bow on a short chain
        // Shape 9 has no case above and lands here, so this is one of the 18 drawings the necklace
        // row counts.
        default:
            return {line(chain_d, 1.4, chain), path("M154 172h12l-6 12z", c, kInk, 1),
                    path(circle(160, 171, 3), rgb(0xffffff), kInk, 0.6)};
    }
}

// The pack keeps these drawings by key, so n has to be part of it: without it, later items would
// show the first one's shape and colour.
Items earring_art(Pack& pack, const Look& look, int n) {
    Color c = pick(kMetal, look, 1);
    int shape = look.shape;
    // Each earring hangs from its lobe.
    return pair(pack, "ears/" + std::to_string(n), [c, shape](int side) {
        // side is 1 or -1, so one formula serves both ears. An offset that isn't symmetric, as in
        // the stud, has to be multiplied by side as well.
        double x = kMid + side * (kEarX + 1 - kMid), y = kLobeY + 1;
        std::string d;
        switch (shape) {
            // Sized to be seen at phone size: a cluster stud, not a speck.
            case 0:
                d = circle(x, y + 2, 3.4) + " " + circle(x - side * 3.5, y + 7, 1.8) + " " +
                    circle(x + side * 1.5, y + 8, 1.5);
                break;                                                                  // stud
            case 1: d = circle(x, y + 8, 7.5) + " " + circle(x, y + 8, 5.3); break;     // hoop
            case 2: d = "M" + num(x) + " " + num(y) + "l5.5 12-5.5 10-5.5-10z"; break;  // drop
            case 3: d = star(x, y + 9, 7); break;
            case 4: d = heart(x, y + 8, 6.5); break;
            default: d = oval(x, y + 11, 3.4, 5.5) + " " + circle(x, y + 2, 2); break;  // pearl drop
        }
        Items v{path(d, c, kInk, 0.8)};
        // Shapes from 2 up hang from a short wire, put first in the list so that the earring is
        // painted over it. Its top, y 111, is written out rather than taken from kLobeY, so the
        // two have to move together.
        if (shape >= 2) v.insert(v.begin(), line("M" + num(x) + " 111v3", 1.2, kInk));
        return v;
    });
}

Items bracelet_art(Pack& pack, const Look& look, int n) {
    Color c = pick(kMetal, look, 2);
    int shape = look.shape;
    return pair(pack, "bracelet/" + std::to_string(n), [c, shape](int side) {
        const double y = 275;
        // Positions below are given for side 1; side -1 reflects them about the axis, so 231.5
        // becomes 88.5.
        auto x_of = [side](double x) { return kMid + side * (x - kMid); };
        // The edges are read from the arm at the band's top and bottom and widened by 2 on both
        // sides. All four knots are corners, so smooth joins them with straight lines.
        auto band = [&](double h) {
            Outline o{{arm_out_x(y) + 2, y, true},
                      {arm_out_x(y + h) + 2, y + h, true},
                      {arm_in_x(y + h) - 2, y + h, true},
                      {arm_in_x(y) - 2, y, true}};
            return side > 0 ? smooth(o) : smooth(reflect(o));
        };
        switch (shape) {
            case 0: return Items{piece(band(4), c)};
            case 1: return Items{piece(band(8), c), flat(circle(x_of(231.5), 279, 1.6), rgb(0xffffff))};
            case 2: {  // beads
                std::string d;
                for (int i = 0; i < 4; ++i) d += circle(x_of(226.5 + i * 3.4), 276 + i * 0.9, 1.9) + " ";
                return Items{path(d, c, kInk, 0.6)};
            }
            default: return Items{piece(band(5), c), path(heart(x_of(238), 284, 2.6), c, kInk, 0.6)};
        }
    });
}

Items belt_art(const Look& look) {
    static const std::vector<std::uint32_t> k = {0x5a3a2a, 0x2a2a38, 0xd02a4a, 0xf2e0b0, 0x9a5ad0};
    Color c = pick(k, look);
    double y = 226, h = look.shape == 2 ? 12 : 7;
    // The axis knots aren't corners, but their neighbours on either side lie at the same y, so the
    // strap's edges still come out level.
    std::string strap = mirrored(
        {{160, y}, {trunk_x(y) + 2.5, y, true}, {trunk_x(y + h) + 2.5, y + h, true}, {160, y + h}});
    switch (look.shape) {
        case 0: return {piece(strap, c), path("M154 225h12v10h-12zM157 228h6v4h-6z", rgb(0xf2c14e), kInk, 1)};
        case 1: return {banded(strap, c, light(c, 0.6), 10, true), path(circle(160, 230, 4.5), rgb(0xd8d8e0), kInk, 1)};
        case 2:
            return {piece(strap, c),
                    path("M160 232l-10-7v14zm0 0l10-7v14z", light(c, 0.3), kInk, 1)};  // sash with a bow
        default: {                                                                     // chain belt
            std::string d;
            // Nine links, 6 wide and 6 apart, meet end to end. The squared term lowers the outer
            // ones: 24 from the axis gives 576 / 400, about 1.4 below the middle.
            for (double x = 136; x <= 184; x += 6) d += oval(x, y + 3 + (x - 160) * (x - 160) / 400, 3, 2) + " ";
            return {line(d, 1.6, c)};
        }
    }
}

Items bag_art(const Look& look) {
    static const std::vector<std::uint32_t> k = {0xd02a4a, 0x2a2a38, 0xf29ac0, 0xc88a4a, 0x4a7ae0};
    Color c = pick(k, look);
    Color strap = dark(c, 0.4);
    // From the left shoulder to the right hip, or held in the left hand.
    switch (look.shape) {
        case 0:
            // The strap comes first so that the bag, painted over it, covers its lower end.
            return {line("M124 156L190 266", 2.4, strap), piece("M182 258h30q2 26-2 30h-26q-4-4-2-30z", c),
                    line("M182 266h30", 1, kInk)};
        case 1: return {line("M86 300q12-26 24 0", 2.4, strap), piece("M80 302h36l-4 26h-28z", c)};  // handbag
        case 2:
            return {line("M124 156L192 262", 1.4, rgb(0xe0b040)), piece("M184 260q12-8 24 0v18q-12 6-24 0z", c),
                    flat(circle(196, 268, 2), rgb(0xe0b040))};
        case 3:
            return {line("M95 296q4 20 10 40M101 296q4 20 6 40", 2, strap), piece("M80 334h40l6 40h-52z", c),
                    flat("M86 346h28v4h-28z", light(c, 0.5))};                                // tote
        default: return {line("M92 298q6-16 12 0", 2, strap), piece(heart(98, 312, 12), c)};  // heart purse
    }
}

}  // namespace

// Each row gives its shape count twice, in the row and in its cycle call, and both have to match
// the draw function's cases: with 18 necklaces, item 19 is shape 0 again in tone 1. Only the bags
// set hold, and it names shapes 0 and 2, the ones bag_art gives a shoulder strap, so renumbering
// the bags means changing it too.
std::vector<Library> jewel_libraries() {
    return {
        {"belt", 50, 4, [](int n) { return cycle(n, 4); }, [](Pack&, const Look& l, int) { return belt_art(l); }},
        {"bracelet", 56, 4, [](int n) { return cycle(n, 4); },
         [](Pack& p, const Look& l, int n) { return bracelet_art(p, l, n); }},
        {"necklace", 58, 18, [](int n) { return cycle(n, 18); },
         [](Pack&, const Look& l, int) { return necklace_art(l); }},
        {"ears", 60, 6, [](int n) { return cycle(n, 6); },
         [](Pack& p, const Look& l, int n) { return earring_art(p, l, n); }},
        {"bags", 68, 5, [](int n) { return cycle(n, 5); }, [](Pack&, const Look& l, int) { return bag_art(l); },
         [](const Look& l) { return l.shape == 0 || l.shape == 2 ? pose::Hold::Bend : pose::Hold::LeftHand; }},
    };
}

}  // namespace gen::art
