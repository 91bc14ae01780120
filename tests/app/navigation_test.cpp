// Categories, tabs and hair pages through real taps: what each event shows
// and hides at once and after one tick, and the items reached through them.
#include <algorithm>
#include <set>

#include "app/harness.hpp"
#include "editor/navigation_tables.hpp"

namespace {

// Every category panel, item panel, the switcher and page 2, by name.
std::vector<std::string> all_panels() {
    std::vector<std::string> out;
    for (auto& c : editor::categories()) out.push_back(c.panel);
    for (auto& p : editor::buttonslots_order()) out.push_back(p);
    return out;
}

// Gives the whole set of visible panels, so a comparison fails on a panel that should be hidden as
// well as on one that is missing. A panel the stage can't find counts as hidden.
std::set<std::string> shown(AppHarness& app) {
    std::set<std::string> s;
    for (auto& p : all_panels())
        if (app.visible(p)) s.insert(p);
    return s;
}

std::set<std::string> set_of(std::initializer_list<const char*> names) {
    std::set<std::string> s;
    for (auto* n : names) s.insert(n);
    return s;
}

}  // namespace

// Two snapshots are needed because a category tap works in two stages: the old category panel goes
// at once, while its item panel stays up until the next tick. The "category tap" case shows it:
// basebtns is still in the first set and gone from the second.
TEST(Navigation, WhatEachEventShowsAtOnceAndAfterOneTick) {
    struct Case {
        const char* story;
        // May be empty, as in "entry": the harness then finds no line to run and the scene stays
        // as to_dressup left it.
        const char* before;  // taps and ticks that set the scene
        const char* tap;
        // Read right after the tap with no tick between, so it includes panels that are still
        // waiting to be hidden.
        std::set<std::string> at_once;
        std::set<std::string> after_tick;
    } cases[] = {
        {"entry", "", "", set_of({"bodybuttons", "basebtns"}), set_of({"bodybuttons", "basebtns"})},
        {"remove-all", "tap catbtnclothes\ntap clothingbuttons.dresstab", "tap catbtnremoveall",
         set_of({"bodybuttons", "basebtns"}), set_of({"bodybuttons", "basebtns"})},
        {"category tap", "", "tap catbtnclothes", set_of({"clothingbuttons", "basebtns"}), set_of({"clothingbuttons"})},
        {"category tap with hair page 2", "tap bodybuttons.hairtab\ntap hairpgbtns.hairpg2", "tap catbtnshoes",
         set_of({"shoebuttons", "hairbtns2", "hairpgbtns"}), set_of({"shoebuttons"})},
        {"tab of clothing", "tap catbtnclothes\ntick\ntap clothingbuttons.pantstab", "tap clothingbuttons.jackettab",
         set_of({"clothingbuttons", "jacketbtns"}), set_of({"clothingbuttons", "jacketbtns"})},
        {"tab of shoes", "tap catbtnshoes\ntick", "tap shoebuttons.tennistab", set_of({"shoebuttons", "shoes2btns"}),
         set_of({"shoebuttons", "shoes2btns"})},
        {"tab of accessories", "tap catbtnglasses\ntick\ntap accessorybuttons.hatstab",
         "tap accessorybuttons.glassestab", set_of({"accessorybuttons", "maskbtns"}),
         set_of({"accessorybuttons", "maskbtns"})},
        {"body tab other than hair, page 2 showing", "tap bodybuttons.hairtab\ntap hairpgbtns.hairpg2",
         "tap bodybuttons.eyestab", set_of({"bodybuttons", "eyebtns", "hairbtns2"}),
         set_of({"bodybuttons", "eyebtns"})},
        {"hair tab", "tap bodybuttons.facetab", "tap bodybuttons.hairtab",
         set_of({"bodybuttons", "hairbtns", "hairpgbtns"}), set_of({"bodybuttons", "hairbtns", "hairpgbtns"})},
        {"hair tab while page 2 shows", "tap bodybuttons.hairtab\ntap hairpgbtns.hairpg2", "tap bodybuttons.hairtab",
         set_of({"bodybuttons", "hairbtns", "hairpgbtns"}), set_of({"bodybuttons", "hairbtns", "hairpgbtns"})},
        {"hairpg2", "tap bodybuttons.hairtab", "tap hairpgbtns.hairpg2",
         set_of({"bodybuttons", "hairbtns2", "hairpgbtns"}), set_of({"bodybuttons", "hairbtns2", "hairpgbtns"})},
        {"hairpg1", "tap bodybuttons.hairtab\ntap hairpgbtns.hairpg2", "tap hairpgbtns.hairpg1",
         set_of({"bodybuttons", "hairbtns", "hairpgbtns"}), set_of({"bodybuttons", "hairbtns", "hairpgbtns"})},
        {"page button of the page showing", "tap bodybuttons.hairtab", "tap hairpgbtns.hairpg1",
         set_of({"bodybuttons", "hairbtns", "hairpgbtns"}), set_of({"bodybuttons", "hairbtns", "hairpgbtns"})},
        {"re-tapping the open category keeps its panel", "tap catbtnclothes\ntick\ntap clothingbuttons.skirtstab",
         "tap catbtnclothes", set_of({"clothingbuttons", "skirtsbtns"}), set_of({"clothingbuttons", "skirtsbtns"})},
        {"closed and reopened before a tick keeps its panel", "tap catbtnclothes\ntick\ntap clothingbuttons.skirtstab",
         "tap catbtnshoes\ntap catbtnclothes", set_of({"clothingbuttons", "skirtsbtns"}),
         set_of({"clothingbuttons", "skirtsbtns"})},
        {"a category reopened after a tick shows no panel", "tap catbtnclothes\ntick\ntap clothingbuttons.skirtstab",
         "tap catbtnshoes\ntick\ntap catbtnclothes", set_of({"clothingbuttons"}), set_of({"clothingbuttons"})},
        {"body reopened shows its tabs only", "tap bodybuttons.hairtab\ntap catbtnglasses\ntick", "tap catbtnbase",
         set_of({"bodybuttons"}), set_of({"bodybuttons"})},
        {"a tab of a hidden category does nothing", "tap catbtnshoes\ntick", "tap clothingbuttons.dresstab",
         set_of({"shoebuttons"}), set_of({"shoebuttons"})},
        {"remove-all with page 2 open", "tap bodybuttons.hairtab\ntap hairpgbtns.hairpg2", "tap catbtnremoveall",
         set_of({"bodybuttons", "basebtns"}), set_of({"bodybuttons", "basebtns"})},
        {"remove-all twice", "tap catbtnglasses\ntap accessorybuttons.bagtab\ntap catbtnremoveall",
         "tap catbtnremoveall", set_of({"bodybuttons", "basebtns"}), set_of({"bodybuttons", "basebtns"})},
    };
    // The same in every arrangement of the screen: it moves controls only.
    for (auto& arrangement : AppHarness().arrangements())
        for (auto& c : cases) {
            // A new app for each case, so that no panel left open by one story can leak into the
            // next.
            AppHarness app;
            app.run("arrange " + arrangement);
            app.to_dressup();
            app.run(c.before);
            app.run(c.tap);
            EXPECT_EQ(shown(app), c.at_once) << c.story << ", at once, " << arrangement;
            app.run("tick");
            EXPECT_EQ(shown(app), c.after_tick) << c.story << ", after a tick, " << arrangement;
        }
}

// The cue is a flag apart from visibility, so both are checked. There is no tick in this test: the
// cues have to be right as soon as the taps are done.
TEST(Navigation, PointerCuesFollowTheOpenCategoryAndTheShownPanel) {
    AppHarness app;
    app.to_dressup();
    for (auto& b : editor::bar()) EXPECT_TRUE(app.clip(b.control)->cue()) << b.control;
    // Two tabs in a row, so that dressbtns has been opened and left again before its cue is
    // checked.
    app.run("tap catbtnclothes\ntap clothingbuttons.dresstab\ntap clothingbuttons.pantstab");
    EXPECT_TRUE(app.clip("clothingbuttons")->cue());
    EXPECT_FALSE(app.clip("bodybuttons")->cue());
    EXPECT_TRUE(app.clip("pantsbtns")->cue());
    EXPECT_FALSE(app.clip("dressbtns")->cue());
    app.run("tap catbtnbase\ntap bodybuttons.hairtab\ntap hairpgbtns.hairpg2");
    EXPECT_TRUE(app.clip("hairpgbtns")->cue());
    EXPECT_TRUE(app.clip("hairbtns2")->cue());
    app.run("tap bodybuttons.facetab");
    EXPECT_TRUE(app.clip("hairpgbtns")->cue()) << "other body tabs leave the switcher's cue alone";
    for (auto& b : editor::bar()) EXPECT_TRUE(app.visible(b.control)) << "the bar never changes";
}

// Reads the handler names through the script's handlers command, whose line is the path, a colon
// and a space, the names, and a newline.
TEST(Navigation, TheWiringOfTabsAndPageButtons) {
    AppHarness app;
    app.to_dressup();
    // Each tab has one handler, a name of its own.
    std::set<std::string> names;
    for (auto& t : editor::tabs()) {
        std::string path = editor::categories()[t.category].panel + "." + t.tab;
        std::string line = app.run("handlers " + path);
        // The rfind from position 0 is a test for a prefix. It must be fatal, since the cut below
        // counts on the path and ": " standing at the front.
        ASSERT_EQ(line.rfind(path + ": ", 0), 0u) << line;
        // Drops the path, the two characters after it and the newline. For
        // clothingbuttons.dresstab the line has 48 characters and the path 24, so the name starts
        // at 26 and is 48 - 24 - 3 = 21 long.
        std::string name = line.substr(path.size() + 2, line.size() - path.size() - 3);
        EXPECT_EQ(name.find(' '), std::string::npos) << path << " has more than one handler";
        names.insert(name);
    }
    // A set keeps a repeated name once, so two tabs sharing a handler would make it smaller than
    // the table.
    EXPECT_EQ(names.size(), editor::tabs().size());
    EXPECT_EQ(app.run("handlers clothingbuttons.dresstab\nhandlers bodybuttons.hairtab\nhandlers bodybuttons.facetab"),
              "clothingbuttons.dresstab: dresssubcategoryclick\nbodybuttons.hairtab: hairssubcategoryclick\n"
              "bodybuttons.facetab: facesubcategoryclick\n");
    EXPECT_EQ(app.run("handlers hairpgbtns.hairpg1\nhandlers hairpgbtns.hairpg2"),
              "hairpgbtns.hairpg1: hairpgbtnspgs1\nhairpgbtns.hairpg2: hairpgbtnspgs2\n");
    EXPECT_EQ(app.run("handlers catbtnbase\nhandlers catbtnremoveall\nhandlers catbtnbg\nhandlers themeswitchbtn"),
              "catbtnbase: bodycategoryclick\ncatbtnremoveall: removeallcategoryclick\n"
              "catbtnbg: changebg\nthemeswitchbtn: themecategoryclick\n");
}

TEST(Navigation, RemoveAllLeavesThemeMusicAndPatternRulesAsTheyAre) {
    AppHarness app;
    app.to_dressup(5);
    app.run("tap themeswitchbtn\ntap catbtnbg\ntap catbtnbg\ntap sound_mc");
    // Forgets what the setup taps reported, so that the one click compared below can come only
    // from remove-all.
    app.events();
    app.run("tap catbtnremoveall");
    EXPECT_EQ(app.events_text(), "play clickingsound 1\n");
    EXPECT_EQ(app.frame("bg"), 6);
    EXPECT_EQ(app.frame("bg.bgbackground"), 1);
    EXPECT_EQ(app.root().bgsoundswitch, 1);
    EXPECT_EQ(app.root().themeswitch, 5);
}

// In every arrangement: where a panel has more buttons than fit, the page
// buttons turn to the rest.
TEST(Navigation, EveryItemButtonCanBeReachedByTaps) {
    // Walks each tab of each category, and on its panel taps each child that listens for taps,
    // turning pages where needed. The count starts again at zero for each arrangement, so all of
    // them must reach the same total.
    for (auto& arrangement : AppHarness().arrangements()) {
        SCOPED_TRACE(arrangement);
        AppHarness app;
        app.run("arrange " + arrangement);
        app.to_dressup();
        int reached = 0;
        for (auto& t : editor::tabs()) {
            // The tab's category number indexes both categories() and bar(), so the two tables
            // have to stay in the same order. Its index picks the item panel within the category.
            const auto& cat = editor::categories()[t.category];
            std::string bar_control = editor::bar()[t.category].control;
            std::string panel = cat.items[t.index];
            // The tick after the category tap lets the item panel of the category just left be
            // hidden before the tab is tapped.
            app.run("tap " + bar_control + "\ntick\ntap " + cat.panel + "." + t.tab + "\ntick");
            std::vector<std::string> pages{panel};
            // The second hair page has no tab of its own. It is walked under the hair tab, once
            // the page button has been tapped.
            if (panel == "hairbtns") pages.push_back("hairbtns2");
            for (auto& page : pages) {
                if (page == "hairbtns2") app.run("tap hairpgbtns.hairpg2");
                auto* p = app.clip(page);
                ASSERT_NE(p, nullptr);
                for (auto* b : p->children()) {
                    // Children without a tap listener are not buttons, and are left out of the
                    // count.
                    if (b->tap_listeners().empty()) continue;
                    std::string path = page + "." + b->name();
                    // Turning pages stops as soon as the button shows, or after 60 taps, so a
                    // button that can't be reached fails here and doesn't hang the test.
                    EXPECT_TRUE(app.page_to(path)) << path;
                    // The printed path names the clip that took the tap, so this also fails when
                    // something else lies over the button.
                    EXPECT_EQ(app.run("tap " + path), "hit " + path + "\n") << "under " << t.tab;
                    ++reached;
                }
            }
        }
        // An exact total, because the loop alone would pass if a panel lost buttons or their
        // listeners. Adding or removing an item button means changing this number.
        EXPECT_EQ(reached, 846);
        // Every layer was changed by some tap; remove-all brings them back.
        app.run("tap catbtnremoveall");
        EXPECT_EQ(app.frame("dress"), 1);
    }
}
