/*
 * Switches item panels within a category and keeps panel visibility consistent from frame to
 * frame. A tab tap shows one panel of its category's list, and the hair pages get extra handling
 * because their second page and switcher lie outside that list. constantlyrunme then hides
 * whatever belongs to a hidden parent, so handlers may leave some hiding to it. The category
 * panels and the subcategory lists must be built before taps arrive.
 */
#include "editor/tabs.hpp"

#include "editor/navigation_tables.hpp"

namespace editor {

namespace {

using shell::hide;

// A missing clip counts as hidden, so whatever depends on it is hidden too.
bool hidden(Clip* c) { return !c || !c->visible(); }

}  // namespace

void build_subcategory_lists(shell::Root& r) {
    for (int c = 0; c < static_cast<int>(categories().size()); ++c) {
        shell::ClipList& list = r.subcat(c);
        // Clearing first lets the lists be rebuilt without duplicates. Lookups that find nothing
        // still take a place, which keeps k equal to the tab's index.
        list.clear();
        for (auto& name : categories()[c].items) list.push_back(r.clip(name));
    }
}

void tab_tap(shell::Root& r, int t) {
    const TabRow& tab = tabs()[t];
    Clip* panel = r.categoryslots[tab.category];
    // A tab acts only while its category panel is showing.
    if (hidden(panel)) return;
    shell::ClipList& list = r.subcat(tab.category);
    for (int k = 0; k < static_cast<int>(list.size()); ++k) {
        Clip* c = list[k];
        if (!c) continue;
        c->set_visible(k == tab.index);
        c->set_cue(k == tab.index);
    }
    if (tab.category != 0) return;
    const HairPages& hp = hair_pages();
    Clip* switcher = r.clip(hp.switcher);
    if (tab.tab == hp.tab) {
        shell::show_cued(switcher);
        // Page 1 is entry 4 of the body list, so the loop above has just shown it; hiding page 2
        // makes the hair tab open on page 1.
        hide(r.clip(hp.page2));
    } else {
        hide(switcher);  // page 2 goes with the next tick
    }
}

void hairpgbtnspgs1(shell::Root& r, const stage::TapEvent&) {
    const HairPages& hp = hair_pages();
    if (Clip* p1 = r.clip(hp.page1)) p1->set_visible(true);
    hide(r.clip(hp.page2));
}

void hairpgbtnspgs2(shell::Root& r, const stage::TapEvent&) {
    const HairPages& hp = hair_pages();
    shell::show_cued(r.clip(hp.page2));
    hide(r.clip(hp.page1));
}

void wire_tabs(shell::Root& r) {
    const HairPages& hp = hair_pages();
    auto wire_tab = [&r](int t) {
        const TabRow& tab = tabs()[t];
        Clip* panel = r.categoryslots[tab.category];
        // Tabs are looked up inside their category panel, so categoryslots must be filled before
        // wiring.
        shell::listen(panel ? panel->child(tab.tab) : nullptr, tab.handler,
                      [&r, t](const stage::TapEvent&) { tab_tap(r, t); });
    };
    int t = 0;
    for (; t < static_cast<int>(tabs().size()) && tabs()[t].tab != hp.tab; ++t) wire_tab(t);
    // t now stands on the hair tab. Stepping past it here lets the last loop resume at the eyes
    // tab.
    wire_tab(t++);  // the hair tab closes the first six
    Clip* switcher = r.clip(hp.switcher);
    shell::listen(switcher ? switcher->child(hp.button2) : nullptr, hp.handler2,
                  [&r](const stage::TapEvent& e) { hairpgbtnspgs2(r, e); });
    shell::listen(switcher ? switcher->child(hp.button1) : nullptr, hp.handler1,
                  [&r](const stage::TapEvent& e) { hairpgbtnspgs1(r, e); });
    for (; t < static_cast<int>(tabs().size()); ++t) wire_tab(t);
}

void constantlyrunme(shell::Root& r) {
    const HairPages& hp = hair_pages();
    auto hide_list = [](const shell::ClipList& list) {
        for (Clip* c : list) hide(c);
    };
    // This check runs before the switcher's own, so closing the body category hides the switcher
    // and both hair pages in the same tick.
    if (hidden(r.categoryslots[0])) {
        hide_list(r.bodysubcat);
        hide(r.clip(hp.switcher));
    }
    if (hidden(r.clip(hp.switcher))) {
        hide(r.clip(hp.page1));
        hide(r.clip(hp.page2));
    }
    if (hidden(r.categoryslots[1])) hide_list(r.clothingsubcat);
    if (hidden(r.categoryslots[2])) hide_list(r.shoessubcat);
    if (hidden(r.categoryslots[3])) hide_list(r.accessorysubcat);
}

}  // namespace editor
