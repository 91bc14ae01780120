// The controls' artwork: labelled buttons, tabs, item buttons showing
// their item's picture, the promotion panel and the save banner.
#pragma once

#include <string>

#include "avatar/catalogue.hpp"
#include "draw.hpp"

namespace gen {

// Item buttons are square cells, tappable edge to edge; the face sits inset.
inline constexpr double kItemButton = 40, kItemInset = 1;

// A labelled button of its own drawing (no child clips), origin top-left.
std::string label_button(Pack& pack, const std::string& symbol, const std::string& label, double w, double h,
                         Color face, double text_size = 13);

// The width a label button needs for its label at `size`: on one line, or
// with `two_lines` on the narrower of one line and two.
double label_width(const std::string& label, double size, bool two_lines);

// Item button n of a family: its layer's (or slot's) picture over a plain face.
std::string item_button(Pack& pack, const avatar::FamilyRow& family, int n);

// The promotion panel: one centred two-line text box on the origin.
std::string promotion_panel(Pack& pack);

// The save status banner with its message segments and frame actions.
std::string save_banner(Pack& pack);

// The region whose size is the saved picture's: a plain, see-through rectangle.
std::string space_clip(Pack& pack, double w, double h);

}  // namespace gen
