// The shuffle: from remove-all's state, one item of each part of an outfit,
// every draw from the random service, every change through the item rules.
#include <set>

#include "app/harness.hpp"
#include "avatar/catalogue.hpp"

namespace {

struct Look {
    std::vector<int> frames;               // layer clips, in layerslots order
    std::vector<std::vector<bool>> slots;  // the three slot groups
};

Look look(AppHarness& app) {
    Look l;
    for (auto& row : avatar::layer_rows())
        if (!row.slot_group) l.frames.push_back(app.frame(row.name));
    for (auto* g : {&app.root().acslots, &app.root().backsslots, &app.root().tattooslots}) {
        l.slots.emplace_back();
        for (auto* s : *g) l.slots.back().push_back(s->visible());
    }
    return l;
}

// The layers and slot groups that differ from `base`.
std::set<std::string> worn(AppHarness& app, const Look& base) {
    Look now = look(app);
    std::set<std::string> out;
    std::size_t layer = 0, group = 0;
    for (auto& row : avatar::layer_rows()) {
        if (row.slot_group) {
            if (now.slots[group] != base.slots[group]) out.insert(row.name);
            ++group;
        } else {
            if (now.frames[layer] != base.frames[layer]) out.insert(row.name);
            ++layer;
        }
    }
    return out;
}

class Shuffle : public ::testing::Test {
protected:
    void SetUp() override {
        app.to_dressup(3);
        app.run("tap catbtnremoveall");
        base = look(app);
        app.events();
    }
    AppHarness app;
    Look base;
};

TEST_F(Shuffle, EachSeedDressesTheFamiliesItDraws) {
    // Draws in order: hair, eyes, mouth; dress (< 0.5) or top; the dress, or
    // a top and a skirt or trousers; shoes; 0, 1 or 2 accessories, then each.
    struct Case {
        const char* fractions;
        std::set<std::string> families;
    } cases[] = {
        {"0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5", {"hairs", "eyes", "mouths", "shirt3", "skirts", "shoes", "hats"}},
        {"0.5 0.5 0.5 0.1 0 0.5 0", {"hairs", "eyes", "mouths", "dress", "shoes"}},
        {"0.5 0.5 0.5 0.9 0 0.99 0.5 0.99 0 0.999",
         {"hairs", "eyes", "mouths", "body", "pants", "shoes", "arms", "bags"}},
        {"0.5 0.5 0.5 0.2 0.5 0.5 0.4 0.55", {"hairs", "eyes", "mouths", "dress", "shoes", "acslots"}},
        {"0.5 0.5 0.5 0.2 0.5 0.5 0.4 0.75", {"hairs", "eyes", "mouths", "dress", "shoes", "ears"}},
        {"0.5 0.5 0.5 0.2 0.5 0.5 0.4 0.93", {"hairs", "eyes", "mouths", "dress", "shoes", "backsslots"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.fractions);
        app.run(std::string("random ") + c.fractions + "\ntap shufflebtn");
        EXPECT_EQ(worn(app, base), c.families);
    }
}

TEST_F(Shuffle, StartsFromRemoveAllAndClicksOnce) {
    app.run("tap catbtnclothes\ntap clothingbuttons.jackettab\ntap jacketbtns.buttonmaskjack2\ntap catbtnbg");
    app.events();
    app.run("random 0.5 0.5 0.5 0.1 0 0.5 0\ntap shufflebtn");
    EXPECT_EQ(app.events(), std::vector<std::string>{"play clickingsound 1"});
    EXPECT_EQ(app.frame("jacket"), 1);
    EXPECT_EQ(app.frame("bg.bgbackground"), 1);
    // The editor is where remove-all leaves it.
    EXPECT_TRUE(app.visible("bodybuttons"));
    EXPECT_TRUE(app.visible("basebtns"));
    EXPECT_FALSE(app.visible("clothingbuttons"));
    EXPECT_FALSE(app.visible("jacketbtns"));
    // Hair 55 is picked, dress 1 toggled on.
    EXPECT_EQ(app.frame("hairs"), 55);
    EXPECT_EQ(app.frame("dress"), 2);
}

TEST_F(Shuffle, ASecondTapOnAShuffledItemTakesItOff) {
    app.run(
        "random 0.5 0.5 0.5 0.1 0 0.5 0\ntap shufflebtn\ntap catbtnclothes\ntap clothingbuttons.dresstab\n"
        "tap dressbtns.buttonmaskdress1");
    EXPECT_EQ(app.frame("dress"), 1);
}

TEST_F(Shuffle, TwoShufflesOnTheServiceGiveTwoOutfits) {
    app.run("tap shufflebtn");
    Look first = look(app);
    app.run("tap shufflebtn");
    Look second = look(app);
    EXPECT_TRUE(first.frames != second.frames || first.slots != second.slots);
}

TEST_F(Shuffle, TwoAccessoriesAreNeverTheSameItem) {
    // The second draw skips the first item: 0 then 0 gives items 1 and 2 of
    // the first accessory family, and the second of a frame toggle shows.
    app.run("random 0.5 0.5 0.5 0.1 0 0.5 0.99 0 0\ntap shufflebtn");
    EXPECT_EQ(app.frame("arms"), 3);
}

}  // namespace
