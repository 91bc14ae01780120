// Skirts, trousers, leggings, tights and socks. Legwear is drawn leg by leg,
// so stripes stay on the legs and never cross the gap between them.
#include "cloth.hpp"

namespace gen::art {

namespace {

using namespace body;
using namespace cloth;

// Skirts, trousers and leggings share this palette. No entry has all three channels above 235, so
// these colours as listed do not trip the white test in fabric.
const std::vector<std::uint32_t> kBottoms = {0x3a5a9a, 0x2a2a38, 0xe84a6f, 0xc8a070, 0x5ab88a, 0x9a5ad0,
                                             0xf2c14e, 0x8a3a2a, 0xf29ac0, 0x4aa0c0, 0xe8e0d0};

// A stripe down the outside of each leg, or a contrasting band at the hem,
// so that two colourways of one cut never look the same.
Items leg_trim(const Look& look, Color c, double hem, double widen) {
    // Starting at shape + 1 makes neighbouring shapes begin their search at different trim
    // colours.
    Color t = contrast(c, look.shape + 1);
    // The stripe needs a leg longer than 330. Shorts (hem 296) and above-the-knee leggings (322)
    // drop through to the empty result.
    if (trim_kind(look) == 1 && hem > 330) {
        Outline o;
        // Knots closer than 8 to the hem are left out, as the last one is set at hem - 4. A hem of
        // 392 gives 300, 330, 360 and then 388. The 2.2 inset is half the 4.4 ink line, so the
        // ink's outer side meets the widened edge of the leg.
        for (double y : {300.0, 330.0, 360.0, 392.0, 420.0})
            if (y < hem - 8) o.push_back({leg_out(y) + widen - 2.2, y});
        o.push_back({leg_out(hem - 4) + widen - 2.2, hem - 4});
        std::string d = smooth(o, false) + " " + smooth(reflect(o), false);
        // The wide ink line goes under the narrower coloured one and shows as a 0.7 border on each
        // side.
        return {line(d, 4.4, kInk), line(d, 3, t)};
    }
    if (trim_kind(look) == 2) {
        double y = hem - 4;
        return {path(both({{leg_in(y - 4) - widen * 0.15, y - 4, true},
                           {leg_out(y - 4) + widen, y - 4, true},
                           {leg_out(y) + widen, y, true},
                           {leg_in(y) - widen * 0.15, y, true}}),
                     t, kInk, 0.9)};
    }
    return {};
}

// Builds the right half from the waist down, mirrors it and covers it with fabric. Seams and folds
// go into a shared item keyed by shape alone, which works because form reads the garment's path
// and bounds and not its colour. The lambda captures look and d_skirt by reference, so it has to
// run before this method returns.
Items skirt_art(Pack& pack, const Look& look) {
    Color c = pick(kBottoms, look, 2);
    Outline o{{160, 224}, {trunk_x(224) + 2, 224, true}, {trunk_x(240) + 2, 240}};
    Outline s = skirt_profile(look.shape);
    o.insert(o.end(), s.begin(), s.end());
    std::string d_skirt = mirrored(o);
    Items v = fabric(pack, "skirt/" + std::to_string(look.shape), d_skirt, c, look.tone, look.shape);
    v.push_back(shared(pack, "skirt/" + std::to_string(look.shape), [&look, &d_skirt, c] {
        Items d = form(piece(d_skirt, c), 0);
        d.push_back(line("M134 233q26 5 52 0", 1.2, rgb(0x000000, 70)));
        if (look.shape == 8) d.push_back(line(tier_seams(), 1.2, rgb(0x000000, 70)));
        return d;
    }));
    return v;
}

Items pants_art(Pack& pack, const Look& look) {
    Color c = pick(kBottoms, look);
    // Straight, bell-bottoms, shorts, capris, joggers gathered at the ankle, wide.
    static const double hem[] = {432, 432, 296, 392, 422, 418};
    // Extra width at the hem, which trousers phases in from y = 290. The bell-bottoms' 16 is about
    // 7.9 at the knee (70/142 of the way), and the joggers' -3 draws the ankle in.
    static const double flare[] = {2, 16, 6, 3, -3, 6};
    static const double widen[] = {3, 2, 4, 2.5, 5, 6};
    int s = look.shape;
    // With s + 1 as salt, the fabric kind is always one step past the trim kind modulo 3. Striped
    // and gingham cloth (kinds 1 and 4) therefore meets trim kind 0 and gets no leg trim on top.
    Items v = fabric(pack, "pants/" + std::to_string(s), trousers(hem[s], widen[s], flare[s]), c, look.tone, s + 1);
    for (DrawItem& it : leg_trim(look, c, hem[s], widen[s])) v.push_back(it);
    // Nothing in here may depend on the colour or tone, since the key names only the cut.
    v.push_back(shared(pack, "pants/" + std::to_string(s), [s] {
        Color ink = rgb(0x000000, 70);
        Items d{line("M134 236q26 4 52 0M160 238v18", 1.2, ink)};
        if (s == 0 || s == 2) {
            // Denim: gold topstitching down the outseams, round the front
            // pockets and the fly, and rivets at the pocket corners.
            double end = s == 0 ? 424 : hem[s] - 6;
            // The stitching stops at 424 on the straight cut and at 290 on the shorts, where only
            // the 268 knot lies far enough above the end to be kept.
            Outline seam;
            for (double y : {268.0, 300.0, 330.0, 360.0, 392.0, 420.0})
                if (y < end - 4) seam.push_back({leg_out(y) + widen[s] - 3, y});
            seam.push_back({leg_out(end) + widen[s] - 3, end});
            std::string stitch = smooth(seam, false) + " " + smooth(reflect(seam), false) +
                                 " M178 240q2 13 16 17M142 240q-2 13-16 17M155 241v14q0 5 5 6";
            d.push_back(line(stitch, 0.9, rgb(0xe8b050, 210)));
            d.push_back(flat(circle(193, 257, 1.3) + " " + circle(127, 257, 1.3), rgb(0xd8c8a0)));
        }
        if (s == 5) d.push_back(line("M130 404h22M168 404h22", 2, ink));  // cuffs
        // The lower corners follow the trousers' own hem: widen 5 plus flare -3 gives the 2 added
        // at 422.
        if (s == 4)
            d.push_back(flat(both({{leg_in(414) - 0.5, 414, true},
                                   {leg_out(414) + 4, 414, true},
                                   {leg_out(422) + 2, 422, true},
                                   {leg_in(422), 422, true}}),
                             rgb(0x000000, 70)));  // ribbed ankle bands
        // The fill has zero alpha, so only the ink outline of the patches shows.
        if (s == 3 || s == 0) d.push_back(path("M192 292h8v16h-8zM120 292h8v16h-8z", rgb(0x000000, 0), ink, 1.2));
        return d;
    }));
    return v;
}

Items leggings_art(Pack& pack, const Look& look) {
    Color c = pick(kBottoms, look, 4);
    static const double hem[] = {434, 408, 322, 370};  // full, cropped, above the knee, below the knee
    std::string d = trousers(hem[look.shape], 0.8, 0);
    Items v = fabric(pack, "leggings/" + std::to_string(look.shape), d, c, look.tone, look.shape);
    for (DrawItem& it : leg_trim(look, c, hem[look.shape], 0.8)) v.push_back(it);
    return v;
}

Items stocking_art(const Look& look) {
    // Sheer, but never so pale or so near the skin that they vanish: the
    // nude is a warm tan with a seam, the white a lace of grey rows.
    static const std::vector<std::uint32_t> c = {0x202028, 0xb07850, 0xe84a6f, 0xffffff, 0x9a5ad0, 0x4a7ae0, 0x8a5a3a};
    Color base = pick(c, look);
    // Of this palette only 0xffffff passes. It needs a grey edge and grey rows to be seen at all.
    bool white = base.r > 240 && base.g > 240;
    Color k = alpha(base, look.tone % 2 ? 170 : 210);
    Color edge = white ? rgb(0x9090a8) : dark(base, 0.4);
    // Fill and edge in one item.
    auto edged = [&](DrawItem it) {
        // The item comes in by value, so the stroke is set on a copy and the caller's item stays
        // as it was.
        it.paint.stroke = edge;
        it.paint.stroke_width = 1;
        return it;
    };
    auto sheer = [&](const std::string& d) {
        return edged(white ? banded(d, alpha(base, 230), rgb(0xc8c8dc, 230), 24, false, false) : path(d, k));
    };
    switch (look.shape) {
        // Legs and feet overlap between 420 and 434, so they go into one path. As two see-through
        // items they would darken where they cross.
        case 0:  // tights
            return {sheer(trousers(434, 0.6, 0) + " " + leg_cover(420, 0.6, true)),
                    line("M172 300V440M148 300V440", 0.8, alpha(edge, 140))};
        case 1:
            return {sheer(leg_cover(318, 0.8, true)),
                    line("M134 320h24M162 320h24", 3, alpha(white ? edge : base, 255))};
        default:
            return {edged(banded(leg_cover(300, 0.8, false), k, alpha(white ? rgb(0xc8c8dc) : light(base, 0.6), 180),
                                 14, false, false))};
    }
}

Items sock_art(Pack& pack, const Look& look) {
    static const std::vector<std::uint32_t> c = {0xffffff, 0x202028, 0xe84a6f, 0xf29ac0, 0x4a7ae0, 0xf2c14e, 0x5ab88a};
    Color k = pick(c, look);
    static const double top[] = {418, 392, 358, 324, 382, 340};  // ankle, crew, knee, over the knee, frilled, slouchy
    int s = look.shape;
    std::string d = leg_cover(top[s], s == 5 ? 3.5 : 1.4, true);
    // Odd tones are banded and even ones plain. The slouchy sock stands 3.5 off the leg instead of
    // 1.4, which leaves room for its folds.
    Items v{look.tone % 2 ? banded(d, k, s == 1 ? rgb(0xf0f0f0) : dark(k, 0.35), 10, false) : piece(d, k)};
    v.push_back(shared(pack, "sock/" + std::to_string(s), [&] {
        double y = top[s];
        Color ink = rgb(0x000000, 60);
        if (s == 4)  // a frill at the top
            return Items{path(both({{leg_out(y) + 4, y - 2, true},
                                    {leg_out(y) + 2, y + 6},
                                    {leg_in(y) - 2, y + 6},
                                    {leg_in(y) - 4, y - 2, true}}),
                              rgb(0xffffff, 230), kInk, 1)};
        // The two folds lean against each other: the upper drops 4 toward the inner side, the
        // lower rises 4. With the top at 340 they start at 360 and 384.
        if (s == 5)
            return Items{line(both({{leg_out(y + 20) + 4, y + 20}, {leg_in(y + 20) - 4, y + 24}}, 160) + " " +
                                  both({{leg_out(y + 44) + 4, y + 44}, {leg_in(y + 44) - 4, y + 40}}),
                              1, ink)};
        // The left cuff line is the right one written as 320 - x, since this string is not passed
        // through both.
        return Items{line("M" + num(leg_in(y + 5) - 1) + " " + num(y + 5) + "H" + num(leg_out(y + 5) + 1) + "M" +
                              num(320 - leg_in(y + 5) + 1) + " " + num(y + 5) + "H" + num(320 - leg_out(y + 5) - 1),
                          1.4, ink)};
    }));
    return v;
}

Items briefs_art(const Look& look) {
    static const std::vector<std::uint32_t> c = {0xf4a0c0, 0x9ad0f0, 0x202028};
    Color k = pick(c, look);
    if (look.shape == 0)
        return {piece(mirrored({{160, 244}, {trunk_x(244) + 1, 244, true}, {198.5, 268, true}, {176, 282}, {160, 296}}),
                      k)};
    return {piece(trousers(312, 1.5, 1), k)};
}

}  // namespace

// The count in each row has to stay in step with the tables its drawing method indexes by shape:
// six hems for pants, four for leggings, six tops for kneehighs. Raising a count without adding
// table rows would read past the array. For skirts, skirt_profile answers the twelfth shape with
// its default.
std::vector<Library> bottom_libraries() {
    return {
        {"bodybottom", 34, 2, [](int n) { return cycle(n, 2); },
         [](Pack&, const Look& l, int) { return briefs_art(l); }},
        {"stockings", 24, 3, [](int n) { return cycle(n, 3); },
         [](Pack&, const Look& l, int) { return stocking_art(l); }},
        {"kneehighs", 26, 6, [](int n) { return cycle(n, 6); },
         [](Pack& p, const Look& l, int) { return sock_art(p, l); }},
        {"leggings", 28, 4, [](int n) { return cycle(n, 4); },
         [](Pack& p, const Look& l, int) { return leggings_art(p, l); }},
        {"pants", 36, 6, [](int n) { return cycle(n, 6); },
         [](Pack& p, const Look& l, int) { return pants_art(p, l); }},
        {"skirts", 38, 12, [](int n) { return cycle(n, 12); },
         [](Pack& p, const Look& l, int) { return skirt_art(p, l); }},
    };
}

}  // namespace gen::art
