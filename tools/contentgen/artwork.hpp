// The figure (layer clips, slot containers, the untouched underwear layer)
// and the backdrop, drawn from the shape libraries in art/.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "draw.hpp"

namespace gen {

std::string layer_symbol(const std::string& layer);  // a layer clip's symbol
std::string slot_symbol(const std::string& slot);    // a slot's symbol

// Root-level clip of the dress-up screen: instance name and its symbol.
struct Placed {
    std::string name;
    std::string symbol;
};

// Adds the layer clips, the slot containers and the untouched layer;
// returns them in stacking order, bottom first. All are drawn in the
// coordinates of the figure region, placed at the origin.
std::vector<Placed> add_figure(Pack& pack);

// The backdrop: one frame per theme, with the pattern clip spanning them all.
std::string add_backdrop(Pack& pack, int themes, const std::string& pattern_instance);

}  // namespace gen
