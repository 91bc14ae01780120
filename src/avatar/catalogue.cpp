/*
 * Supplies the constant tables that tie each item button to the layer or slot it changes, with two
 * lookups over them. Each table is a function-local static, built on the first call and kept until
 * the program ends, so callers may hold pointers to its rows. The tables refer to one another by
 * string: a family's target is either a layer row's name or a slot group's field, and a layer row
 * flagged as a slot group carries that same field.
 */
#include "avatar/catalogue.hpp"

namespace avatar {

// Takes the first inclusive range that holds n, trying the panels in table order. For shoes, 22
// falls in {21, 22} and gives shoes2btns, while 23 is back in shoes1btns. The reference points
// into this row and lives only as long as it does.
const std::string& FamilyRow::panel_of(int n) const {
    for (auto& p : panels)
        for (auto& r : p.items)
            if (n >= r.first && n <= r.second) return p.panel;
    // A number in no range, such as 0 or 110 for hair, gets the first panel rather than an error,
    // so a row needs at least one panel.
    return panels.front().panel;
}

const std::vector<SlotGroupRow>& slot_groups() {
    static const std::vector<SlotGroupRow> rows = {
        {"acslots", "accessories", "ac", 42},
        {"backsslots", "backs", "back", 14},
        {"tattooslots", "tattoos", "tattoo", 9},
    };
    return rows;
}

// Null for any name that is not a slot group's field; worn() relies on that to choose between a
// slot's visibility and a layer's frame.
const SlotGroupRow* slot_group(const std::string& field) {
    for (auto& g : slot_groups())
        if (g.field == field) return &g;
    return nullptr;
}

// A frame-toggle layer needs one frame more than its family has items, since frame 1 stands for no
// item: 52 hats need 53 frames. A pick layer has no such frame, so 109 hairs need 109.
const std::vector<LayerRow>& layer_rows() {
    static const std::vector<LayerRow> rows = {
        {"bases", false, 16},     {"facemarks", false, 5}, {"makeups", false, 11},   {"mouths", false, 34},
        {"eyes", false, 30},      {"hairs", false, 109},   {"stockings", false, 19}, {"kneehighs", false, 37},
        {"undershirt", false, 2}, {"body", false, 7},      {"bodybottom", false, 4}, {"leggings", false, 27},
        {"shoes", false, 76},     {"pants", false, 24},    {"skirts", false, 45},    {"arms", false, 8},
        {"shirt1", false, 29},    {"shirt2", false, 10},   {"shirt3", false, 49},    {"dress", false, 70},
        {"belt", false, 10},      {"jacket", false, 13},   {"necklace", false, 37},  {"bracelet", false, 14},
        {"masksss", false, 10},   {"hats", false, 53},     {"acslots", true, 42},    {"backsslots", true, 14},
        {"ears", false, 18},      {"weapons", false, 22},  {"shields", false, 11},   {"bags", false, 8},
        {"tattooslots", true, 9},
    };
    return rows;
}

// A row's position is also its index in btnscat, so building and wiring the buttons must walk the
// same order.
const std::vector<FamilyRow>& families() {
    using B = Behaviour;
    // Covers the common case of one panel holding items 1 to count; the row's own count repeats
    // the number and must match.
    auto one = [](const char* panel, int count) { return std::vector<PanelPart>{{panel, {{1, count}}}}; };
    static const std::vector<FamilyRow> rows = {
        {"base", one("basebtns", 16), "buttonmaskbase", 16, "bases", B::Pick},
        {"face", one("facebtns", 4), "buttonmaskface", 4, "facemarks", B::FrameToggle},
        {"makeup", one("makeupbtns", 10), "buttonmaskmakeup", 10, "makeups", B::FrameToggle},
        {"mouth", one("mouthbtns", 33), "buttonmaskmouth", 33, "mouths", B::FrameToggle},
        {"hair", {{"hairbtns", {{1, 78}}}, {"hairbtns2", {{79, 109}}}}, "buttonmaskhair", 109, "hairs", B::Pick},
        {"eye", one("eyebtns", 30), "buttonmaskeyes", 30, "eyes", B::Pick},
        {"tattoo", one("tattoobtns", 9), "buttonmasktattoo", 9, "tattooslots", B::SlotToggle},
        {"stock", one("stockbtns", 18), "buttonmaskstock", 18, "stockings", B::FrameToggle},
        {"kneehigh", one("kneehighbtns", 36), "buttonmaskkneehi", 36, "kneehighs", B::FrameToggle},
        {"undershirt", one("undershirtbtns", 1), "buttonmaskundershirt", 1, "undershirt", B::FrameToggle},
        {"bodytop", one("bodytopbtns", 6), "buttonmaskbodytop", 6, "body", B::FrameToggle},
        {"bodybot", one("bodybotbtns", 3), "buttonmaskbodybot", 3, "bodybottom", B::FrameToggle},
        {"leggings", one("leggingsbtns", 26), "buttonmasklegg", 26, "leggings", B::FrameToggle},
        {"pants", one("pantsbtns", 23), "buttonmaskpan", 23, "pants", B::FrameToggle},
        {"skirts", one("skirtsbtns", 44), "buttonmaskskir", 44, "skirts", B::FrameToggle},
        {"shirt1", one("shirt1btns", 28), "buttonmaskshir1_", 28, "shirt1", B::FrameToggle},
        {"shirt2", one("shirt2btns", 9), "buttonmaskshir2_", 9, "shirt2", B::FrameToggle},
        {"shirt3", one("shirt3btns", 48), "buttonmaskshir3_", 48, "shirt3", B::FrameToggle},
        {"dress", one("dressbtns", 69), "buttonmaskdress", 69, "dress", B::FrameToggle},
        {"jacket", one("jacketbtns", 12), "buttonmaskjack", 12, "jacket", B::FrameToggle},
        {"shoes",
         {{"shoes1btns", {{1, 20}, {23, 24}, {31, 36}, {40, 57}, {62, 64}, {67, 67}, {69, 71}}},
          {"shoes2btns", {{21, 22}, {37, 39}, {75, 75}}},
          {"shoes3btns", {{25, 30}, {58, 61}, {65, 66}, {68, 68}, {72, 74}}}},
         "buttonmaskshoe",
         75,
         "shoes",
         B::FrameToggle},
        {"arms", one("armsbtns", 7), "buttonmaskarm", 7, "arms", B::FrameToggle},
        {"belt", one("beltbtns", 9), "buttonmaskbelt", 9, "belt", B::FrameToggle},
        {"necklace", one("necklacebtns", 36), "buttonmaskneck", 36, "necklace", B::FrameToggle},
        {"bracelet", one("braceletbtns", 13), "buttonmaskbrace", 13, "bracelet", B::FrameToggle},
        {"mask", one("maskbtns", 9), "buttonmaskmask", 9, "masksss", B::FrameToggle},
        {"hats", one("hatsbtns", 52), "buttonmaskhats", 52, "hats", B::FrameToggle},
        {"other", one("otherbtns", 42), "buttonmaskother", 42, "acslots", B::SlotToggle},
        {"earrings", one("earringsbtns", 17), "buttonmaskearrings", 17, "ears", B::FrameToggle},
        {"weapons", one("weaponsbtns", 21), "buttonmaskweapons", 21, "weapons", B::FrameToggle},
        {"shield", one("shieldbtns", 10), "buttonmaskshield", 10, "shields", B::FrameToggle},
        {"back", one("backbtns", 14), "buttonmaskback", 14, "backsslots", B::SlotToggle},
        {"bags", one("bagsbtns", 7), "buttonmaskbag", 7, "bags", B::FrameToggle},
    };
    return rows;
}

}  // namespace avatar
