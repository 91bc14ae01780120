// Every control reaches the pack with its plain name: the table's own
// controls, the theme buttons by scene and each item button by what it is
// and how it looks, its colour word the one its drawing shows.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "avatar/catalogue.hpp"
#include "base/bitmap.hpp"
#include "names.hpp"
#include "render/painter.hpp"
#include "stage/stage.hpp"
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
    ASSERT_TRUE(res.ok()) << res.message();
    auto labels = labels_of(*res.pack);
    for (auto& row : gen::control_names()) {
        if (row.control == "shufflebtn" && !labels.count(row.control)) continue;  // not placed yet
        EXPECT_EQ(labels[row.control], row.label) << row.control;
    }
    std::set<std::string> themes;
    for (int n = 1; n <= shell::kThemes; ++n) themes.insert(labels[shell::theme_button(n)]);
    EXPECT_EQ(themes.size(), std::size_t(shell::kThemes)) << "theme names must differ";
    // A theme card reads as its number and is named for it and its scene.
    EXPECT_EQ(labels["defaultbtn3"].find("Beach"), labels["defaultbtn3"].size() - 5) << labels["defaultbtn3"];
    EXPECT_EQ(labels["defaultbtn3"], gen::card_name(*res.pack, 3));
    // Each item by what it is and how it looks, no two of a panel alike.
    for (auto& fam : avatar::families()) {
        std::map<std::string, std::set<std::string>> seen;  // panel -> names
        for (int n = 1; n <= fam.count; ++n) {
            const std::string& l = labels[fam.button_name(n)];
            SCOPED_TRACE(fam.button_name(n));
            ASSERT_FALSE(l.empty());
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(l[0]))) << l;
            EXPECT_EQ(l.find("button"), std::string::npos) << l;
            EXPECT_NE(l.find(", "), std::string::npos) << l << ": no colour";
            EXPECT_TRUE(seen[fam.panel_of(n)].insert(l).second) << l << " twice in " << fam.panel_of(n);
        }
    }
}

// The hue family of a colour word ("navy" and "light blue" are blue).
std::string hue_of(std::string w) {
    if (w == "navy") return "blue";
    for (std::string shade : {"dark ", "light "})
        if (w.rfind(shade, 0) == 0) w = w.substr(shade.size());
    return w;
}

// The colour word of a name: after the comma, before " and" or " (".
std::string colour_in(const std::string& name) {
    std::string c = name.substr(name.rfind(", ") + 2);
    for (const char* end : {" and ", " ("})
        if (auto at = c.find(end); at != std::string::npos) c = c.substr(0, at);
    return c;
}

// Hair words and eye words back to the plain hue they are said for.
std::string plain_hue(const std::string& w) {
    static const std::map<std::string, std::string> words = {
        {"blond", "yellow|orange"},     {"platinum blond", "yellow|orange|white"},
        {"platinum", "white|grey"},     {"ginger", "orange|red"},
        {"auburn", "orange|red|brown"}, {"amber", "orange"},
        {"dark brown", "brown|orange"}, {"brown", "brown|orange"}};
    auto it = words.find(w);
    return it == words.end() ? hue_of(w) : it->second;
}

// The words match the pictures: each item drawn alone on the figure from the
// built pack, the hue that covers most of it (the irises, for eyes) is the
// one its name says.
TEST(Names, EachColourWordIsTheHueThatCoversMostOfWhatTheItemDraws) {
    stage::LoadResult res = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    ASSERT_TRUE(res.ok()) << res.message();
    stage::Stage st(*res.pack);
    st.root().goto_and_stop(3);
    render::CairoPainter painter(*res.pack);
    auto labels = labels_of(*res.pack);
    struct Case {
        const char* stem;
        int from, to;
    };
    // The families the first pass named wrongly, whole, and a few of the rest.
    const Case cases[] = {{"eye", 1, 30},   {"hair", 1, 109}, {"dress", 1, 69},  {"mouth", 1, 33},
                          {"shoes", 1, 75}, {"hats", 1, 20},  {"skirts", 1, 10}, {"other", 1, 10}};
    int checked = 0;
    for (auto& c : cases) {
        const avatar::FamilyRow* fam = nullptr;
        for (auto& f : avatar::families())
            if (f.stem == c.stem) fam = &f;
        ASSERT_TRUE(fam) << c.stem;
        for (int n = c.from; n <= c.to; ++n) {
            stage::Clip* clip = nullptr;
            if (auto* g = avatar::slot_group(fam->target)) {
                clip = st.find(g->container + "." + g->slot_stem + std::to_string(n));
            } else if ((clip = st.find(fam->target))) {
                clip->goto_and_stop(fam->behaviour == avatar::Behaviour::Pick ? n : n + 1);
            }
            ASSERT_TRUE(clip) << fam->button_name(n);
            clip->set_visible(true);
            base::Bitmap b = base::Bitmap::make(320, 480).value();
            ASSERT_TRUE(painter.draw(*clip, b, stage::Matrix{}).ok());
            // Pixel counts per hue, over the opaque pixels; for eyes only
            // those round the eyes' centres that are neither white nor black.
            std::map<std::string, int> count;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 320; ++x) {
                    std::uint32_t p = b.pixels()[std::size_t(y) * 320 + x];
                    unsigned a = p >> 24;
                    if (a < 160) continue;
                    std::string h = hue_of(
                        gen::colour_word(((p >> 16) & 255) * 255 / a, ((p >> 8) & 255) * 255 / a, (p & 255) * 255 / a));
                    if (fam->stem == "eye") {
                        bool near = std::hypot(x - 146.0, y - 98.0) < 8 || std::hypot(x - 174.0, y - 98.0) < 8;
                        if (!near || h == "white" || h == "black") continue;
                    }
                    ++count[h];
                }
            std::string most;
            for (auto& [h, k] : count)
                if (most.empty() || k > count[most]) most = h;
            const std::string& name = labels[fam->button_name(n)];
            std::string said = plain_hue(colour_in(name));
            EXPECT_NE(("|" + said + "|").find("|" + most + "|"), std::string::npos)
                << fam->button_name(n) << " is named \"" << name << "\" but draws mostly " << most;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(Names, ColourWords) {
    struct Case {
        unsigned r, g, b;
        const char* word;
    };
    const Case cases[] = {{255, 255, 255, "white"}, {10, 10, 10, "black"},  {128, 128, 128, "grey"},
                          {220, 30, 30, "red"},     {30, 60, 220, "blue"},  {40, 160, 60, "green"},
                          {250, 200, 40, "yellow"}, {120, 70, 30, "brown"}, {250, 170, 200, "light pink"},
                          {140, 50, 200, "purple"}, {20, 20, 90, "navy"},   {58, 58, 90, "navy"}};
    for (auto& c : cases) EXPECT_EQ(gen::colour_word(c.r, c.g, c.b), c.word) << c.r << "," << c.g << "," << c.b;
}

}  // namespace
