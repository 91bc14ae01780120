// What the figure wears, in words: each thing on it by its item button's
// plain name (the pack's, the same the buttons are read by), in the order a
// person would say it: skin, hair, eyes and mouth, the face, then what it
// wears from the head down, and what it holds.
#pragma once

#include <string>
#include <vector>

#include "avatar/catalogue.hpp"
#include "stage/stage.hpp"

namespace avatar {

struct WornItem {
    const FamilyRow* family = nullptr;
    int n = 0;
    std::string name;  // the item button's plain name
};

// The figure's items now, in saying order.
std::vector<WornItem> wearing(stage::Stage& stage);

// "Skin tone fair; long wavy hair, dark brown; .... Wearing: ...", or a
// line saying that it wears nothing.
std::string description(const std::vector<WornItem>& items);

// What changed between two readings, said briefly: "Dress, navy on",
// "Hat, pink off; Cap, red on"; a change of many things at once (a shuffle,
// remove-all) says what the figure wears now. Empty when nothing changed.
std::string change(const std::vector<WornItem>& before, const std::vector<WornItem>& after);

}  // namespace avatar
