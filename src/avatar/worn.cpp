/*
 * Reads the figure's state back from the stage, undoing the item-to-frame and item-to-slot mapping
 * that the item buttons apply.
 */
#include "avatar/worn.hpp"

#include <string>
#include <unordered_map>
#include <utility>

#include "avatar/catalogue.hpp"

namespace avatar {

namespace {

// Keyed by button name, so names must be unique across families: a repeated one would keep only
// the last family's entry.
const std::unordered_map<std::string, std::pair<const FamilyRow*, int>>& buttons() {
    static const auto table = [] {
        std::unordered_map<std::string, std::pair<const FamilyRow*, int>> t;
        for (auto& fam : families())
            for (int n = 1; n <= fam.count; ++n) t[fam.button_name(n)] = {&fam, n};
        return t;
    }();
    return table;
}

}  // namespace

bool worn(stage::Stage& stage, const FamilyRow& fam, int n) {
    if (const SlotGroupRow* g = slot_group(fam.target)) {
        stage::Clip* slot = stage.find(g->container + "." + g->slot_stem + std::to_string(n));
        return slot && slot->visible();
    }
    stage::Clip* layer = stage.find(fam.target);
    // A pick layer shows item 4 on frame 4, a toggle layer on frame 5. A layer that is not found
    // counts as not worn.
    return layer && layer->current_frame() == (fam.behaviour == Behaviour::Pick ? n : n + 1);
}

std::optional<bool> worn(stage::Stage& stage, const stage::Clip& button) {
    auto it = buttons().find(button.name());
    if (it == buttons().end()) return std::nullopt;
    return worn(stage, *it->second.first, it->second.second);
}

}  // namespace avatar
