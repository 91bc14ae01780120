// The keyboard's focus over the generated pack: each screen's named
// controls in reading order, where focus starts, moves in a panel's grid,
// taps through the same handlers, and what is read out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/access.hpp"
#include "harness.hpp"
#include "stage/focus.hpp"

namespace {

struct Keys {
    AppHarness app;
    stage::Focus focus{app.session().stage(),
                       [this](const stage::Clip& c) { return shell::control_aria(app.session().stage(), c); }};

    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (auto& c : focus.controls()) out.push_back(c.label);
        return out;
    }
    std::string focused() {
        auto c = focus.current();
        return c ? c->label : "(none)";
    }
    // The focused control's instance name.
    std::string focused_clip() {
        auto c = focus.current();
        return c ? c->clip->name() : "(none)";
    }
    void enter() {
        ASSERT_TRUE(focus.activate());
        app.run("tick");
    }
    void move(stage::FocusMove m, int times = 1) {
        for (int i = 0; i < times; ++i) focus.move(m);
    }
};

// Cuts off at the end of the list instead of running past it: from 3 with n 4 in a list of five
// gives two entries, and a start beyond the end gives none.
std::vector<std::string> slice(const std::vector<std::string>& v, std::size_t from, std::size_t n) {
    if (from >= v.size()) return {};
    return {v.begin() + from, v.begin() + std::min(v.size(), from + n)};
}

TEST(Focus, EachScreenListsItsNamedControlsInReadingOrder) {
    Keys k;
    EXPECT_EQ(k.labels(), std::vector<std::string>{"Start"});
    k.app.run("tap startbtn");
    // The theme cards, each named as it reads and for its scene.
    const char* scenes[] = {"Bedroom", "Garden",        "Beach", "Night sky",   "City street", "Forest",    "Snowy day",
                            "Cafe",    "Under the sea", "Stage", "Autumn park", "Palace hall", "Sweet land"};
    auto themes = k.labels();
    ASSERT_EQ(themes.size(), 13u);
    for (std::size_t i = 0; i < themes.size(); ++i)
        EXPECT_NE(themes[i].find(scenes[i]), std::string::npos) << themes[i];
    k.app.run("tap defaultbtn1\ntick");
    // The bar, the tabs (in the order they are laid out), the items, then Save.
    auto dress = k.labels();
    EXPECT_EQ(slice(dress, 0, 8), (std::vector<std::string>{"Body", "Clothes", "Shoes", "Accessories", "Remove all",
                                                            "Pattern", "Theme", "Music"}));
    auto tabs = slice(dress, 8, 7);
    std::sort(tabs.begin(), tabs.end());
    EXPECT_EQ(tabs, (std::vector<std::string>{"Eyes", "Face", "Hair", "Make-up", "Mouth", "Skin", "Tattoos"}));
    ASSERT_GE(dress.size(), 8u + 7 + 16 + 2);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dress[15 + i].rfind("Skin tone " + std::to_string(i + 1) + ", ", 0), 0u) << dress[15 + i];
    // Below the panels, as they lie: the promotion, Shuffle beside it, then Save.
    EXPECT_EQ(slice(dress, 31, 3),
              (std::vector<std::string>{"Want More Clothes & Tired of Ads? Get Brisvel Avatar Creator Deluxe!",
                                        "Shuffle", "Save"}));
    for (auto& c : k.focus.controls()) EXPECT_EQ(c.pressed.has_value(), c.label.rfind("Skin tone", 0) == 0) << c.label;
    // Hair: its two page buttons sit above the styles, beside the tabs, and are read before them.
    k.app.run("tap bodybuttons.hairtab");
    dress = k.labels();
    auto page1 = std::find(dress.begin(), dress.end(), "Hair page 1") - dress.begin();
    EXPECT_EQ(page1, 15);
    EXPECT_EQ(slice(dress, page1, 2), (std::vector<std::string>{"Hair page 1", "Hair page 2"}));
    EXPECT_EQ(k.focus.controls()[page1 + 2].clip->name(), "buttonmaskhair1") << dress[page1 + 2];
}

// Each control's role, state and group, as a screen reader is told them.
TEST(Focus, ControlsSayWhatTheyAreTheirStateAndTheirGroup) {
    Keys k;
    k.app.to_dressup();
    k.app.run("tap bodybuttons.hairtab\ntick");
    auto find = [&](const std::string& name) {
        for (auto& c : k.focus.controls())
            if (c.clip->name() == name) return c;
        ADD_FAILURE() << name << " is not a control now";
        return stage::Control{};
    };
    using R = stage::Role;
    struct Case {
        const char* control;
        R role;
        bool on;
        const char* group;
    };
    const Case cases[] = {
        {"catbtnbase", R::Expander, true, "Menu"},
        {"catbtnclothes", R::Expander, false, "Menu"},
        {"catbtnremoveall", R::Button, false, "Menu"},
        {"sound_mc", R::Button, false, "Menu"},
        {"hairtab", R::Tab, true, "Body"},
        {"facetab", R::Tab, false, "Body"},
        {"hairpg1", R::Page, true, "Hair pages"},
        {"hairpg2", R::Page, false, "Hair pages"},
        {"buttonmaskhair1", R::Toggle, true, "Hair, page 1"},
        {"buttonmaskhair2", R::Toggle, false, "Hair, page 1"},
        {"saveavi", R::Button, false, ""},
    };
    for (auto& c : cases) {
        auto got = find(c.control);
        EXPECT_EQ(int(got.aria.role), int(c.role)) << c.control;
        EXPECT_EQ(got.aria.on, c.on) << c.control;
        EXPECT_EQ(got.aria.group, c.group) << c.control;
    }
    // The second page: its button is current, the hair tab still selected, the styles' group named for it.
    k.app.run("tap hairpgbtns.hairpg2\ntick");
    EXPECT_TRUE(find("hairpg2").aria.on);
    EXPECT_FALSE(find("hairpg1").aria.on);
    EXPECT_TRUE(find("hairtab").aria.on);
    EXPECT_EQ(find("buttonmaskhair80").aria.group, "Hair, page 2");
    k.app.run("tap catbtnclothes\ntick");
    EXPECT_TRUE(find("catbtnclothes").aria.on);
    EXPECT_EQ(find("dresstab").aria.group, "Clothes");
}

TEST(Focus, StartsOnStartThenTheFirstThemeThenTheBar) {
    Keys k;
    EXPECT_EQ(k.focused(), "Start");
    EXPECT_FALSE(k.focus.ring_shown());
    k.enter();
    EXPECT_EQ(k.app.run("screen"), "screen 2\n");
    EXPECT_EQ(k.focused(), k.labels()[0]);
    k.move(stage::FocusMove::Next, 2);
    EXPECT_EQ(k.focused(), k.labels()[2]);
    EXPECT_TRUE(k.focus.ring_shown());
    k.enter();
    EXPECT_EQ(k.app.run("screen\nfield themeswitch"), "screen 3\nthemeswitch=3\n");
    EXPECT_EQ(k.focused(), "Body");
    k.move(stage::FocusMove::Previous);
    EXPECT_EQ(k.focused(), k.labels().back()) << "Shift+Tab from the first wraps to the last";
    k.move(stage::FocusMove::Next);
    EXPECT_EQ(k.focused(), "Body");
}

TEST(Focus, ArrowsMoveInThePanelsGridAndEnterPutsAnItemOnAndOff) {
    Keys k;
    k.app.to_dressup();
    k.app.run("tap catbtnclothes\ntap clothingbuttons.dresstab\ntick");
    auto cs = k.focus.controls();
    int first = -1;
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i].clip->name() == "buttonmaskdress1") first = static_cast<int>(i);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(k.focus.focus(cs[first].clip));
    // The panel's row length, from where its buttons lie.
    int columns = 0;
    while (first + columns < int(cs.size()) && cs[first + columns].box.y == cs[first].box.y) ++columns;
    ASSERT_GT(columns, 2);
    auto dress = [](int n) { return "buttonmaskdress" + std::to_string(n); };
    using M = stage::FocusMove;
    struct Step {
        M move;
        std::string lands;
    };
    // Home and End: the panel's first and last; Page Up and Down: the top and bottom of the column.
    const Step steps[] = {{M::Left, dress(1)},
                          {M::Up, dress(1)},
                          {M::Right, dress(2)},
                          {M::Down, dress(2 + columns)},
                          {M::Right, dress(3 + columns)},
                          {M::Up, dress(3)},
                          {M::Left, dress(2)}};
    int last = 0;
    for (auto& c : cs)
        if (c.clip->parent() == cs[first].clip->parent()) ++last;
    int rows = (last + columns - 1) / columns;
    const Step grid[] = {{M::Last, dress(last)}, {M::First, dress(1)},
                         {M::Right, dress(2)},   {M::Bottom, dress(2 + (rows - 1) * columns)},
                         {M::Top, dress(2)},     {M::Last, dress(last)},
                         {M::First, dress(1)},   {M::Right, dress(2)}};
    std::vector<Step> all(std::begin(steps), std::end(steps));
    all.insert(all.begin(), std::begin(grid), std::end(grid));
    for (auto& s : all) {
        k.move(s.move);
        EXPECT_EQ(k.focused_clip(), s.lands);
    }
    // Dress 2 is on after Enter, as a tap would put it on, and off again.
    auto pressed = [&] { return k.focus.current()->pressed.value_or(false); };
    EXPECT_FALSE(pressed());
    shell::FigureWords words(k.app.session().stage());
    words.update();
    k.enter();
    EXPECT_TRUE(pressed());
    EXPECT_EQ(k.app.frame("dress"), 3);
    EXPECT_EQ(words.update(), k.focused() + " on");
    k.enter();
    EXPECT_FALSE(pressed());
    EXPECT_EQ(k.app.frame("dress"), 1);
    EXPECT_EQ(words.update(), k.focused() + " off");
}

TEST(Focus, AControlThatGoesLeavesFocusOnItsNeighbour) {
    Keys k;
    k.app.to_dressup();
    k.app.run("tick");
    // The last skin tone, then the face tab: the skin tones go, and focus
    // falls on what now stands in their place.
    auto cs = k.focus.controls();
    // Index 30 is skin tone 16, the last before Save, so the focused control and those just before
    // it all go together.
    ASSERT_TRUE(k.focus.focus(cs[30].clip));
    k.app.run("tap bodybuttons.facetab\ntick");
    auto now = k.focused();
    // Only asks that focus sits on some control that is not a skin tone; which neighbour it is
    // stays open.
    EXPECT_EQ(now.rfind("Skin tone", 0), std::string::npos) << now;
    EXPECT_NE(now, "(none)");
}

TEST(Focus, TheSaveBannersMessageIsReadOutOnceAsItShows) {
    Keys k;
    k.app.to_dressup();
    EXPECT_TRUE(k.focus.take_announcements().empty());
    k.app.run("tap saveavi\noutcome complete\ntick");
    EXPECT_EQ(k.focus.take_announcements(), std::vector<std::string>{"Saved to SD Card..."});
    // The banner's message has been taken once already, so further ticks must not queue it again.
    k.app.run("tick 5");
    EXPECT_TRUE(k.focus.take_announcements().empty());
    k.app.run("tick 30");  // back to idle: nothing to read
    EXPECT_TRUE(k.focus.take_announcements().empty());
}

TEST(Focus, FocusReturnsToSaveWhenTheSaveIsOver) {
    Keys k;
    k.app.to_dressup();
    k.app.run("tick");
    stage::Clip* save = k.app.clip("saveavi");
    ASSERT_TRUE(save && k.focus.focus(save));
    k.enter();  // Save hides while the picture is saved
    EXPECT_NE(k.focused(), "Save");
    k.app.run("outcome complete\ntick 30");
    EXPECT_EQ(k.focused(), "Save");
    // Moved away meanwhile: focus stays where it was put.
    k.enter();
    k.move(stage::FocusMove::Next);
    auto moved = k.focused();
    k.app.run("outcome cancel\ntick 30");
    EXPECT_EQ(k.focused(), moved);
}

TEST(Focus, EnterOnAControlThatHasGoneTapsWhatTookItsPlace) {
    Keys k;
    k.app.to_dressup();
    k.app.run("tap catbtnclothes\ntap clothingbuttons.dresstab\ntick");
    stage::Clip* dress1 = nullptr;
    for (auto& c : k.focus.controls())
        if (c.clip->name() == "buttonmaskdress1") dress1 = c.clip;
    ASSERT_TRUE(dress1 && k.focus.focus(dress1));
    k.app.run("tap catbtnremoveall\ntick");  // the dress panel goes
    k.enter();
    EXPECT_EQ(k.app.frame("dress"), 1);
    EXPECT_EQ(k.focused_clip().rfind("buttonmaskdress", 0), std::string::npos) << k.focused();
}

}  // namespace
