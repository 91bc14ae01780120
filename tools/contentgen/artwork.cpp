/*
 * Builds the symbols of the dressed figure and returns the root clips that show them. add_figure
 * goes through the plain layers, the slot groups and the underwear in turn; art_for draws an item
 * from its target's library and poses it, or gives a small ellipse where there is no library. One
 * set, bent, is shared by the pose calls of a run. Clips are gathered with a depth and sorted by
 * it at the end.
 */
#include "artwork.hpp"

#include <algorithm>
#include <set>

#include "art/body.hpp"
#include "art/library.hpp"
#include "art/scenes.hpp"
#include "avatar/catalogue.hpp"

namespace gen {

namespace {

using art::Items;

// The underwear the figure always wears: a strapless bra and briefs, so
// that nothing shows above a strapless or off-shoulder garment.
Items brapanties_art() {
    using namespace art::body;
    Color c = rgb(0xf8e4ee);
    return {art::piece(art::both({{161, 196, true}, {166, 178}, {176, 171}, {189, 177}, {194, 194, true}, {178, 198}}),
                       c),
            art::piece(art::mirrored(
                           {{160, 246}, {trunk_x(246) + 1, 246, true}, {198.5, 270, true}, {178, 284}, {160, 296}}),
                       c)};
}

// A target with no library is a new table row: it still shows something.
Items fallback_art(int n) { return {ellipse_c(40 + (n * 37) % 240, 300 + (n * 53) % 140, 8, 8, item_color(n))}; }

// Drawn for the upright figure, then put into the standing pose.
Items art_for(Pack& pack, const std::string& target, int n, std::set<std::string>& bent) {
    const art::Library* lib = art::library(target);
    if (!lib) return fallback_art(n);
    art::Look look = lib->look(n);
    Items v = lib->draw(pack, look, n);
    // A library without a hold function is posed as Bend, the same hold the underwear gets.
    art::pose::apply(pack, v, lib->hold ? lib->hold(look) : art::pose::Hold::Bend, bent);
    return v;
}

}  // namespace

// item_button finds the pictures again through these two functions, so a prefix changed here stays
// in step there.
std::string layer_symbol(const std::string& layer) { return "layer/" + layer; }
std::string slot_symbol(const std::string& slot) { return "slot/" + slot; }

std::vector<Placed> add_figure(Pack& pack) {
    struct Entry {
        int z;
        Placed p;
    };
    std::vector<Entry> out;
    std::set<std::string> bent;
    auto z_of = [](const std::string& name) {
        const art::Library* l = art::library(name);
        return l ? l->z : 50;
    };
    for (auto& row : avatar::layer_rows()) {
        if (row.slot_group) continue;
        // Pick families show an item on frame 1 too; the others show nothing there.
        bool picks = false;
        for (auto& fam : avatar::families())
            if (fam.target == row.name && fam.behaviour == avatar::Behaviour::Pick) picks = true;
        add_symbol(pack, layer_symbol(row.name), row.needed);
        for (int fr = 1; fr <= row.needed; ++fr) {
            // With needed at 4, a Pick layer holds items 1 to 4, while another leaves frame 1
            // empty and holds items 1 to 3 on frames 2 to 4. item_button counts on the same shift.
            int item = picks ? fr : fr - 1;
            if (item < 1) continue;
            Items art = art_for(pack, row.name, item, bent);
            pack.symbols[layer_symbol(row.name)].frames[fr - 1].items = std::move(art);
        }
        out.push_back({z_of(row.name), {row.name, layer_symbol(row.name)}});
    }
    for (auto& g : avatar::slot_groups()) {
        add_symbol(pack, "figure/" + g.container);
        for (int k = 1; k <= g.count; ++k) {
            std::string slot = g.slot_stem + std::to_string(k);
            Items art = art_for(pack, g.container, k, bent);
            // A slot's item is a one-frame symbol of its own, placed as a child of the container
            // rather than kept as one of its frames.
            add_symbol(pack, slot_symbol(slot)).frames[0].items = std::move(art);
            place(pack.symbols["figure/" + g.container], slot, slot_symbol(slot), 0, 0);
        }
        out.push_back({z_of(g.container), {g.container, "figure/" + g.container}});
    }
    std::string under = "figure/" + std::string(avatar::kUntouchedLayer);
    Items under_art = brapanties_art();
    art::pose::apply(pack, under_art, art::pose::Hold::Bend, bent);
    add_symbol(pack, under).frames[0].items = std::move(under_art);
    out.push_back({22, {avatar::kUntouchedLayer, under}});

    // The sort is stable, so equal depths keep the order they were pushed in: the underwear,
    // pushed last, lies above anything else at depth 22.
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.z < b.z; });
    std::vector<Placed> placed;
    for (auto& e : out) placed.push_back(e.p);
    return placed;
}

std::string add_backdrop(Pack& pack, int themes, const std::string& pattern_instance) {
    return art::add_backdrop(pack, themes, pattern_instance);
}

}  // namespace gen
