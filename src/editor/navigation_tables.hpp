// The dress-up screen's navigation as data: the category bar, the four
// categories with their lists, the 35 tabs, the panels that remove-all
// hides and the hair page switcher.
#pragma once

#include <string>
#include <vector>

namespace editor {

// categorytopslots, in order. The first five are wired through the list,
// the last two by name.
struct BarRow {
    std::string control;
    std::string handler;
};

// categoryslots, in order, with each category's list of item panels.
struct CategoryRow {
    std::string panel;               // bodybuttons
    std::string list;                // bodysubcat
    std::vector<std::string> items;  // item panels by index
};

struct TabRow {
    std::string tab;
    std::string handler;
    int category;  // index into categories()
    int index;     // entry of that category's list
};

const std::vector<BarRow>& bar();
const std::vector<CategoryRow>& categories();
// The tabs in the order the dress-up set-up wires them.
const std::vector<TabRow>& tabs();
const std::vector<std::string>& buttonslots_order();
// The 36 clips that hold item buttons: buttonslots without the switcher.
std::vector<std::string> item_panels();

struct HairPages {
    std::string switcher = "hairpgbtns";
    std::string page1 = "hairbtns";
    std::string page2 = "hairbtns2";
    std::string button1 = "hairpg1";
    std::string button2 = "hairpg2";
    std::string handler1 = "hairpgbtnspgs1";
    std::string handler2 = "hairpgbtnspgs2";
    std::string tab = "hairtab";
};
const HairPages& hair_pages();

// Entry k of category c's list.
const std::string& item_panel(int category, int index);

}  // namespace editor
