// The figure's tables: the layer stack, the three slot groups and the 33
// item families. The app, the pack validator and the content generator all
// read these rows; nothing else lists them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace avatar {

enum class Behaviour { Pick, FrameToggle, SlotToggle };

// A slot group: `count` slots named stem1..stemN inside `container`.
struct SlotGroupRow {
    std::string field;      // acslots
    std::string container;  // accessories
    std::string slot_stem;  // ac
    int count;
};

// One entry of layerslots: a layer clip, or a slot group by its field name.
struct LayerRow {
    std::string name;  // layer clip instance name, or slot group field
    bool slot_group;
    int needed;  // frames needed, or slots
};

// Which of a family's item numbers lie in one panel (inclusive ranges).
struct PanelPart {
    std::string panel;
    std::vector<std::pair<int, int>> items;
};

struct FamilyRow {
    std::string stem;  // hair
    std::vector<PanelPart> panels;
    std::string button_stem;  // buttonmaskhair
    int count;
    std::string target;  // layer clip name or slot group field
    Behaviour behaviour;

    std::string array_name() const { return stem + "btnscat"; }
    std::string button_name(int n) const { return button_stem + std::to_string(n); }
    std::string handler_name(int n) const { return stem + "btn" + std::to_string(n) + "click"; }
    // The panel that holds item n.
    const std::string& panel_of(int n) const;
};

const std::vector<SlotGroupRow>& slot_groups();
const std::vector<LayerRow>& layer_rows();  // layerslots order, 33 rows
const std::vector<FamilyRow>& families();   // button-array build order, 33 rows
const SlotGroupRow* slot_group(const std::string& field);

inline const char* kUntouchedLayer = "brapanties";

}  // namespace avatar
