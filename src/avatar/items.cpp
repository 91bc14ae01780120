/*
 * Turns a tap on an item button into a change on the figure. The arrays must be built before
 * wiring, which walks them to attach one handler per button. Each handler calls apply_item, where
 * the family's behaviour picks the rule.
 */
#include "avatar/items.hpp"

namespace avatar {

void build_button_arrays(shell::Root& r) {
    const auto& fams = families();
    r.btnscat.assign(fams.size(), {});
    for (std::size_t f = 0; f < fams.size(); ++f) {
        const FamilyRow& fam = fams[f];
        for (int n = 1; n <= fam.count; ++n) {
            Clip* panel = r.clip(fam.panel_of(n));
            // Nulls keep item n at index n - 1; wiring derives n from that index.
            r.btnscat[f].push_back(panel ? panel->child(fam.button_name(n)) : nullptr);
        }
    }
}

namespace {

void pick(Clip& layer, int n) { layer.goto_and_stop(n); }

// Item 4 shows on frame 5; a second tap finds frame 5 current and returns to frame 1, which takes
// it off.
void frame_toggle(Clip& layer, int n) {
    if (layer.current_frame() != n + 1) layer.goto_and_stop(n + 1);
    else layer.goto_and_stop(1);
}

void slot_toggle(shell::ClipList& group, int n) {
    if (n < 1 || n > static_cast<int>(group.size()) || !group[n - 1]) return;
    Clip* slot = group[n - 1];
    slot->set_visible(!slot->visible());
}

}  // namespace

void apply_item(shell::Root& r, const FamilyRow& fam, int n) {
    if (fam.behaviour == Behaviour::SlotToggle) {
        if (shell::ClipList* g = r.slot_group(fam.target)) slot_toggle(*g, n);
        return;
    }
    Clip* layer = r.clip(fam.target);
    if (!layer) return;
    if (fam.behaviour == Behaviour::Pick) pick(*layer, n);
    else frame_toggle(*layer, n);
}

void wire_item_buttons(shell::Root& r) {
    const auto& fams = families();
    for (std::size_t f = fams.size(); f-- > 0;) {
        const FamilyRow& fam = fams[f];
        for (int k = 0; k < static_cast<int>(r.btnscat[f].size()); ++k) {
            int n = k + 1;
            // The handler keeps fam by reference, which holds because the family table is static;
            // r must outlive the handlers.
            shell::listen(r.btnscat[f][k], fam.handler_name(n),
                          [&r, &fam, n](const stage::TapEvent&) { apply_item(r, fam, n); });
        }
    }
}

}  // namespace avatar
