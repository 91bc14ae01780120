/*
 * Fills the root's slot lists and layer stack from the catalogue, and puts the figure back to its
 * starting look.
 */
#include "avatar/figure.hpp"

#include "avatar/catalogue.hpp"
#include "scenery/backdrop.hpp"

namespace avatar {

void build_slot_groups(shell::Root& r) {
    for (auto& g : slot_groups()) {
        shell::ClipList& list = *r.slot_group(g.field);
        list.clear();
        Clip* container = r.clip(g.container);
        // A missing clip still takes a place as null, so slot k stays at index k - 1, where
        // slot_toggle looks for it.
        for (int k = 1; k <= g.count; ++k)
            list.push_back(container ? container->child(g.slot_stem + std::to_string(k)) : nullptr);
    }
}

void build_layerslots(shell::Root& r) {
    r.layerslots.clear();
    for (auto& row : layer_rows()) {
        // The entry points at the root's own list, not a copy, so refilling that list shows
        // through here.
        if (row.slot_group) r.layerslots.push_back({nullptr, r.slot_group(row.name)});
        else r.layerslots.push_back({r.clip(row.name), nullptr});
    }
}

void resetstage(shell::Root& r) {
    scenery::reset_pattern(r);
    for (auto& e : r.layerslots)
        if (!e.slots && e.clip) e.clip->goto_and_stop(1);
    for (shell::ClipList* group : {&r.acslots, &r.backsslots, &r.tattooslots})
        for (Clip* slot : *group)
            if (slot) {
                slot->set_visible(false);
                slot->set_cue(true);
            }
    shell::show_cued(r.clip("bodybuttons"));
    shell::show_cued(r.clip("basebtns"));
}

}  // namespace avatar
