#include "cloth.hpp"

#include <cmath>
#include <functional>

#include "stage/path.hpp"

namespace gen::art::cloth {

using namespace body;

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
        case 10: return {{205, 262}, {230, 340, true}, {218, 336}, {212, 352, true}, {196, 346}, {186, 360, true},
                         {172, 350}, {160, 362}};
        default: return {{203, 262}, {216, 330}, {212, 376, true}, {160, 380}};
    }
}

std::string tier_seams() { return "M104 302q56 8 112 0M93 344q67 10 134 0"; }

Outline top_half(int neck, double hem, double widen, double flare, int skirt) {
    Outline o = neckline(neck);
    bool bare = neck == 5 || neck == 7 || neck == 8;
    if (!bare) {
        o.push_back({186, 151.5 - widen * 0.3});
        o.push_back({199 + widen, 157});
    }
    double top = o.back().y;
    for (double y : {166.0, 182.0, 200.0, 228.0, 248.0, 262.0, 280.0}) {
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
    o.push_back({160, hem + 2});
    return o;
}

std::string sleeves(int kind) {
    if (kind == 0) return "";
    double end = kind == 1 ? 180 : kind == 2 ? 202 : kind == 3 ? 234 : 288;
    double puff = kind == 1 || kind == 6 ? 6 : 0;
    double flare = kind == 5 ? 9 : 0;
    const double w = 2;
    Outline o{{183, 150}, {199, 151.5 - puff * 0.5}, {208 + puff, 163}};
    if (puff > 0 && kind == 6) o.push_back({212 + puff, 180}), o.push_back({arm_out_x(188) + w, 188});
    for (double y : {200.0, 228.0, 260.0})
        if (y < end - 6 && y > 178) o.push_back({arm_out_x(y) + w + flare * (y - 190) / 100, y});
    o.push_back({arm_out_x(end) + w + flare, end, true});
    o.push_back({arm_in_x(std::max(end, 184.0)) - w - flare * 0.4, std::max(end, 184.0) + (kind == 1 ? 2 : 0), true});
    for (double y : {260.0, 228.0, 200.0})
        if (y < end - 6 && y > 186) o.push_back({arm_in_x(y) - w, y});
    o.push_back({190, 170});
    return both(o);
}

std::string trousers(double hem, double widen, double flare) {
    Outline o{{160, 226}, {trunk_x(226) + widen, 226, true}, {trunk_x(250) + widen, 250}, {trunk_x(262) + widen, 262}};
    for (double y : {300.0, 330.0, 360.0, 392.0, 420.0})
        if (y < hem - 6) o.push_back({leg_out(y) + widen + flare * (y - 290) / (hem - 290), y});
    o.push_back({leg_out(hem) + widen + flare, hem, true});
    o.push_back({leg_in(hem) - widen - flare * 0.4, hem, true});
    for (double y : {420.0, 392.0, 360.0, 330.0, 300.0})
        if (y < hem - 6) o.push_back({leg_in(y) - widen, y});
    o.push_back({160.5, 294, true});
    o.push_back({160, 294});
    return mirrored(o);
}

std::string leg_cover(double y0, double widen, bool foot) {
    Outline o;
    for (double y : {y0, 300.0, 330.0, 360.0, 392.0, 420.0})
        if (y >= y0 && (y == y0 || y > y0 + 6)) o.push_back({leg_out(y) + widen, y, y == y0});
    if (foot) {
        o.push_back({leg_out(432) + widen, 432});
        for (Knot k : Outline{{184, 442}, {187, 455}, {182, 464}, {170, 465}, {163, 458}, {163, 444}})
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
    for (double y = box.y + step * 0.6; y < box.y + box.h; y += step * 0.87, ++row)
        for (double x = box.x + step * (row % 2 ? 0.5 : 1); x < box.x + box.w; x += step) {
            bool in = true;
            for (Point p : {Point{x, y}, Point{x - r - 1.5, y}, Point{x + r + 1.5, y}, Point{x, y - r - 1.5}, Point{x, y + r + 1.5}})
                in = in && stage::path_contains(inside, p);
            if (in) d += motif(x, y) + " ";
        }
    return d;
}

}  // namespace

Items fabric(Pack& pack, const std::string& key, const std::string& d, Color c, int tone, int salt) {
    bool white = c.r > 235 && c.g > 235 && c.b > 235;
    int kind = (tone + salt) % 6;
    if (white && kind >= 4) kind = 0;
    switch (kind) {
        case 1: return {banded(d, c, light(c, 0.7), 10, false)};
        case 3: return {banded(d, c, dark(c, 0.25), 8, true)};
        case 4: {  // gingham: bands one way, see-through white bands the other, kept once a shape
            return {banded(d, c, light(c, 0.45), 10, true), shared(pack, key + "/gingham", [&] {
                        return Items{banded(d, rgb(0xffffff, 90), rgb(0xffffff, 0), 8, false, false)};
                    })};
        }
        case 5: {  // a print of dots, hearts or little flowers by the shape, in soft white, kept once a shape
            DrawItem base = piece(d, c);
            int motif = salt % 3;
            return {base, shared(pack, key + "/print" + std::to_string(motif), [&] {
                        std::string m;
                        switch (motif) {
                            case 0: m = print(base.path, base.bounds, 24, 2.6, [](double x, double y) { return circle(x, y, 2.6); }); break;
                            case 1: m = print(base.path, base.bounds, 26, 3.6, [](double x, double y) { return heart(x, y, 3.6); }); break;
                            default: m = print(base.path, base.bounds, 27, 4.4, [](double x, double y) { return star(x, y, 4.4, 5, 0.55); }); break;
                        }
                        return m.empty() ? Items{} : Items{flat(m, rgb(0xffffff, 170))};
                    })};
        }
        default: return {piece(d, c)};
    }
}

}  // namespace gen::art::cloth
