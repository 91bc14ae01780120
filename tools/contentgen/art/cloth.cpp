/*
 * Builds garments as right-half outlines around the axis x = 160, turns them into whole path
 * strings, and dresses those with pattern, folds and shading. The neckline and skirt profiles are
 * pieces that top_half joins into a top or a dress, while sleeves, trousers and leg_cover each
 * return a finished path. A path then goes through fabric, which picks the pattern from tone and
 * salt, and the resulting item can be handed to form and bust_shade, which add lines only where
 * sampled points fall inside it. Nothing is remembered here between calls; overlays meant for
 * reuse go through the Pack under the caller's key.
 */
#include "cloth.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "stage/path.hpp"

namespace gen::art::cloth {

using namespace body;

// Knots run from the axis outward, and the last one is where top_half carries on. Kinds 5, 7 and 8
// end beside the arm at y 172 to 178 instead of on the shoulder, and top_half lists them by
// number. The default must therefore be asked for as 8: a higher number would get this line but
// also a shoulder.
Outline neckline(int kind) {
    switch (kind) {
        case 0: return {{160, 156}, {168, 154}, {173, 148, true}};
        case 1: return {{160, 184, true}, {174, 148, true}};
        case 2: return {{160, 174}, {170, 168}, {176, 150, true}};
        case 3: return {{160, 168, true}, {174, 168, true}, {176, 150, true}};
        case 4: return {{160, 153}, {182, 150, true}};
        case 5: return {{160, 177, true}, {167, 169}, {178, 168}, {194, 176, true}};
        case 6: return {{160, 141}, {170, 139.5, true}, {171, 148, true}};  // a turtleneck folds over below the chin
        case 7: return {{160, 174, true}, {169, 152}, {170, 141, true}, {175, 142, true}, {193, 178, true}};
        default: return {{160, 170}, {182, 170}, {201, 172, true}};
    }
}

// Gives 0, 1 or 2, which leg_trim reads as no trim, stripe and hem band. Consecutive tones of one
// shape always differ: shape 0 in tones 3, 4 and 5 gives 0, 1 and 2.
int trim_kind(const Look& look) { return (look.tone + look.shape) % 3; }

// Walks the trims from index k, wrapping round, and takes the first whose channel differences add
// up to 220 or more. For the yellow 0xf2c14e with k = 2, yellow itself differs by 0 and the pink
// by 162, so the blue wins with 385. White and the dark trim are 625 apart, so any colour is far
// enough from at least one of them. k must not be negative.
Color contrast(Color c, int k) {
    static const std::uint32_t kTrims[] = {0xffffff, 0x2a2a38, 0xf2c14e, 0xe84a6f, 0x4a7ae0};
    for (int i = 0; i < 5; ++i) {
        Color t = rgb(kTrims[(k + i) % 5]);
        if (std::abs(t.r - c.r) + std::abs(t.g - c.g) + std::abs(t.b - c.b) >= 220) return t;
    }
    return rgb(0x2a2a38);
}

std::string neck_edge(int kind) {
    Outline o = neckline(kind);
    // In a full outline the axis knot is a point midway along a mirrored curve, and some kinds
    // leave it smooth. Here each half is an open line of its own, so both ends are made corners.
    o.front().corner = true;
    o.back().corner = true;
    return smooth(o, false) + " " + smooth(reflect(o), false);
}

// Knots go from the hip, y 252 to 262, down to the hem and in to the axis. The first must stay
// below the caller's last waist knot (240 in skirt_art, 228 in top_half), and the last must lie on
// x = 160 so that the mirrored halves meet.
Outline skirt_profile(int kind) {
    switch (kind) {
        case 0: return {{201, 262}, {222, 350, true}, {160, 356}};
        case 1: return {{204, 258}, {224, 302, true}, {160, 306}};
        case 2: return {{206, 252}, {223, 316}, {266, 452, true}, {160, 458}};
        case 3: return {{199, 262}, {193, 330}, {196, 376}, {230, 446, true}, {160, 450}};
        case 4: return {{200, 262}, {194, 346, true}, {160, 348}};
        case 5: return {{206, 258}, {222, 318}, {245, 398, true}, {160, 404}};
        case 6: return {{204, 258}, {218, 292}, {200, 314, true}, {160, 316}};
        case 7: return {{203, 262}, {232, 392, true}, {196, 352}, {160, 318}};
        case 8: return {{204, 262}, {216, 302}, {228, 344}, {238, 386, true}, {160, 390}};  // the tiers are seams
        case 9: return {{206, 260}, {216, 300}, {200, 338, true}, {160, 332}};
        // A hem of points: each corner knot hangs lower than the one outside it (340, 352, 360,
        // then 362 on the axis), with a smooth rise between them.
        case 10:
            return {{205, 262}, {230, 340, true}, {218, 336}, {212, 352, true},
                    {196, 346}, {186, 360, true}, {172, 350}, {160, 362}};
        default: return {{203, 262}, {216, 330}, {212, 376, true}, {160, 380}};
    }
}

// The ends follow the side knots of profile 8: x 216 at y 302 mirrors to 104, and the second seam
// stops one short of 228 at y 344. Moving those knots means moving these seams.
std::string tier_seams() { return "M104 302q56 8 112 0M93 344q67 10 134 0"; }

// A negative skirt means a plain top, closed at hem with flare. Otherwise the side runs to the
// waist at 228 and the skirt profile finishes the outline, so hem and flare have no effect.
Outline top_half(int neck, double hem, double widen, double flare, int skirt) {
    Outline o = neckline(neck);
    bool bare = neck == 5 || neck == 7 || neck == 8;
    if (!bare) {
        o.push_back({186, 151.5 - widen * 0.3});
        o.push_back({199 + widen, 157});
    }
    double top = o.back().y;
    for (double y : {166.0, 182.0, 200.0, 228.0, 248.0, 262.0, 280.0}) {
        // Trunk knots too near the neckline's end or the hem are dropped, as knots almost on top
        // of each other would kink the smoothed side. After neckline 8, which ends at 172, the
        // first kept is 182; with a hem of 248 the last is 228.
        if (y <= top + 3) continue;
        if (y >= (skirt >= 0 ? 228.0 : hem) - 3) break;
        o.push_back({trunk_x(y) + widen, y});
    }
    if (skirt >= 0) {
        o.push_back({trunk_x(228) + widen, 228});
        Outline s = skirt_profile(skirt);
        o.insert(o.end(), s.begin(), s.end());
        return o;
    }
    o.push_back({trunk_x(hem) + widen + flare, hem, true});
    // The hem hangs 2 lower at the axis than at the sides, so it curves round the body.
    o.push_back({160, hem + 2});
    return o;
}

// Traces the right sleeve down the outer edge, across the cuff and up the inner edge to the
// armpit, then doubles it. Kinds 1 to 3 end at 180, 202 and 234, and the rest at 288. Kinds 1 and
// 6 puff at the shoulder, and kind 5 flares toward the wrist. The form method repeats these
// lengths, so the two must change together.
std::string sleeves(int kind) {
    if (kind == 0) return "";
    double end = kind == 1 ? 180 : kind == 2 ? 202 : kind == 3 ? 234 : 288;
    double puff = kind == 1 || kind == 6 ? 6 : 0;
    double flare = kind == 5 ? 9 : 0;
    const double w = 2;
    Outline o{{183, 150}, {199, 151.5 - puff * 0.5}, {208 + puff, 163}};
    // The long puffed sleeve swells to x 218 at y 180 and is gathered to about 212 by y 188, close
    // to the arm again.
    if (puff > 0 && kind == 6) o.push_back({212 + puff, 180}), o.push_back({arm_out_x(188) + w, 188});
    for (double y : {200.0, 228.0, 260.0})
        if (y < end - 6 && y > 178) o.push_back({arm_out_x(y) + w + flare * (y - 190) / 100, y});
    o.push_back({arm_out_x(end) + w + flare, end, true});
    // The arm's inner edge starts at 182, so a cuff ending at 180 cannot be level. Its inner end
    // is held to 184, plus 2 for the short sleeve.
    o.push_back({arm_in_x(std::max(end, 184.0)) - w - flare * 0.4, std::max(end, 184.0) + (kind == 1 ? 2 : 0), true});
    for (double y : {260.0, 228.0, 200.0})
        if (y < end - 6 && y > 186) o.push_back({arm_in_x(y) - w, y});
    o.push_back({190, 170});
    return both(o);
}

std::string trousers(double hem, double widen, double flare) {
    Outline o{{160, 226}, {trunk_x(226) + widen, 226, true}, {trunk_x(250) + widen, 250}, {trunk_x(262) + widen, 262}};
    // Flare grows in proportion from y = 290 to its full value at the hem. Knots within 6 of the
    // hem give way to the hem knot itself.
    for (double y : {300.0, 330.0, 360.0, 392.0, 420.0})
        if (y < hem - 6) o.push_back({leg_out(y) + widen + flare * (y - 290) / (hem - 290), y});
    o.push_back({leg_out(hem) + widen + flare, hem, true});
    // The inner edges keep to the legs below the crotch, so that the two
    // legs stand apart with a gap between them rather than as one column.
    auto inner = [widen](double y, double extra) {
        // The floor of 161 holds each leg at least 1 off the axis, leaving a gap of 2 or more.
        // Widen 6 at y 300 would give 158.5 and is held at 161; at 330 only 0.15 of the widening
        // counts, giving 162.1.
        return std::max(161.0, leg_in(y) - widen * (y < 320 ? 0.5 : 0.15) - extra);
    };
    o.push_back({inner(hem, flare * 0.2), hem, true});
    for (double y : {420.0, 392.0, 360.0, 330.0, 300.0})
        if (y < hem - 6) o.push_back({inner(y, 0), y});
    o.push_back({160.5, 294, true});
    o.push_back({160, 294});
    return mirrored(o);
}

// Covers both legs from y0 downward. With a foot, the outline passes 432 and goes round the sock
// or boot shape; without one, it is cut straight across at 434.
std::string leg_cover(double y0, double widen, bool foot, bool toe) {
    Outline o;
    for (double y : {y0, 300.0, 330.0, 360.0, 392.0, 420.0})
        if (y >= y0 && (y == y0 || y > y0 + 6)) o.push_back({leg_out(y) + widen, y, y == y0});
    if (foot) {
        o.push_back({leg_out(432) + widen, 432});
        const Outline sock{{184, 442}, {187, 455}, {182, 464}, {170, 465}, {163, 458}, {163, 444}};
        const Outline boot{{184.5, 444}, {190, 452}, {193.5, 460}, {190.5, 466.5},
                           {178, 467.5}, {169, 466}, {163, 458},   {163, 444}};
        // The foot is widened away from its middle: knots right of 172 move outward, the others
        // inward, and only those below 460 move down, so the sole thickens while the instep keeps
        // its height.
        for (Knot k : toe ? boot : sock)
            o.push_back({k.x + (k.x > 172 ? widen : -widen), k.y + (k.y > 460 ? widen : 0)});
    } else {
        o.push_back({leg_out(434) + widen, 434, true});
        o.push_back({leg_in(434) - widen, 434, true});
    }
    for (double y : {420.0, 392.0, 360.0, 330.0, 300.0})
        if (y > y0 + 6) o.push_back({leg_in(y) - widen, y});
    o.push_back({leg_in(std::max(y0, 288.0)) - widen, y0, true});
    return both(o);
}

namespace {

// A print scattered over the garment: a motif at each point of a staggered
// grid whose motif lies wholly inside the outline, so no print crosses an
// edge (the pack has no clipping).
std::string print(const stage::Path& inside, const Rect& box, double step, double r,
                  const std::function<std::string(double, double)>& motif) {
    std::string d;
    int row = 0;
    // Rows 0.87 of a step apart, with odd rows shifted by half a step, put neighbouring motifs at
    // nearly equal distances. With step 24, rows are 20.88 apart and begin 24 or 12 from the box's
    // left side.
    for (double y = box.y + step * 0.6; y < box.y + box.h; y += step * 0.87, ++row)
        for (double x = box.x + step * (row % 2 ? 0.5 : 1); x < box.x + box.w; x += step) {
            bool in = true;
            // The motif is judged by its centre and four points 1.5 beyond its radius, so r must
            // match the size the motif is drawn at.
            for (Point p : {Point{x, y}, Point{x - r - 1.5, y}, Point{x + r + 1.5, y}, Point{x, y - r - 1.5},
                            Point{x, y + r + 1.5}})
                in = in && stage::path_contains(inside, p);
            if (in) d += motif(x, y) + " ";
        }
    return d;
}

// Each point must be inside together with its four neighbours at the margin. Nothing between the
// points is tested, so a curve has to be sampled closely first, as along does with nine points.
bool inside(const stage::Path& p, const std::vector<Point>& pts, double margin) {
    for (Point q : pts)
        for (Point m : {Point{0, 0}, Point{margin, 0}, Point{-margin, 0}, Point{0, margin}, Point{0, -margin}})
            if (!stage::path_contains(p, {q.x + m.x, q.y + m.y})) return false;
    return true;
}

// Points along a quadratic from a through control c to b.
std::vector<Point> along(Point a, Point c, Point b) {
    std::vector<Point> v;
    for (int i = 0; i <= 8; ++i) {
        double t = i / 8.0, u = 1 - t;
        v.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
    }
    return v;
}

// Draws the same curve that along samples; pass both the same three points, or the test says
// nothing about the line drawn.
std::string quad(Point a, Point c, Point b) { return Pen().M(a).Q(c, b).str(); }

}  // namespace

Items bust_shade(const DrawItem& garment, double neck_y, bool patterned) {
    const stage::Path& in = garment.path;
    const Rect& box = garment.bounds;
    const double under = kBustY + 9;
    // No shade when the neckline reaches 186 or lower, when the garment ends at 211 or higher, or
    // when one of the sample points around the crescent is less than 2 inside the cloth.
    if (neck_y >= kBustY - 2 || box.y + box.h <= under + 14 ||
        !inside(in, {{138, under - 3}, {182, under - 3}, {160, under + 6}, {149, under + 6}, {171, under + 6}}, 2))
        return {};
    // On a plain cloth a soft crescent under each breast; on a stripe, a
    // check or a print a shade would lie over the pattern as a smudge, so
    // the form is told by the line where the cloth turns under instead.
    if (patterned)
        return {line(
            Pen().M({139, under - 2}).Q({149, under + 5}, {160, under}).Q({171, under + 5}, {181, under - 2}).str(),
            1.2, rgb(0x000000, 70))};
    // The path goes out along the upper curve and returns along a deeper one through the same two
    // ends. It is 5 deep at the middle and tapers to nothing at 138 and 182.
    return {flat(Pen()
                     .M({138, under - 3})
                     .Q({149, under + 5}, {160, under})
                     .Q({171, under + 5}, {182, under - 3})
                     .Q({171, under + 9}, {160, under + 5})
                     .Q({149, under + 9}, {138, under - 3})
                     .Z()
                     .str(),
                 rgb(0x000000, 30))};
}

// Repeats the choice made in fabric, white rule included, so the two must change together and be
// given the same colour, tone and salt. Plain cloth and the ombre count as unpatterned.
bool patterned(Color c, int tone, int salt) {
    bool white = c.r > 235 && c.g > 235 && c.b > 235;
    int kind = (tone + salt) % 6;
    if (white && kind >= 4) kind = 0;
    return kind != 0 && kind != 2;
}

Items form(const DrawItem& garment, int sleeve) {
    const stage::Path& in = garment.path;
    const Rect& box = garment.bounds;
    const Color fold = rgb(0x000000, 64), soft = rgb(0x000000, 26);
    Items out;

    // Folds rising from the hem: each starts as low as it can while it stays
    // inside, and is kept only when it is long enough to read.
    double hem = box.y + box.h;
    // Anything reaching below 282 is treated as a skirt, with folds starting no higher than 266.
    // Shorter garments get folds only in about their last 22.
    bool skirt = hem > kHipY + 20;
    double top = skirt ? std::max(box.y, kHipY + 4.0) : std::max(box.y + 10, hem - 22);
    std::string folds, shades;
    const double spread[] = {-0.62, -0.22, 0.18, 0.58};
    for (int i = 0; i < 4; ++i) {
        double k = spread[i];
        double half_top = trunk_x(std::min(top, kCrotchY)) - 160;
        Point a{160 + k * half_top * 0.8, top};
        for (double y = hem - 3; y > top + 14; y -= 3) {
            double half = 0;
            // Steps right from the axis to measure the half width at this height. The garment is
            // symmetric, so the result serves folds on both sides. Where the hem is higher in the
            // middle, the axis is already outside and the half width stays 0, so the try fails and
            // the search moves up.
            for (double x = 160; x < box.x + box.w && stage::path_contains(in, {x, y}); x += 1) half = x - 160;
            Point b{160 + k * half * 0.92, y};
            Point c{(a.x + b.x) / 2 + (i % 2 ? 3 : -3), (a.y + b.y) / 2};
            // The search climbs from the hem, so the first fold that fits is the longest. If even
            // that is too short, higher ones would be shorter still, hence the break. The 2.5
            // margin equals the sideways shift of the soft shade drawn beside the fold.
            if (!inside(in, along(a, c, b), 2.5)) continue;
            if (b.y - a.y < (skirt ? 22 : 10)) break;
            folds += quad(a, c, b) + " ";
            shades += quad({a.x + 2, a.y + 4}, {c.x + 2.5, c.y}, {b.x + 2.5, b.y}) + " ";
            break;
        }
    }
    // Shades go in before the folds so that the thin dark lines stay on top.
    if (!shades.empty()) out.push_back(line(shades, 3.2, soft));
    if (!folds.empty()) out.push_back(line(folds, 1.1, fold));

    // Creases at the sleeve ends, and at the elbow of a long sleeve.
    std::string sl = sleeves(sleeve);
    if (!sl.empty() && sleeve >= 2) {
        // Made only for its path, which the crease test needs; the ink colour never reaches the
        // result.
        DrawItem sp = piece(sl, kInk);
        double end = sleeve == 2 ? 202 : sleeve == 3 ? 234 : 288;
        std::string creases;
        auto crease = [&](Point a, Point c, Point b) {
            // Only the right sleeve is tested. The left crease is its mirror image about kMid, so
            // it fits whenever the right one does.
            if (inside(sp.path, along(a, c, b), 1.2))
                creases += quad(a, c, b) + " " +
                           quad({2 * kMid - a.x, a.y}, {2 * kMid - c.x, c.y}, {2 * kMid - b.x, b.y}) + " ";
        };
        double y = end - 7;
        crease({arm_in_x(y) + 1, y}, {(arm_in_x(y) + arm_out_x(y)) / 2, y + 3}, {arm_out_x(y) - 1, y - 1});
        if (sleeve == 4 || sleeve == 6) {
            crease({arm_in_x(226) - 0.5, 222}, {arm_in_x(228) + 3, 228}, {arm_in_x(232) + 6, 229});
            crease({arm_out_x(240) - 1, 236}, {arm_out_x(242) - 4, 241}, {arm_out_x(246) - 7, 242});
        }
        if (!creases.empty()) out.push_back(line(creases, 1.3, rgb(0x000000, 84)));
    }
    return out;
}

// The key must stand for one outline: the gingham and print overlays are shared under it, so two
// different paths under one key would get each other's overlay. The colour may vary freely,
// because the overlays contain nothing but white.
Items fabric(Pack& pack, const std::string& key, const std::string& d, Color c, int tone, int salt) {
    bool white = c.r > 235 && c.g > 235 && c.b > 235;
    int kind = (tone + salt) % 6;
    // Gingham and prints are drawn in white and would not show on white cloth, so it falls back to
    // plain.
    if (white && kind >= 4) kind = 0;
    switch (kind) {
        case 1: return {banded(d, c, light(c, 0.7), 10, false)};
        case 2: {  // ombre: the colour fading to a pale tint toward the hem, like dyed satin
            DrawItem it = path(d, c, kInk, kLineW);
            stage::Gradient g;
            g.y0 = std::floor(it.bounds.y), g.y1 = std::ceil(it.bounds.y + it.bounds.h);
            // The upper 35 percent keeps the full colour before the fade. White has no paler tint
            // to fade to, so it runs to a light blue instead.
            g.stops = {{0, c}, {0.35, c}, {1, white ? rgb(0xb8c8e8) : light(c, 0.62)}};
            it.paint.gradient = g;
            it.paint.fill.reset();
            // Satin's sheen: a soft light running down the fall of the cloth.
            const Rect& r = it.bounds;
            Point a{r.x + r.w * 0.34, r.y + r.h * 0.5}, q{r.x + r.w * 0.3, r.y + r.h * 0.7},
                b{r.x + r.w * 0.36, r.y + r.h * 0.9};
            // The sheen is added only when the piece is taller than 60 and the whole curve lies at
            // least 5 inside, which keeps the 5-wide stroke off the edges.
            if (r.h > 60 && inside(it.path, along(a, q, b), 5))
                return {it, line(quad(a, q, b), 5, rgb(0xffffff, 70)), line(quad(a, q, b), 1.6, rgb(0xffffff, 110))};
            return {it};
        }
        case 3: return {banded(d, c, dark(c, 0.25), 8, true)};
        case 4: {  // gingham: bands one way, see-through white bands the other, kept once a shape
            return {banded(d, c, light(c, 0.45), 10, true), shared(pack, key + "/gingham", [&] {
                        return Items{banded(d, rgb(0xffffff, 90), rgb(0xffffff, 0), 8, false, false)};
                    })};
        }
        case 5: {  // a print of dots, hearts or little flowers by the shape, in soft white, kept once a shape
            DrawItem base = piece(d, c);
            // The motif depends on salt and not on tone, and its number is part of the key, so a
            // shape used with another salt gets an overlay of its own.
            int motif = salt % 3;
            return {base, shared(pack, key + "/print" + std::to_string(motif), [&] {
                        std::string m;
                        switch (motif) {
                            case 0:
                                m = print(base.path, base.bounds, 24, 2.6,
                                          [](double x, double y) { return circle(x, y, 2.6); });
                                break;
                            case 1:
                                m = print(base.path, base.bounds, 26, 3.6,
                                          [](double x, double y) { return heart(x, y, 3.6); });
                                break;
                            default:
                                m = print(base.path, base.bounds, 27, 4.4,
                                          [](double x, double y) { return star(x, y, 4.4, 5, 0.55); });
                                break;
                        }
                        // A garment too small for a single motif yields no item rather than one
                        // with an empty path.
                        return m.empty() ? Items{} : Items{flat(m, rgb(0xffffff, 170))};
                    })};
        }
        default: return {piece(d, c)};
    }
}

}  // namespace gen::art::cloth
