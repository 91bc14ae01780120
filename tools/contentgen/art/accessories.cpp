// The further accessories: real objects, each anchored where it is worn or
// held: in the hair, on the head, at the neck, in a hand, at the feet.
#include <cmath>

#include "body.hpp"
#include "library.hpp"

namespace gen::art {

namespace {

using namespace body;

// The drawings below and the recolouring table in accessory_libraries() share these, so changing
// one alters both the plain objects and their recoloured repeats. White, brown and dark are not in
// that table.
const Color kPink = rgb(0xf29ac0), kRed = rgb(0xd02a4a), kGold = rgb(0xf2c14e), kWhite = rgb(0xffffff),
            kBlue = rgb(0x4a7ae0), kGreen = rgb(0x5ab88a), kBrown = rgb(0x9a6a3a), kDark = rgb(0x2a2a38),
            kPurple = rgb(0x9a5ad0), kOrange = rgb(0xf07a3a);

// Each loop is one cubic that leaves the knot at (x, y) and returns to it. A curve stops short of
// its control points, so a loop reaches about 0.9 s sideways: the hair bow, with s = 12, is about
// 22 units wide. The knot belongs to the same path and so shares the loops' fill and outline.
DrawItem bow(double x, double y, double s, Color c) {
    return path(Pen().M({x, y})
                        .C({x - s, y - s}, {x - s * 1.4, y + s * 0.6}, {x, y})
                        .C({x + s, y - s}, {x + s * 1.4, y + s * 0.6}, {x, y})
                        .Z()
                        .str() +
                    " " + circle(x, y, s * 0.22),
                c, kInk, 1);
}
// Five petals of radius 0.56 r are centred on a circle of radius r, the first straight up because
// of the -M_PI / 2, so the bloom reaches 1.56 r. The middle stays open to 0.44 r. The hair flower,
// with r = 6, leaves a hole of about 2.6, which its separate dot of radius 3 covers.
DrawItem flower(double x, double y, double r, Color c) {
    std::string d;
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5 - M_PI / 2;
        d += circle(x + r * std::cos(a), y + r * std::sin(a), r * 0.56) + " ";
    }
    return path(d, c, kInk, 0.8);
}
DrawItem dot(double x, double y, double r, Color c) { return path(circle(x, y, r), c, kInk, 0.8); }

// Drawn for the hands as first placed; accessory() carries them to the hands.
Items accessory_art(int k) {
    // The hands stand 63 units either side of x = 160 at one height, which is why accessory() can
    // mirror a single move for both. Several held things, such as the ice cream, the phone and the
    // book, are written in plain coordinates round these points, so changing H or L alone would
    // leave them behind.
    const Point H{223, 306}, L{97, 306};
    // k counts from 1 and wraps after 30, so 31 draws the hair bow again. 30 gives 29, which has
    // no case of its own and reaches the default, the little crown. hold() switches on the same
    // expression, so the case numbers of the two must stay in step.
    switch ((k - 1) % 30) {
        case 0: return {bow(184, 52, 12, kPink)};                           // hair bow
        case 1: return {flower(130, 66, 6, kRed), dot(130, 66, 3, kGold)};  // hair flower
        case 2:
            return {line("M118 96q0-70 84 0", 4, kDark), piece(oval(118, 100, 7, 11), kDark),
                    piece(oval(202, 100, 7, 11), kDark)};  // headphones
        case 3:
            return {line("M" + num(H.x) + " " + num(H.y) + "l18-60", 2.5, kBrown),
                    path(star(H.x + 19, H.y - 63, 9), kGold, kInk, 1)};  // wand
        // The parts run from back to front: the tail and the darker far legs, the body, the near
        // legs, then ears, head and face. The ears precede the head so that it covers their base.
        // All four legs end at y = 470, the same ground line as the puppy's.
        case 4: {  // a kitten standing at the feet, tail up, looking at us
            Color fur = rgb(0xf2c890), deep = rgb(0xd8a060);
            return {line("M286 436q16-8 10-30", 4.5, deep),
                    piece("M248 448h6v22h-6zM278 448h6v22h-6z", deep),
                    piece(oval(266, 440, 22, 11), fur),
                    piece("M256 450h6v20h-6zM270 450h6v20h-6z", fur),
                    piece("M236 418l1-14 9 8zM250 412l9-8 1 14z", fur),
                    piece(circle(247, 424, 12), fur),
                    line("M262 432q4 6 0 12M270 432q4 6 0 12", 1.2, deep),
                    dot(243, 423, 1.5, kDark),
                    dot(252, 423, 1.5, kDark),
                    path("M246 428h3l-1.5 2z", rgb(0xe07a8a)),
                    line("M234 428l-8-1M234 431l-8 2M260 428l8-1M260 431l8 2", 0.8, kDark)};
        }
        // Unlike the kitten's, the ears follow the head in the list, so that they hang over its
        // sides.
        case 5: {  // a puppy standing, floppy ears, tail wagging
            Color fur = rgb(0xc88a4a), ear = rgb(0x8a5a3a);
            return {line("M44 434q-14-6-12-20", 4, fur),
                    piece("M48 448h7v22h-7zM80 448h7v22h-7z", dark(fur, 0.2)),
                    piece(oval(66, 440, 24, 12), fur),
                    piece("M56 450h7v20h-7zM72 450h7v20h-7z", fur),
                    piece(circle(88, 422, 13), fur),
                    piece(oval(78, 420, 5, 10), ear),
                    piece(oval(99, 420, 5, 10), ear),
                    flat(oval(89, 428, 6, 4.5), light(fur, 0.4)),
                    dot(84, 420, 1.6, kDark),
                    dot(93, 420, 1.6, kDark),
                    dot(89, 426, 2.4, kDark),
                    path("M86 431q3 5 6 0z", rgb(0xe07a8a))};
        }
        case 6:
            // The string ends at y = 170, just inside the balloon's foot at 172, and comes first
            // so that the balloon hides its tip. Only the string's lower end follows L.
            return {line("M" + num(L.x) + " " + num(L.y) + "L70 170", 1, kInk),
                    piece(oval(66, 150, 18, 22), kRed)};  // balloon
        case 7:
            // One stroke draws the hooked handle from 12 units below the hand, then starts again
            // there and runs straight up to y = 160 under the canopy. The canopy's own coordinates
            // are fixed and do not follow H.
            return {line("M" + num(H.x) + " " + num(H.y + 12) + "q0 7-6 7t-5-5M" + num(H.x) + " " + num(H.y + 12) +
                             "V160",
                         2.5, kDark),
                    piece("M186 166q40-46 80 0q-10-6-20 0q-10-6-20 0q-10-6-20 0q-10-6-20 0z", kBlue)};  // umbrella
        case 8:
            return {piece(circle(L.x - 8, L.y + 6, 14), rgb(0xc88a4a)),
                    piece(circle(L.x - 8, L.y - 14, 10), rgb(0xc88a4a)), dot(L.x - 16, L.y - 22, 4, rgb(0xc88a4a)),
                    dot(L.x, L.y - 22, 4, rgb(0xc88a4a)), dot(L.x - 8, L.y - 12, 1.6, kDark)};  // teddy bear
        case 9:
            return {piece("M124 60l4-26 14 16zM196 60l-4-26-14 16z", kDark),
                    flat("M129 52l1-12 7 8zM191 52l-1-12-7 8z", kPink)};    // cat ears
        // The fill is fully transparent, which keeps the ring open. It also makes the recolouring
        // pass over the fill and change the gold stroke instead; the hair band relies on the same.
        case 10: return {path(oval(160, 30, 26, 6), rgb(0, 0), kGold, 3)};  // halo
        case 11:
            return {piece("M132 54q-10-14-4-26q4 12 14 18zM188 54q10-14 4-26q-4 12-14 18z", kRed)};   // little horns
        case 12: return {path(star(190, 66, 7) + " " + star(200, 78, 5), kGold, kInk, 0.8)};          // star clips
        case 13: return {bow(160, 155, 13, kRed)};                                                    // bow tie
        case 14: return {piece("M150 150q10 6 20 0l4 8q-14 8-28 0zM160 156l-6 40 6 8 6-8z", kBlue)};  // tie
        case 15: return {piece("M142 146q18 14 36 0l6 10q-24 18-48 0zM172 156l8 40-10 2-4-38z", kOrange)};  // scarf
        case 16:
            // The stick stops at H.y - 26, two units inside the sweet's lower edge at H.y - 24, so
            // no gap shows between them.
            return {line("M" + num(H.x) + " " + num(H.y) + "v-26", 2, kWhite),
                    path(circle(H.x, H.y - 34, 10), kPink, kInk, 1),
                    line("M" + num(H.x - 6) + " " + num(H.y - 38) + "q6 8 12 0", 2, kWhite)};  // lollipop
        case 17:
            return {piece("M216 300l7 22 7-22z", rgb(0xe0a060)), piece(circle(223, 294, 8), kPink),
                    dot(223, 284, 2.6, kRed)};                                                            // ice cream
        case 18: return {piece("M92 290h14v24h-14z", kDark), flat("M94 293h10v17h-10z", rgb(0x8ad0f0))};  // phone
        case 19: return {piece("M78 290h24v30h-24z", kRed), flat("M100 292h3v26h-3z", kWhite)};           // book
        case 20:
            // Each stem ends within a few units of its bloom's centre, and the blooms come later
            // in the list to cover the tips.
            return {line("M223 300l-10-40M223 300l2-42M223 300l12-38", 1.5, kGreen), flower(213, 258, 4, kPink),
                    flower(225, 254, 4, kRed), flower(236, 260, 4, kPurple)};  // bouquet
        case 21:
            return {line("M189 150l-1 5M195 150l1 5", 1.6, rgb(0xe0a040)),  // a bird perched on the shoulder
                    piece("M180 150q-6 2-9 8l10-3zM182 146q2-12 14-12q8-6 13 1q3 4-1 8q-2 9-14 9q-9 0-12-6z", kBlue),
                    path("M205 137l6 1-5 3z", rgb(0xf2c14e), kInk, 0.8), dot(203, 136, 1.4, kDark),
                    line("M186 143q6 4 12-1", 1.2, rgb(0x2a3a8a))};
        case 22:
            return {path("M97 284q-12-12-12 0q0 10 12 2q12 8 12-2q0-12-12 0z", kPurple, kInk, 1),
                    line("M97 280v10", 1.5, kDark)};  // butterfly on the left hand
        // hold() does not count the watch among the hand-held things, so accessory() leaves it
        // exactly where it is drawn. The face sits at the middle of the strap's four points.
        case 23: {                                    // watch on the right wrist
            Outline strap{{225.5, 273, true}, {238, 274.5, true}, {238.5, 281.5, true}, {226, 280.5, true}};
            return {piece(smooth(strap), kBrown), dot(232, 277.5, 3.2, kWhite), line("M232 275.5v2l1.5 1", 0.8, kDark)};
        }
        case 24: return {path("M127 72q33-20 66 0", rgb(0, 0), kPink, 5)};  // hair band
        case 25:
            return {piece("M130 48h24v8h-24zM166 48h24v8h-24z", rgb(0x1a1a2a)),
                    line("M154 52h12", 2, kDark)};  // sunglasses up on the head
        case 26: return {path(star(178, 186, 7), kGold, kInk, 1), piece(circle(178, 186, 3), kRed)};  // badge
        case 27:
            return {line("M203 60q-10 4-12 14", 1.5, kGreen), dot(192, 76, 4, kRed),
                    dot(201, 78, 4, kRed)};  // cherry clip
        case 28: {                           // flower crown of small blooms
            // The stem goes in first so that the blooms lie over it. They stand at x = 128, 144,
            // 160, 176 and 192, the inner three 5 units higher to follow its arch, pink and white
            // by turns.
            Items v{line("M124 72q36-20 72 0", 2, kGreen)};
            for (int i = 0; i < 5; ++i)
                v.push_back(flower(128 + i * 16, 70 - (i == 0 || i == 4 ? 0 : 5), 3.2, i % 2 ? kWhite : kPink));
            return v;
        }
        default: return {piece("M138 60q22-50 44 0z", kGold), dot(160, 38, 4, kRed)};  // little crown
    }
}

}  // namespace

// Which hand holds what (pets stand on the ground by the feet).
pose::Hold hold(int k) {
    // An object added to accessory_art() needs a case here too if a hand carries it. Without one
    // it falls to Bend, and accessory() does not shift it to the hand.
    switch ((k - 1) % 30) {
        case 3:
        case 7:
        case 16:
        case 17:
        case 20: return pose::Hold::RightHand;
        case 6:
        case 8:
        case 18:
        case 19:
        // The butterfly is not gripped, but it sits on the left hand and so has to move with it.
        case 22: return pose::Hold::LeftHand;
        case 4:
        case 5: return pose::Hold::Still;
        default: return pose::Hold::Bend;
    }
}

// Right-hand things move with the right hand, and the left hand's mirror the move.
Items accessory(int k) {
    // The whole drawing is shifted at once, so its parts keep their places relative to each other.
    // The left hand takes the same vertical move with the horizontal one negated: a move of {5,
    // -3} on the right would be {-5, -3} on the left. Still and Bend both leave the drawing as it
    // is.
    Items v = accessory_art(k);
    switch (hold(k)) {
        case pose::Hold::RightHand: return moved(v, kHandMove);
        case pose::Hold::LeftHand: return moved(v, {-kHandMove.x, kHandMove.y});
        default: return v;
    }
}

std::vector<Library> accessory_libraries() {
    // A look's shape counts from 0 while accessory() and hold() count from 1, hence the + 1 in
    // both callbacks. They must agree, or the figure would take the pose meant for another object.
    return {{"accessories", 74, 30, [](int n) { return cycle(n, 30); },
             [](Pack&, const Look& l, int) {
                 Items v = accessory(l.shape + 1);
                 // Past 30 the same objects come again in other colours.
                 if (l.tone > 0) {
                     // The index depends on the shape alone, so all gradient parts of an object
                     // get one colour, its flat fills a second and its bare lines a third. For
                     // shape 4, the kitten, these are alt[0] blue, alt[5] gold and alt[2] green.
                     // Gradient parts are rebuilt from their path by piece(), which replaces the
                     // whole item. The stroke is tried last, so a part with a visible fill keeps
                     // its outline colour.
                     static const Color alt[] = {kBlue, kPurple, kGreen, kOrange, kPink, kGold, kRed};
                     for (auto& it : v)
                         if (it.paint.gradient) it = piece(it.path_data, alt[(l.shape + 3) % 7]);
                         else if (it.paint.fill && it.paint.fill->a > 0) it.paint.fill = alt[(l.shape + 1) % 7];
                         else if (it.paint.stroke) it.paint.stroke = alt[(l.shape + 5) % 7];
                 }
                 return v;
             },
             [](const Look& l) { return hold(l.shape + 1); }}};
}

}  // namespace gen::art
