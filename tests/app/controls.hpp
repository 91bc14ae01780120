// The dress-up screen's named controls that random runs tap: the bar, the
// 35 tabs, the hair page buttons and the music switch.
#pragma once

#include <string>
#include <vector>

#include "editor/navigation_tables.hpp"

inline std::vector<std::string> named_controls() {
    std::vector<std::string> out;
    for (auto& b : editor::bar()) out.push_back(b.control);
    for (auto& t : editor::tabs()) out.push_back(editor::categories()[t.category].panel + "." + t.tab);
    out.push_back("hairpgbtns.hairpg1");
    out.push_back("hairpgbtns.hairpg2");
    out.push_back("sound_mc");
    return out;
}
