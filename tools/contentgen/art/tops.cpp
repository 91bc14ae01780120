// Tops and dresses: necklines, sleeves, hems and skirts combined so that each
// shape has an outline of its own; jackets open at the front; gloves.
#include "cloth.hpp"
#include "stage/path.hpp"

namespace gen::art {

namespace {

using namespace body;
using namespace cloth;

// White is the one entry whose three channels all exceed 225, the test top_art uses to put lace on
// a dress. A new pale colour would have to pass that test to be edged the same way.
const std::vector<std::uint32_t> kCloth = {0xe84a6f, 0x4a7ae0, 0xf2c14e, 0x5ab88a, 0x9a5ad0, 0xf07a3a, 0x2a9ab0,
                                           0xf29ac0, 0x3a3a5a, 0xffffff, 0xb0304a, 0x8ad0f0, 0xc8a0e8};

// One row describes a whole garment. A row with a skirt of 0 or more is a dress and leaves hem and
// flare at 0, so any step that measures from hem must first look at skirt, as the trim and the
// button detail do.
struct TopShape {
    int neck, sleeve;
    double hem, flare;
    int skirt;   // -1 for a top
    int detail;  // 0 none, 1 buttons, 2 bow, 3 waist seam, 4 pocket, 5 ruffle hem
};

// Layers go on from the bottom up: cloth, bust shade, sleeves, trim, lace, then the shared
// details. The cloth must come first, because the undershirt recolours item 0 of the result. The
// name's length feeds the colour pick, so the three shirt families all pass 6 and the dresses 5.
Items top_art(Pack& pack, const std::string& family, const TopShape& t, const Look& look, double widen = 1.5) {
    Color c = pick(kCloth, look, static_cast<int>(family.size()));
    std::string body_d = mirrored(top_half(t.neck, t.hem, widen, t.flare, t.skirt));
    Items v;
    for (auto& it :
         fabric(pack, family + "/" + std::to_string(look.shape) + "/cloth", body_d, c, look.tone, look.shape))
        v.push_back(it);
    // The bust's shade with the cloth, under the sleeves and the trim.
    const double neck_top = neckline(t.neck).front().y;
    // Asked with the same colour, tone and shape that fabric was given, so the shade's form
    // follows the cloth's own choice of print or plain.
    const bool print = patterned(c, look.tone, look.shape);
    // The shade is drawn differently over a print, so each form needs a key of its own; under a
    // single key the two would be mixed up.
    const std::string form_key = family + "/" + std::to_string(look.shape) + (print ? "/bust-line" : "/bust");
    // Tried once outside the shared call, so that a shape with no shade adds no empty item.
    if (!bust_shade(piece(body_d, c), neck_top, print).empty())
        v.push_back(shared(pack, form_key, [&] { return bust_shade(piece(body_d, c), neck_top, print); }));
    std::string sl = sleeves(t.sleeve);
    if (!sl.empty()) v.push_back(piece(sl, c));
    // Trim in a contrasting colour: piping round the neck, or buttons down
    // the front with a pocket (a sash at the waist on a dress).
    const Color tc = contrast(c, look.shape);
    // The height of the neckline's first knot. Buttons and bow hang from it, so they follow a deep
    // or a high neck without numbers of their own.
    const double neck_y = neckline(t.neck).front().y;
    if (trim_kind(look) == 1) {
        // The ink goes down first and wider: 4.6 under 3 leaves an edge of 0.8 on either side of
        // the piping.
        v.push_back(line(neck_edge(t.neck), 4.6, kInk));
        v.push_back(line(neck_edge(t.neck), 3, tc));
    } else if (trim_kind(look) == 2) {
        if (t.skirt >= 0) {
            v.push_back(path(mirrored(trunk_band_half(221, 233, widen)), tc, kInk, 1));
        } else {
            std::string buttons;
            // At most four buttons, at 9, 21, 33 and 45 below the neck. A short top stops sooner:
            // with the neck at 170 and the hem at 206 the limit is 200, which leaves those at 179
            // and 191.
            for (double y = neck_y + 9; y < std::min(t.hem - 6, neck_y + 46); y += 12)
                buttons += circle(160, y, 2.6) + " ";
            if (!buttons.empty()) v.push_back(path(buttons, tc, kInk, 0.9));
            // The pocket reaches down to about 208, so a hem must lie below 214 to hold it. That
            // rules out the rows of kShirt2, whose hems end at 204 to 208.
            if (t.hem > 214) v.push_back(path("M134 196h14v11q-7 3-14 0z", tc, kInk, 1));
        }
    }
    // A pale dress is edged with lace: a scalloped band of eyelets along its hem.
    if (t.skirt >= 0 && c.r > 225 && c.g > 225 && c.b > 225) {
        // Built again only to be measured: its bounds give the range of columns, and its path
        // tells which points lie on the cloth.
        DrawItem dress = piece(body_d, c);
        const Rect& r = dress.bounds;
        std::string scallops, eyelets;
        // Columns stand 10 apart and each scallop reaches 5 to either side, so neighbours meet at
        // their ends where the hem is level.
        for (double x = r.x + 10; x < r.x + r.w - 10; x += 10) {
            // Climbs from the lowest edge of the dress until it meets cloth in this column, so the
            // lace follows a curved or uneven hem. The climb ends at 60% of the height, which
            // keeps lace off the bodice.
            double y = r.y + r.h;
            while (y > r.y + r.h * 0.6 && !stage::path_contains(dress.path, {x, y})) y -= 1;
            Point a{x - 5, y - 11}, b{x + 5, y - 11};
            bool in = true;
            // The scallop's ends and points above and below the eyelet must all be on the cloth;
            // otherwise the column is skipped, and no lace hangs over a side edge or a gap in the
            // skirt.
            for (Point q : {a, b, Point{x, y - 4}, Point{x, y - 14}}) in = in && stage::path_contains(dress.path, q);
            if (!in) continue;
            // The control point lies at y + 1, but the curve itself only gets down to y - 5, so
            // the scallop stays inside the hem.
            scallops += Pen(0.5).M(a).Q({x, y + 1}, b).str();
            eyelets += circle(x, y - 9, 1.9) + " ";
        }
        if (!scallops.empty()) {
            v.push_back(line(scallops, 1.4, rgb(0x9a8aa8)));
            v.push_back(flat(eyelets, rgb(0x9a8aa8, 200)));
        }
    }
    // The key names family and shape but no colour or tone, so the details added here are in
    // black, white or ink, which suit any cloth. A detail that varied by tone would need a longer
    // key.
    v.push_back(shared(pack, family + "/" + std::to_string(look.shape), [&] {
        Color ink = rgb(0x000000, 70);
        Items d = form(piece(body_d, c), t.sleeve);
        // A turtleneck is knitted: ribs down its rolled collar.
        if (t.neck == 6)
            d.push_back(line("M152 141v6M156 140.5v7M160 140.5v7M164 140.5v7M168 141v6", 1, rgb(0x000000, 55)));
        switch (t.detail) {
            case 1: {
                std::string dots;
                // A dress has no hem of its own here, so its dots stop at 226, just above the
                // waist seam. On a top they stop 4 above the hem, and at 250 at the latest: a hem
                // of 268 would allow 264, but 250 wins.
                for (double y = neck_y + 8; y < std::min(t.skirt >= 0 ? 226.0 : t.hem - 4, 250.0); y += 14)
                    dots += circle(160, y, 1.8) + " ";
                if (!dots.empty()) d.push_back(path(dots, rgb(0xffffff, 220), kInk, 0.8));
                break;
            }
            case 2:
                d.push_back(path("M160 " + num(neck_y + 4) + "l-9-5v11zm0 0l9-5v11z", rgb(0xffffff, 200), kInk, 0.9));
                break;
            case 3: d.push_back(line("M134 228q26 5 52 0", 1.4, ink)); break;
            case 4: d.push_back(path("M166 200h14v12q-7 4-14 0z", rgb(0x000000, 0), ink, 1.2)); break;
            case 5:
                // Four waves of 15 run from 130 to 190, centred on the body's middle at 160. Each
                // t mirrors the wave before it, so they swing down and up in turn.
                d.push_back(line("M" + num(160 - 30) + " " + num(t.hem - 6) + "q7 6 15 0t15 0 15 0 15 0", 1.2, ink));
                break;
            default: break;
        }
        // Every dress gets this seam, whatever its detail. It dips to 231.5, within the sash's
        // band of 221 to 233, and shows over the sash because these details are pushed later.
        if (t.skirt >= 0) d.push_back(line("M134 229q26 5 52 0", 1.2, ink));
        if (t.skirt == 8) d.push_back(line(cloth::tier_seams(), 1.2, ink));
        return d;
    }));
    return v;
}

// Dresses: neckline, sleeve and skirt, each combination a silhouette of its own.
const TopShape kDresses[] = {
    {0, 1, 0, 0, 0, 3},  {1, 0, 0, 0, 1, 0},  {5, 0, 0, 0, 2, 3}, {2, 2, 0, 0, 3, 0}, {3, 0, 0, 0, 4, 1},
    {6, 4, 0, 0, 5, 0},  {7, 0, 0, 0, 6, 2},  {4, 3, 0, 0, 7, 0}, {8, 1, 0, 0, 8, 0}, {0, 0, 0, 0, 9, 2},
    {1, 4, 0, 0, 2, 0},  {2, 0, 0, 0, 0, 1},  {5, 0, 0, 0, 3, 0}, {3, 1, 0, 0, 1, 2}, {6, 0, 0, 0, 4, 0},
    {0, 5, 0, 0, 5, 3},  {4, 0, 0, 0, 6, 0},  {2, 6, 0, 0, 9, 2}, {1, 2, 0, 0, 8, 0}, {7, 0, 0, 0, 10, 0},
    {8, 0, 0, 0, 11, 0}, {0, 4, 0, 0, 11, 1},
};
// Tops of middling length, hems 236 to 248. In all these tables a row's position is its shape
// number, which also goes into the shared keys, so a row put in the middle renumbers those after
// it.
const TopShape kShirt1[] = {
    {0, 2, 240, 0, -1, 0}, {1, 0, 240, 0, -1, 0}, {2, 3, 244, 0, -1, 2}, {3, 1, 240, 0, -1, 0},
    {4, 4, 246, 0, -1, 0}, {6, 4, 244, 0, -1, 0}, {7, 0, 236, 0, -1, 0}, {8, 1, 240, 0, -1, 0},
    {5, 0, 238, 0, -1, 0}, {0, 6, 244, 0, -1, 1}, {1, 2, 248, 0, -1, 4},
};
// Cropped tops: hems of 204 to 208 leave the waist bare.
const TopShape kShirt2[] = {
    {0, 0, 206, 0, -1, 0}, {5, 0, 204, 0, -1, 0}, {7, 0, 206, 0, -1, 0}, {2, 1, 208, 0, -1, 2}, {8, 2, 206, 0, -1, 0},
};
// Long tops, hems 258 to 280, most of them flared.
const TopShape kShirt3[] = {
    {0, 4, 268, 4, -1, 1},  {1, 2, 262, 0, -1, 0}, {2, 0, 276, 10, -1, 5}, {3, 3, 266, 2, -1, 4},
    {4, 1, 262, 12, -1, 0}, {6, 0, 270, 0, -1, 0}, {0, 5, 262, 6, -1, 0},  {2, 6, 268, 3, -1, 2},
    {1, 5, 280, 2, -1, 1},  {4, 2, 272, 0, -1, 4}, {3, 0, 258, 14, -1, 5}, {8, 3, 266, 4, -1, 0},
    {7, 0, 262, 8, -1, 0},
};

Items body_top_art(const Look& look) {
    static const std::vector<std::uint32_t> c = {0xf4a0c0, 0x9ad0f0, 0xf0e0a0, 0x202028, 0xc0f0c0};
    Color k = pick(c, look);
    switch (look.shape) {
        case 0:
            return {piece(mirrored({{160, 176, true}, {170, 172}, {196, 174, true}, {194, 198, true}, {160, 200}}), k)};
        // Two separate cups: the outline starts at 162, so mirroring it leaves a gap of 4 at the
        // middle, where the other shapes begin on 160 and close into one piece.
        case 1:
            return {piece(both({{162, 196, true}, {170, 174}, {176, 168, true}, {190, 184}, {192, 198, true}}), k),
                    line("M176 168l-6-20M144 168l6-20", 1.2, kInk)};
        // Shape 2, as the library hands out only three shapes.
        default:
            return {piece(
                mirrored(
                    {{160, 170}, {172, 160}, {184, 152, true}, {193, 162}, {197, 182}, {194, 206, true}, {160, 208}}),
                k)};
    }
}

Items jacket_art(Pack& pack, const Look& look) {
    static const std::vector<std::uint32_t> c = {0x3a4a7a, 0x8a2a3a, 0xe8d8c0, 0x2a2a2a, 0x6a8a5a, 0xd08ab0, 0xa07040};
    Color k = pick(c, look);
    // One hem for each shape, read without a range check, so the list must keep pace with the
    // jacket's count of 6 in top_libraries.
    static const double hems[] = {200, 262, 350, 250, 276, 240};
    double hem = hems[look.shape];
    bool vest = look.shape == 3;
    int sleeve = vest ? 0 : look.shape == 0 ? 3 : look.shape == 5 ? 6 : look.shape == 4 ? 2 : 4;
    double flare = look.shape == 2 ? 16 : look.shape == 4 ? 6 : 2;
    Outline right{{173, 146, true}, {186, 150}, {201, 156}};
    // Side knots are added only where they sit more than 4 above the hem, else the outline would
    // double back. A hem of 200 keeps just 182; a hem of 350 keeps all three, the one at 262
    // already taking half the flare.
    for (double y : {182.0, 228.0, 262.0})
        if (y < hem - 4) right.push_back({trunk_x(y) + 3 + (y > 240 ? flare * 0.5 : 0), y});
    // The trunk is measured no lower than 282. The long coat, with its hem at 350, therefore takes
    // the width at 282 and adds 3 + 16.
    right.push_back({trunk_x(std::min(hem, 282.0)) + 3 + flare, hem, true});
    // The front edge stays clear of the middle line, which is what leaves the jacket open: 174 and
    // its mirror image at 146 give a gap of 28, and shape 4 narrows it to 16.
    right.push_back({look.shape == 4 ? 168.0 : 174.0, hem, true});
    right.push_back({look.shape == 1 ? 168.0 : 175.0, 200, look.shape != 5});
    right.push_back({look.shape == 5 ? 176.0 : 184.0, 170, true});  // lapel
    Items v{piece(both(right), k)};
    if (sleeve) {
        v.push_back(piece(sleeves(sleeve), k));
        // A cuff at the end of a sleeve past the elbow.
        if (sleeve == 4 || sleeve == 6) v.push_back(piece(both(arm_band(0.86, 0.97, 2.6)), dark(k, 0.28)));
        if (sleeve == 3) v.push_back(piece(both(arm_band(0.5, 0.58, 2.6)), dark(k, 0.28)));
    }
    // What makes it a jacket: a collar standing up behind the neck, and
    // lapels folded back down the fronts with a notch (a vest has neither,
    // the shawl-collared one its own roll).
    const Color face = dark(k, 0.22);
    // The collar goes on every shape; only the lapels below depend on the cut.
    v.push_back(piece(both({{169, 138, true}, {177, 142}, {184, 149, true}, {172, 147.5, true}}), face));
    if (!vest && look.shape != 5)
        v.push_back(piece(both({{173, 147, true},
                                {181, 153},
                                {192, 168, true},
                                {186.5, 171.5, true},
                                {191, 178, true},
                                {176, 200, true},
                                {184, 170, true}}),
                          face));
    // Contrasting piping down the lapels, or two buttons on each front.
    if (trim_kind(look) == 1) v.push_back(line("M184 171l-8 29M136 171l8 29", 3, contrast(k, look.shape)));
    // The cropped jacket, hem 200, has no room for buttons. The lower pair sits at 228, or 8 above
    // the hem if that is higher.
    if (trim_kind(look) == 2 && hem > 224)
        v.push_back(path(circle(180, 212, 2.8) + " " + circle(180, std::min(hem - 8, 228.0), 2.8) + " " +
                             circle(140, 212, 2.8) + " " + circle(140, std::min(hem - 8, 228.0), 2.8),
                         contrast(k, look.shape + 2), kInk, 0.9));
    v.push_back(shared(pack, "jacket/" + std::to_string(look.shape), [&] {
        Items d{line("M184 170l-8 30M136 170l8 30", 1.1, rgb(0x000000, 80)),
                line("M132 190h13", 1.6, rgb(0x000000, 90))};  // the breast pocket's welt
        if (look.shape == 1 || look.shape == 2) d.push_back(line("M177 242h12M143 242h-12", 1.4, rgb(0x000000, 80)));
        if (look.shape == 5) d.push_back(line("M172 150q-12 10-24 0", 3, rgb(0x000000, 50)));
        return d;
    }));
    return v;
}

// Unlike the shared details of the tops, these drawings contain the item's own colour, so the key
// is the item number and not the shape.
Items arm_art(Pack& pack, const Look& look, int n) {
    static const std::vector<std::uint32_t> c = {0xffffff, 0x2a2a2a, 0xe84a6f, 0x9a5ad0, 0xf2c14e};
    Color k = pick(c, look);
    int shape = look.shape;
    // Opera gloves, wrist gloves, striped arm warmers, lace cuffs: each a
    // pair, so that the button shows one glove large.
    return pair(pack, "arms/" + std::to_string(n), [k, shape](int side) {
        Outline hand;
        // Swells the hand about its centre, 8% across and 6% down, so the glove covers the skin: a
        // knot 10 to the right of centre moves to 10.8.
        for (const Knot& h : hand_right())
            hand.push_back({h.x + (h.x - kHand.x) * 0.08, h.y + (h.y - kHand.y) * 0.06, h.corner});
        auto sided = [side](const Outline& o) { return side > 0 ? smooth(o) : smooth(reflect(o)); };
        // Runs down the outer arm, round the hand and back up the inner arm, an order the outline
        // needs so as not to cross itself. A glove starting above 228 takes an extra knot on each
        // side to follow the arm; the wrist glove from 266 needs none.
        auto glove = [&](double y0) {
            Outline o{{arm_out_x(y0) + 1.2, y0, true}};
            if (y0 < 228) o.push_back({arm_out_x(228) + 1.2, 228});
            o.insert(o.end(), hand.begin(), hand.end());
            if (y0 < 228) o.push_back({arm_in_x(230) - 1.2, 230});
            o.push_back({arm_in_x(y0) - 1.2, y0, true});
            return sided(o);
        };
        // White gloves get a soft grey shade, so they read on a white button.
        Color shade = k.r > 240 && k.g > 240 ? rgb(0xc8c8d8) : dark(k, 0.35);
        switch (shape) {
            case 0:
                return Items{banded(glove(196), k, light(k, 0.1), 2, true),
                             line(sided({{arm_out_x(200) - 1, 200}, {arm_out_x(270) - 1, 270}}), 2.5,
                                  alpha(shade, 180))};
            case 1:
                return Items{piece(glove(266), k),
                             line(sided({{arm_out_x(268) + 1, 268, true}, {arm_in_x(270) - 1, 270.5, true}}), 2,
                                  shade)};
            case 2: return Items{banded(sided(arm_band(0.35, 0.95, 1.5)), k, light(k, 0.7), 10, false)};
            default: {
                // Lace: a scalloped edge and holes.
                Point a = arm_out(0.8), b = arm_in(0.8);
                std::string holes;
                for (int i = 1; i < 4; ++i) {
                    // Holes at a quarter, half and three quarters of the way across the cuff's
                    // upper edge, 5 below it. Circles don't pass through sided, so x is mirrored
                    // by hand for the other arm.
                    double t = i / 4.0;
                    double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t + 5;
                    holes += circle(side > 0 ? x : 2 * kMid - x, y, 1.3) + " ";
                }
                return Items{piece(sided(arm_band(0.8, 0.99, 2.5)), k), flat(holes, shade),
                             line(sided({{a.x + 2, a.y}, {(a.x + b.x) / 2, a.y + 3}, {b.x - 2, b.y}}), 1.4, shade)};
            }
        }
    });
}

// The array comes by reference so that its length becomes the shape count and the two can't drift
// apart. The drawing lambda keeps that reference and the bare key pointer, so both must outlive
// the library: tables at namespace scope and string literals do.
template <std::size_t N>
Library tops(const char* target, int z, const TopShape (&shapes)[N], const char* key) {
    return {target, z, static_cast<int>(N), [](int n) { return cycle(n, static_cast<int>(N)); },
            [&shapes, key](Pack& p, const Look& l, int) { return top_art(p, key, shapes[l.shape], l); }};
}

}  // namespace

// For each entry the count and the number given to cycle must agree, and the drawing function must
// handle every shape below it. The z values rise from the undershirt at 30 to the arms at 54.
std::vector<Library> top_libraries() {
    return {
        {"undershirt", 30, 1, [](int n) { return cycle(n, 1); },
         [](Pack& p, const Look& l, int) {
             static const TopShape cami{2, 0, 240, 0, -1, 0};
             Items v = top_art(p, "undershirt", cami, l, 0.8);
             // Redraws the cloth in one fixed off-white from the same outline, whatever colour was
             // picked. The narrower widening of 0.8 against the usual 1.5 keeps it closer to the
             // body than the tops worn over it.
             v[0] = piece(v[0].path_data, rgb(0xf6f0ea));
             return v;
         }},
        {"body", 32, 3, [](int n) { return cycle(n, 3); }, [](Pack&, const Look& l, int) { return body_top_art(l); }},
        tops("shirt1", 42, kShirt1, "shirt1"),
        tops("shirt2", 44, kShirt2, "shirt2"),
        tops("shirt3", 46, kShirt3, "shirt3"),
        tops("dress", 48, kDresses, "dress"),
        {"jacket", 52, 6, [](int n) { return cycle(n, 6); },
         [](Pack& p, const Look& l, int) { return jacket_art(p, l); }},
        {"arms", 54, 4, [](int n) { return cycle(n, 4); },
         [](Pack& p, const Look& l, int n) { return arm_art(p, l, n); }},
    };
}

}  // namespace gen::art
