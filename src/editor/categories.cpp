/*
 * Fills the root's clip lists from the navigation tables and answers taps on the first five bar
 * controls. Four of them open a category by its index in categoryslots; the fifth hides the item
 * and category panels and then resets the stage. The lists must be built before the bar is wired
 * or a tap arrives, because both read them by position.
 */
#include "editor/categories.hpp"

#include "avatar/figure.hpp"
#include "editor/navigation_tables.hpp"
#include "shell/sounds.hpp"

namespace editor {

namespace {

shell::ClipList by_name(shell::Root& r, const std::vector<std::string>& names) {
    shell::ClipList out;
    // A null from clip() is pushed too, so positions still match the tables; open_category and
    // cue_bar test for it.
    for (auto& n : names) out.push_back(r.clip(n));
    return out;
}

void hide_all(const shell::ClipList& list) {
    for (Clip* c : list) shell::hide(c);
}

// Panel c shows with its cue; the other three hide with theirs off.
void open_category(shell::Root& r, int c) {
    shell::play_click(r);
    shell::show_cued(r.categoryslots[c]);
    for (int i = 0; i < static_cast<int>(r.categoryslots.size()); ++i)
        if (i != c && r.categoryslots[i]) {
            r.categoryslots[i]->set_visible(false);
            r.categoryslots[i]->set_cue(false);
        }
}

}  // namespace

void build_categorytopslots(shell::Root& r) {
    std::vector<std::string> names;
    for (auto& b : bar()) names.push_back(b.control);
    r.categorytopslots = by_name(r, names);
}

void build_categoryslots(shell::Root& r) {
    std::vector<std::string> names;
    for (auto& c : categories()) names.push_back(c.panel);
    r.categoryslots = by_name(r, names);
}

void build_buttonslots(shell::Root& r) { r.buttonslots = by_name(r, buttonslots_order()); }

void cue_bar(shell::Root& r) {
    for (Clip* c : r.categorytopslots)
        if (c) c->set_cue(true);
}

void wire_category_bar(shell::Root& r) {
    using Handler = void (*)(shell::Root&, const stage::TapEvent&);
    // Entry i answers row i of bar(): handlers[2], the shoes click, goes with catbtnshoes. Change
    // both together.
    static const Handler handlers[] = {bodycategoryclick, clothingcategoryclick, shoescategoryclick,
                                       accessorycategoryclick, removeallcategoryclick};
    for (int i = 0; i < 5; ++i) {
        Handler h = handlers[i];
        // h is copied because the loop's local is gone when a tap comes; r is a reference and must
        // outlive the listener.
        shell::listen(r.categorytopslots[i], bar()[i].handler, [&r, h](const stage::TapEvent& e) { h(r, e); });
    }
}

void bodycategoryclick(shell::Root& r, const stage::TapEvent&) { open_category(r, 0); }
void clothingcategoryclick(shell::Root& r, const stage::TapEvent&) { open_category(r, 1); }
void shoescategoryclick(shell::Root& r, const stage::TapEvent&) { open_category(r, 2); }
void accessorycategoryclick(shell::Root& r, const stage::TapEvent&) { open_category(r, 3); }

void removeallcategoryclick(shell::Root& r, const stage::TapEvent&) {
    shell::play_click(r);
    resetbuttons(r);
    resetcategories(r);
    avatar::resetstage(r);  // last: it shows two of the clips just hidden
}

void resetbuttons(shell::Root& r) { hide_all(r.buttonslots); }
void resetcategories(shell::Root& r) { hide_all(r.categoryslots); }

}  // namespace editor
