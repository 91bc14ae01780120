// The plain names of everything a person can act on, told once. The
// generator draws the visible labels from them and writes each into the
// pack beside its control, where the keyboard and screen readers find it;
// the app itself holds none.
#pragma once

#include <string>
#include <vector>

#include "avatar/catalogue.hpp"
#include "stage/content.hpp"

namespace gen {

struct NameRow {
    std::string control;  // instance name
    std::string label;    // what a person reads and hears
};

// Every named control by instance name: Start, the bar, the music switch,
// the 35 tabs, the hair pages, Save, the promotion and the shuffle.
const std::vector<NameRow>& control_names();
// The control's name; the generator stops with a message on a control the
// table lacks, so no control reaches the pack unnamed.
const std::string& control_name(const std::string& control);

// Theme n's scene's name.
std::string theme_name(int theme);
// Theme button n's name: what its card shows ("1"), then its scene's name
// unless the card shows it.
std::string card_name(const stage::Pack& pack, int theme);

// An item button's name from its cut and its colour ("Long dress with
// long sleeves, navy").
std::string item_name(const std::string& style, const std::string& colour);
// What a family's item is called, singular ("Dress", "Hair style").
const std::string& item_noun(const avatar::FamilyRow& family);

// Writes each control's plain name beside its placement in the pack:
// every placed control the table names, the theme buttons and the item
// buttons (their cut and colour measured from what each draws on the
// figure, no two of a panel alike). Run after the layout.
void name_controls(stage::Pack& pack);

// A plain colour word for a fill ("blue", "dark red"), for item names.
std::string colour_word(unsigned r, unsigned g, unsigned b);

}  // namespace gen
