/*
 * Holds the dress-up navigation as fixed tables that other code reads by position. A bar row's
 * place is its slot in categorytopslots and a category's place is its slot in categoryslots, so
 * the first four rows of both tables go together. A tab's category and index numbers lead to its
 * item panel through item_panel. Each table is a function-local static, built on the first call,
 * so the references handed out stay valid and no start-up code can read a table before it is
 * filled.
 */
#include "editor/navigation_tables.hpp"

namespace editor {

// Row order matters: wire_category_bar pairs rows 0 to 4 with its own handler array, so moving one
// of them means moving its entry there as well.
const std::vector<BarRow>& bar() {
    static const std::vector<BarRow> rows = {
        {"catbtnbase", "bodycategoryclick"},           {"catbtnclothes", "clothingcategoryclick"},
        {"catbtnshoes", "shoescategoryclick"},         {"catbtnglasses", "accessorycategoryclick"},
        {"catbtnremoveall", "removeallcategoryclick"}, {"catbtnbg", "changebg"},
        {"themeswitchbtn", "themecategoryclick"},
    };
    return rows;
}

// The place of a name in items is what TabRow::index counts. A panel inserted before hairbtns
// would leave hairtab's 4 pointing at the wrong panel. A new panel also needs an entry in
// buttonslots_order(), or resetbuttons will not hide it.
const std::vector<CategoryRow>& categories() {
    static const std::vector<CategoryRow> rows = {
        {"bodybuttons",
         "bodysubcat",
         {"basebtns", "facebtns", "makeupbtns", "mouthbtns", "hairbtns", "eyebtns", "tattoobtns"}},
        {"clothingbuttons",
         "clothingsubcat",
         {"stockbtns", "kneehighbtns", "undershirtbtns", "bodytopbtns", "bodybotbtns", "leggingsbtns", "pantsbtns",
          "skirtsbtns", "shirt1btns", "shirt2btns", "shirt3btns", "dressbtns", "jacketbtns"}},
        {"shoebuttons", "shoessubcat", {"shoes1btns", "shoes2btns", "shoes3btns"}},
        {"accessorybuttons",
         "accessorysubcat",
         {"armsbtns", "beltbtns", "necklacebtns", "braceletbtns", "maskbtns", "hatsbtns", "otherbtns", "earringsbtns",
          "weaponsbtns", "shieldbtns", "backbtns", "bagsbtns"}},
    };
    return rows;
}

// The two numbers choose the panel, whatever the names suggest: glassestab has 3 and 4, which is
// maskbtns, and tattootab is fifth here yet has index 6, the last body panel.
const std::vector<TabRow>& tabs() {
    // Wiring order: six body tabs, then (the page buttons, then) the eyes tab,
    // then clothing, shoes and accessories.
    static const std::vector<TabRow> rows = {
        {"bodycolortab", "bodysubcategoryclick", 0, 0},
        {"facetab", "facesubcategoryclick", 0, 1},
        {"makeuptab", "makeupsubcategoryclick", 0, 2},
        {"mouthtab", "mouthsubcategoryclick", 0, 3},
        {"tattootab", "tattoosubcategoryclick", 0, 6},
        {"hairtab", "hairssubcategoryclick", 0, 4},
        {"eyestab", "eyessubcategoryclick", 0, 5},
        {"stockingstab", "stockingssubcategoryclick", 1, 0},
        {"kneehighstab", "kneehighssubcategoryclick", 1, 1},
        {"undershirttab", "undershirtsubcategoryclick", 1, 2},
        {"bodytab", "bodytopsubcategoryclick", 1, 3},
        {"bodybottab", "bodybotsubcategoryclick", 1, 4},
        {"leggingstab", "leggingssubcategoryclick", 1, 5},
        {"pantstab", "pantssubcategoryclick", 1, 6},
        {"skirtstab", "skirtssubcategoryclick", 1, 7},
        {"shirt1tab", "shirt1subcategoryclick", 1, 8},
        {"shirt2tab", "shirt2subcategoryclick", 1, 9},
        {"shirt3tab", "shirt3subcategoryclick", 1, 10},
        {"dresstab", "dresssubcategoryclick", 1, 11},
        {"jackettab", "jacketsubcategoryclick", 1, 12},
        {"heelstab", "heelssubcategoryclick", 2, 0},
        {"tennistab", "tennissubcategoryclick", 2, 1},
        {"bootstab", "bootssubcategoryclick", 2, 2},
        {"armstab", "armssubcategoryclick", 3, 0},
        {"beltstab", "beltssubcategoryclick", 3, 1},
        {"necklacetab", "necklacesubcategoryclick", 3, 2},
        {"bracelettab", "braceletsubcategoryclick", 3, 3},
        {"glassestab", "glassessubcategoryclick", 3, 4},
        {"hatstab", "hatssubcategoryclick", 3, 5},
        {"othertab", "othersubcategoryclick", 3, 6},
        {"earstab", "earssubcategoryclick", 3, 7},
        {"weaponstab", "weaponssubcategoryclick", 3, 8},
        {"shieldtab", "shieldsubcategoryclick", 3, 9},
        {"backtab", "backsubcategoryclick", 3, 10},
        {"bagtab", "bagsubcategoryclick", 3, 11},
    };
    return rows;
}

// The 35 panels of categories() plus hairbtns2 and hairpgbtns make 37 names. Those two stand in no
// category's items, so a reset driven by categories() alone would miss them.
const std::vector<std::string>& buttonslots_order() {
    static const std::vector<std::string> rows = {
        "basebtns",   "facebtns",   "makeupbtns",   "mouthbtns",      "hairbtns",    "hairbtns2",    "hairpgbtns",
        "eyebtns",    "stockbtns",  "kneehighbtns", "undershirtbtns", "bodytopbtns", "bodybotbtns",  "leggingsbtns",
        "pantsbtns",  "skirtsbtns", "shirt1btns",   "shirt2btns",     "shirt3btns",  "dressbtns",    "jacketbtns",
        "shoes1btns", "shoes2btns", "shoes3btns",   "armsbtns",       "beltbtns",    "necklacebtns", "braceletbtns",
        "maskbtns",   "hatsbtns",   "otherbtns",    "earringsbtns",   "weaponsbtns", "shieldbtns",   "backbtns",
        "bagsbtns",   "tattoobtns",
    };
    return rows;
}

const HairPages& hair_pages() {
    static const HairPages pages;
    return pages;
}

// Both numbers must be in range, since operator[] does not check them: category 0 to 3, index
// below the size of that category's items. For example, 1 and 12 give jacketbtns.
const std::string& item_panel(int category, int index) { return categories()[category].items[index]; }

// Copies the names into a new vector on each call, so a caller may keep or change the result.
std::vector<std::string> item_panels() {
    std::vector<std::string> out;
    for (auto& p : buttonslots_order())
        if (p != hair_pages().switcher) out.push_back(p);
    return out;
}

}  // namespace editor
