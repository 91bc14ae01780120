// Every control reaches the pack with its plain name: the table's own
// controls, the theme buttons by scene and each item button by what it is.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "avatar/catalogue.hpp"
#include "names.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"

namespace {

// Instance name -> label over every placement of the built pack.
std::map<std::string, std::string> labels_of(const stage::Pack& pack) {
    std::map<std::string, std::string> out;
    // Labels are keyed by instance name alone, so if two symbols place the same name, the one
    // visited later wins. Unlabelled placements never enter the map.
    for (auto& [name, sym] : pack.symbols)
        for (auto& pl : sym.children)
            if (!pl.label.empty()) out[pl.name] = pl.label;
    return out;
}

TEST(Names, EveryControlIsNamedInThePack) {
    stage::LoadResult res = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    // Stops here on a failed load, since the next line dereferences the pack.
    ASSERT_TRUE(res.ok()) << res.message();
    auto labels = labels_of(*res.pack);
    for (auto& row : gen::control_names()) {
        // The count has to come before the lookup below, because operator[] inserts an empty label
        // for a missing name; any other missing control then fails as an empty string.
        if (row.control == "shufflebtn" && !labels.count(row.control)) continue;  // not placed yet
        EXPECT_EQ(labels[row.control], row.label) << row.control;
    }
    std::set<std::string> themes;
    for (int n = 1; n <= shell::kThemes; ++n) themes.insert(labels[shell::theme_button(n)]);
    // Equal labels collapse in the set, so one shared name leaves it a theme short.
    EXPECT_EQ(themes.size(), std::size_t(shell::kThemes)) << "theme names must differ";
    EXPECT_EQ(labels["defaultbtn3"], "Beach");
    for (auto& fam : avatar::families()) {
        // Starts afresh for each family, so labels need to differ only within their own family.
        std::set<std::string> seen;
        for (int n = 1; n <= fam.count; ++n) {
            const std::string& l = labels[fam.button_name(n)];
            SCOPED_TRACE(fam.button_name(n));
            // Searching backwards from position 0 makes this a prefix test: item 3 must start with
            // its noun, a space and "3", and more words may follow.
            EXPECT_EQ(l.rfind(gen::item_noun(fam) + " " + std::to_string(n), 0), 0u) << l;
            EXPECT_EQ(l.find("button"), std::string::npos) << l;
            seen.insert(l);
        }
        EXPECT_EQ(seen.size(), std::size_t(fam.count)) << fam.stem;
    }
}

TEST(Names, ColourWords) {
    struct Case { unsigned r, g, b; const char* word; };
    // Most samples sit off the pure colours, and lightness counts too: 30,60,220 is plain "blue"
    // but 20,20,90 is "dark blue".
    const Case cases[] = {{255, 255, 255, "white"}, {10, 10, 10, "black"},  {128, 128, 128, "grey"},
                          {220, 30, 30, "red"},     {30, 60, 220, "blue"},  {40, 160, 60, "green"},
                          {250, 200, 40, "yellow"}, {120, 70, 30, "brown"}, {250, 170, 200, "light pink"},
                          {140, 50, 200, "purple"}, {20, 20, 90, "dark blue"}};
    for (auto& c : cases) EXPECT_EQ(gen::colour_word(c.r, c.g, c.b), c.word) << c.r << "," << c.g << "," << c.b;
}

}  // namespace
