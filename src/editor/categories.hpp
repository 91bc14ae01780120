// The category bar, the four category panels and the two panel resets.
#pragma once

#include "shell/root.hpp"

namespace editor {

using shell::Clip;

void build_categorytopslots(shell::Root& r);
void build_categoryslots(shell::Root& r);
void build_buttonslots(shell::Root& r);
void cue_bar(shell::Root& r);            // pointer cue on all seven bar controls
void wire_category_bar(shell::Root& r);  // controls 0 to 4, through the list

void bodycategoryclick(shell::Root& r, const stage::TapEvent& e);
void clothingcategoryclick(shell::Root& r, const stage::TapEvent& e);
void shoescategoryclick(shell::Root& r, const stage::TapEvent& e);
void accessorycategoryclick(shell::Root& r, const stage::TapEvent& e);
void removeallcategoryclick(shell::Root& r, const stage::TapEvent& e);

void resetbuttons(shell::Root& r);
void resetcategories(shell::Root& r);

}  // namespace editor
