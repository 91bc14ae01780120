// Hats sit on the crown over the hair; glasses and masks sit on the eyes.
// A hat worn on the head is as wide as the fullest hair where it meets it,
// so no hair rises beside its crown or above its brim, and it casts a soft
// shadow under its lower edge in a neutral tint: the hair looks pressed
// down by the brim in every colour.
#include "body.hpp"
#include "library.hpp"

namespace gen::art {

namespace {

using namespace body;

const std::vector<std::uint32_t> kHats = {0xd02a4a, 0x2a2a38, 0xf2e0b0, 0x4a7ae0, 0x9a5ad0, 0xf29ac0,
                                          0x3aa08a, 0xc88a4a, 0xf07a3a, 0xffffff, 0x6a4a8a};
const Color kGold = rgb(0xf2c14e);
// The metal follows the tone alone: tones 0, 1 and 2 take the three entries in turn, tone 3 is
// gold again and tone 5 is the third. A negative tone would index before the array.
Color metal(const Look& look) {
    static const Color metals[] = {kGold, rgb(0xc8ccd8), rgb(0xe8a090)};
    return metals[look.tone % 3];
}

// Items come back in drawing order, back to front: shadow, brim, crown, then bands and small
// details. Whatever depends on the look's colour is built directly here; only parts that are the
// same in every colour go through shared().
Items hat_art(Pack& pack, const Look& look) {
    Color c = pick(kHats, look, 1);
    // Derived from the colourway, so anything painted with it has to stay out of detail().
    Color band = dark(c, 0.45);
    std::string key = "hat/" + std::to_string(look.shape);
    // The key names only the shape, not the tone, so the function passed in must give the same
    // items for every colour. Each shape uses detail() at most once; a second, different use in
    // one shape would need its own key.
    auto detail = [&](std::function<Items()> f) { return shared(pack, key, f); };
    // Drawn first, so the hat covers it and only a crescent under its edge shows.
    auto shade = [&](double cy, double rx, double ry) {
        // The suffix keeps the shadow apart from the detail of the same shape. The key leaves out
        // cy, rx and ry, which works because each shape asks for one shadow with fixed numbers.
        // The inner function holds those three by reference, so it has to run before shade()
        // returns.
        return shared(pack, key + "/shade", [&] { return Items{flat(oval(160, cy, rx, ry), rgb(0x1a0a14, 70))}; });
    };
    switch (look.shape) {
        // The shadow reaches down to 70 + 12 = 82 and the brim to 66 + 12 = 78, so about 4 units
        // show below the middle. At half-width 44 it also stays well inside the brim's 74.
        case 0:
            return {shade(70, 44, 12), piece(oval(160, 66, 74, 12), c),
                    piece(mirrored({{160, 30}, {186, 33}, {199, 66, true}, {160, 68}}), c),
                    detail([] { return Items{flat("M126 60h68v6h-68z", rgb(0xf29ac0))}; })};
        case 1:
            return {shade(68, 46, 8), piece(oval(160, 64, 58, 9), c), piece("M124 64V14h72v50z", c),
                    flat("M124 52h72v7h-72z", band)};
        // mirrored() is given the right half only, from the centre line at x = 160 and back to it.
        // The band reaches x = 209 where the crown ends at 207, so it stands out 2 units on each
        // side.
        case 2:
            return {shade(88, 44, 6),
                    piece(mirrored({{160, 28}, {188, 35}, {206, 66, true}, {207, 84, true}, {160, 84}}), c),
                    banded(mirrored({{160, 70, true}, {209, 70, true}, {209, 86, true}, {160, 86}}), dark(c, 0.2), c, 8,
                           true),
                    detail([] { return Items{path(circle(160, 26, 9), rgb(0xffffff), kInk, 1.6)}; })};
        // The peak points right only, from x = 204 out to 238, so it is a path of its own beside
        // the mirrored crown.
        case 3:
            return {shade(76, 44, 6), piece(mirrored({{160, 32}, {188, 37}, {207, 74, true}, {160, 74}}), c),
                    piece("M204 70q24 0 34 8q-16 6-36 2z", band),
                    detail([] { return Items{flat(circle(160, 35, 3), rgb(0x000000, 90))}; })};
        case 4:
            return {shade(72, 44, 10), piece(oval(160, 68, 64, 12), c),
                    piece("M112 68Q128 44 170 10q6-2 8 4l-8 12Q196 42 208 68z", c), flat("M124 58h70l2 8h-74z", kGold)};
        case 5:
            return {shade(66, 44, 6), piece("M110 62q0-28 52-28q48 0 48 22q0 10-50 12q-50 2-50-6z", c),
                    detail([] { return Items{line("M160 36l2-8", 3, kInk)}; })};
        // Crowns and tiaras come in gold, silver and rose gold, their gems in the colourway.
        case 6:
            return {path("M128 70L126 28l16 20 18-28 18 28 16-20-2 42z", metal(look), kInk, kLineW),
                    flat(circle(160, 56, 4) + " " + circle(140, 60, 3) + " " + circle(180, 60, 3), c)};
        case 7:
            return {path("M130 66q30-12 60 0l-4-14-8 8-10-16-8 14-8-14-10 16-8-8z", metal(look), kInk, 1.2),
                    flat(circle(160, 50, 3), c)};
        // In the brim's path each t reflects the control point before it, which keeps the two
        // sides alike: the first curve bends by (104, 74), the next by (216, 74), equally far from
        // x = 160.
        case 8:
            return {shade(80, 44, 8), piece("M92 58q12 16 68 16t68-16q-6 22-68 22t-68-22z", c),
                    piece("M118 68q-4-40 22-40q20 6 40 0q26 0 22 40z", c), flat("M118 58h84v6h-84z", band)};
        case 9:
            return {shade(84, 44, 7), piece("M106 82l12-26q42-8 84 0l12 26q-54 8-108 0z", c),
                    piece(mirrored({{160, 30}, {184, 34}, {199, 58, true}, {160, 62}}), c)};
        // The bobble at (166, 13) has to follow the cone, as it covers the cone's tip at (166,
        // 12).
        case 10:
            return {banded("M136 64L166 12l24 52z", c, rgb(0xffffff), 8, false),
                    detail([] { return Items{path(circle(166, 13, 6), kGold, kInk, 1)}; })};
        case 11:
            return {piece("M122 68q38-48 76 0l-4 6q-34-36-68 0z", c),
                    piece("M126 58l2-26 16 14zM194 58l-2-26-16 14z", c),
                    detail([] { return Items{flat("M129 52l1-12 8 7zM191 52l-1-12-8 7z", rgb(0xf29ac0))}; })};
        case 12:
            return {piece("M122 68q38-48 76 0l-4 6q-34-36-68 0z", c),
                    piece("M134 50q-10-36 4-40q10 6 6 40zM186 50q10-36-4-40q-10 6-6 40z", c)};
        // The blossoms carry the colourway and are built for each look, while their gold centres
        // are shared. Both lists repeat the same five positions, so move a blossom and its centre
        // together.
        case 13:
            return {piece("M124 72q36-14 72 0q-2 8-72 0z", rgb(0x5ab88a)),
                    path(circle(130, 70, 6) + " " + circle(146, 64, 6) + " " + circle(160, 63, 6.5) + " " +
                             circle(174, 64, 6) + " " + circle(190, 70, 6),
                         c, kInk, 1.2),
                    detail([] {
                        return Items{flat(circle(130, 70, 2) + " " + circle(146, 64, 2) + " " + circle(160, 63, 2) +
                                              " " + circle(174, 64, 2) + " " + circle(190, 70, 2),
                                          kGold)};
                    })};
        // The body is white in every look, and only the band shows the colourway. The band runs
        // from x = 116 to 204, exactly the width of the body's straight foot.
        case 14:
            return {shade(72, 44, 5),
                    piece("M116 72v-22q-10-4-8-16q4-14 22-10q8-14 30-14t30 14q18-4 22 10q2 12-8 16v22z", rgb(0xffffff)),
                    flat("M116 62h88v10h-88z", c)};
        case 15:
            return {shade(68, 44, 9), piece(oval(160, 64, 60, 10), c),
                    piece("M120 64q-2-32 18-36q22 6 44 0q20 4 18 36z", c), flat("M120 54h80v6h-80z", band)};
        case 16:
            return {shade(80, 44, 6), piece("M100 84q60-96 120 0q-10-5-60-7q-50 2-60 7zM218 82l14 14-8 2z", c),
                    detail([] {
                        return Items{flat(circle(146, 48, 2) + " " + circle(168, 44, 2) + " " + circle(186, 58, 2),
                                          rgb(0xffffff, 210))};
                    })};
        case 17:
            return {shade(71, 44, 8), piece(oval(160, 68, 52, 9), light(c, 0.55)),
                    piece(mirrored({{160, 35}, {188, 40}, {205, 66, true}, {160, 68}}), light(c, 0.7)),
                    flat("M116 60h88v6h-88z", c)};
        // The outline runs down the outside to y = 112, then back up the inner edge to y = 78 at
        // the centre, which leaves the face below open.
        case 18:
            return {piece(mirrored({{160, 28},
                                    {190, 35},
                                    {210, 64},
                                    {218, 112, true},
                                    {200, 112, true},
                                    {198, 80, true},
                                    {160, 78}}),
                          c),
                    flat("M122 74q38-8 76 0v8q-38-8-76 0z", light(c, 0.6))};
        // Shape 19 lands here, as would any number without a case, so a new hat needs both a case
        // and a higher count in hat_libraries().
        default:
            return {shade(70, 44, 8), piece("M100 66q60-56 120 0q-20 10-60 10t-60-10z", c),
                    flat(oval(160, 54, 8, 6), rgb(0xffffff)),
                    detail([] { return Items{line("M156 50l8 8M164 50l-8 8", 1.4, kInk)}; })};
    }
}

Items mask_art(Pack& pack, const Look& look) {
    static const std::vector<std::uint32_t> c = {0x2a2a38, 0xd02a4a, 0xc88a4a, 0x9a5ad0, 0xf29ac0, 0x3aa08a, 0xf2c14e};
    Color k = pick(c, look);
    // The round, heart and star lenses and the holes of shape 4 follow these centres. The bridges,
    // side arms and the outlines of shapes 1, 2 and 4 are written in absolute coordinates, so
    // moving the eyes in body.hpp means redrawing those by hand.
    const double L = kMid - kEyeDX, R = kMid + kEyeDX, y = kEyeY;
    Color glass = rgb(0xbfe4ff, 70);
    switch (look.shape) {
        case 0:
            return {path(circle(L, y, 11) + " " + circle(R, y, 11), glass, k, 2.2),
                    line("M156 97q4-3 8 0M135 96l-12-3M185 96l12-3", 2, k)};
        case 1:
            return {path("M124 92q12-6 34 0q-2 14-16 14q-14 0-18-14zM196 92q-12-6-34 0q2 14 16 14q14 0 18-14z", glass,
                         k, 2.2),
                    line("M158 94h4M124 92l-6-4M196 92l6-4", 2, k)};
        case 2:
            // These lenses are nearly opaque, unlike the thin tint of glass, so the shine is drawn
            // last to lie on top. It is white for every frame colour and can therefore be shared
            // under one fixed key.
            return {path("M124 92h32q0 16-16 16q-16 0-16-16zM196 92h-32q0 16 16 16q16 0 16-16z", rgb(0x1a1a2a, 220), k,
                         2),
                    line("M156 94h8", 2, k), shared(pack, "mask/shine", [] {
                        return Items{line("M130 96l6-3M170 96l6-3", 1.5, rgb(0xffffff, 160))};
                    })};
        case 3:
            return {path(heart(L, y + 1, 10) + " " + heart(R, y + 1, 10), alpha(k, 170), k, 2),
                    line("M156 96h8", 2, k)};
        case 4:  // masquerade: the eyes show through its holes
            // The two ovals belong to the same path string as the outline; as items of their own
            // they would be painted over the eyes.
            return {piece("M118 90q20-12 42 2q22-14 42-2q0 18-18 18q-14 0-24-8q-10 8-24 8q-18 0-18-18z " +
                              oval(L, y, 8, 5.5) + " " + oval(R, y, 8, 5.5),
                          k)};
        default:
            return {path(star(L, y, 14, 5, 0.55) + " " + star(R, y, 14, 5, 0.55), alpha(k, 160), kInk, 1.6),
                    line("M155 96h10", 2, k)};
    }
}

}  // namespace

std::vector<Library> hat_libraries() {
    // Each count stands twice, as the library's size and inside its cycle() call, and must match
    // the switch it feeds: cases 0 to 4 plus the default make 6 masks, 0 to 18 plus the default
    // make 20 hats.
    return {{"masksss", 64, 6, [](int n) { return cycle(n, 6); },
             [](Pack& p, const Look& l, int) { return mask_art(p, l); }},
            {"hats", 66, 20, [](int n) { return cycle(n, 20); },
             [](Pack& p, const Look& l, int) { return hat_art(p, l); }}};
}

}  // namespace gen::art
