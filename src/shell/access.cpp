/*
 * Answers from the live clip tree what a screen reader is told: a control's role, state and group,
 * the figure in words, and a screen's heading. control_aria tries item buttons first, then the
 * bar, sound_mc, the tabs, the hair pages and the themes, and returns at the first match. A
 * control that fits none keeps a default Aria. FigureWords holds the last reading of the figure
 * and compares the next one with it.
 */
#include "shell/access.hpp"

#include "avatar/worn.hpp"
#include "editor/navigation_tables.hpp"
#include "editor/shuffle.hpp"
#include "shell/reach.hpp"

namespace shell {

namespace {

bool shows(stage::Stage& stage, const std::string& path) {
    stage::Clip* c = stage.find(path);
    return c && c->visible();
}

std::string label_of(stage::Stage& stage, const std::string& path) {
    stage::Clip* c = stage.find(path);
    return c ? c->label() : std::string();
}

// An item panel's group is named as the tab that shows it.
// The hair panel's two pages are told apart.
std::string panel_name(stage::Stage& stage, const std::string& panel) {
    const auto& hp = editor::hair_pages();
    const auto& cats = editor::categories();
    // Both hair pages sit behind one tab, so they are matched before the tab search, which knows
    // one panel per tab.
    if (panel == hp.page1 || panel == hp.page2)
        return label_of(stage, cats[0].panel + "." + hp.tab) + (panel == hp.page1 ? ", page 1" : ", page 2");
    for (auto& t : editor::tabs())
        if (editor::item_panel(t.category, t.index) == panel)
            return label_of(stage, cats[t.category].panel + "." + t.tab);
    return "";
}

const char* const kBar = "Menu";
const char* const kThemeGroup = "Themes";
const char* const kHairPages = "Hair pages";

}  // namespace

stage::Aria control_aria(stage::Stage& stage, const stage::Clip& c) {
    stage::Aria a;
    // An engaged result marks an item button, so one that is not worn is still a Toggle, with on
    // false.
    if (auto worn = avatar::worn(stage, c)) {
        a.role = stage::Role::Toggle;
        a.on = *worn;
        if (c.parent()) a.group = panel_name(stage, c.parent()->name());
        return a;
    }
    const std::string& name = c.name();
    const auto& cats = editor::categories();
    const auto& bar = editor::bar();
    for (std::size_t i = 0; i < bar.size(); ++i)
        if (bar[i].control == name) {
            a.group = kBar;
            // The first rows open the categories, in their order.
            if (i < cats.size()) a.role = stage::Role::Expander, a.on = shows(stage, cats[i].panel);
            return a;
        }
    if (name == "sound_mc") {
        a.group = kBar;
        return a;
    }
    for (auto& t : editor::tabs())
        if (t.tab == name) {
            a.role = stage::Role::Tab;
            const auto& hp = editor::hair_pages();
            // item_panel names a single panel for a tab, so the hair tab has page2 tested as well.
            a.on = shows(stage, editor::item_panel(t.category, t.index)) || (t.tab == hp.tab && shows(stage, hp.page2));
            a.group = label_of(stage, bar[t.category].control);
            return a;
        }
    const auto& hp = editor::hair_pages();
    if (name == hp.button1 || name == hp.button2) {
        a.role = stage::Role::Page;
        a.on = shows(stage, name == hp.button1 ? hp.page1 : hp.page2);
        a.group = kHairPages;
        return a;
    }
    for (int n = 1; n <= kThemes; ++n)
        if (name == theme_button(n)) {
            a.group = kThemeGroup;
            return a;
        }
    return a;
}

std::string FigureWords::update() {
    if (stage_.revision() == revision_) return "";
    revision_ = stage_.revision();
    // Forgetting the reading makes the first one after a return silent, rather than a change from
    // an old figure.
    if (stage_.root().current_frame() != kDressUpScreen) {
        read_ = false;
        items_.clear();
        description_.clear();
        return "";
    }
    auto now = avatar::wearing(stage_);
    // Must come before items_ is overwritten, since it compares the old reading with the new.
    std::string said = read_ ? avatar::change(items_, now) : "";
    read_ = true;
    items_ = std::move(now);
    description_ = avatar::description(items_);
    return said;
}

const std::string& screen_heading(int screen) {
    static const std::string headings[] = {"Avatar Creator", "Choose a theme", "Dress up", ""};
    // Frames 1 to 3 map to indexes 0 to 2; any other frame gets the empty heading.
    return screen >= kTitleScreen && screen <= kDressUpScreen ? headings[screen - kTitleScreen] : headings[3];
}

}  // namespace shell
