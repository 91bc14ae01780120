// The figure: its reset state, the item rules of the three behaviours, and
// the one-to-one wiring of the 846 item buttons.
#include <set>

#include "app/harness.hpp"
#include "avatar/catalogue.hpp"
#include "avatar/figure.hpp"

namespace {

// Runs the handler wired to item n of a family, as a tap on it would.
void press(AppHarness& app, const std::string& stem, int n) {
    // Looks the family up by stem, then calls the button's listener directly. Nothing here checks
    // that the panel is showing, so tests can press items on any panel without opening it. A fatal
    // failure in here leaves only this helper, and the calling test carries on.
    for (auto& f : avatar::families())
        if (f.stem == stem) {
            stage::Clip* b = app.clip(f.panel_of(n) + "." + f.button_name(n));
            ASSERT_NE(b, nullptr) << f.button_name(n);
            // With exactly one listener, calling the first is the whole effect of the tap.
            ASSERT_EQ(b->tap_listeners().size(), 1u);
            stage::TapEvent ev{b, b};
            b->tap_listeners()[0].fn(ev);
            return;
        }
    FAIL() << "no family " << stem;
}

}  // namespace

// Dresses the figure with one item of each kind first: a toggled layer (dress), a picked layer
// (hair) and slots (other, tattoo). The theme and its pattern are moved off frame 1 too, to show
// that reset treats them differently.
TEST(Figure, ResetLeavesEveryLayerOnFrameOneAndEverySlotHiddenWithItsCue) {
    AppHarness app;
    app.to_dressup();
    press(app, "dress", 5);
    press(app, "hair", 30);
    press(app, "other", 7);
    press(app, "tattoo", 2);
    app.clip("bg")->goto_and_stop(4);
    app.clip("bg.bgbackground")->goto_and_stop(2);
    avatar::resetstage(app.root());
    for (auto& l : avatar::layer_rows())
        if (!l.slot_group) {
            EXPECT_EQ(app.frame(l.name), 1) << l.name;
        }
    for (auto& g : avatar::slot_groups()) {
        EXPECT_TRUE(app.visible(g.container)) << "containers stay shown: " << g.container;
        // Slot names count from 1, so the last one is numbered g.count.
        for (int k = 1; k <= g.count; ++k) {
            auto* s = app.clip(g.container + "." + g.slot_stem + std::to_string(k));
            ASSERT_NE(s, nullptr);
            EXPECT_FALSE(s->visible());
            EXPECT_TRUE(s->cue());
        }
    }
    EXPECT_EQ(app.frame("bg"), 4) << "the theme stays";
    EXPECT_EQ(app.frame("bg.bgbackground"), 1) << "the pattern goes back to 1";
    EXPECT_TRUE(app.clip("bodybuttons")->cue());
    EXPECT_TRUE(app.clip("basebtns")->cue());
}

TEST(Figure, LayerslotsHoldsTheSlotGroupsThemselves) {
    AppHarness app;
    app.to_dressup();
    auto& r = app.root();
    ASSERT_EQ(r.layerslots.size(), 33u);
    // Comparing addresses shows that the layer refers to the root's own list, not to a copy that
    // could drift from it.
    EXPECT_EQ(r.layerslots[26].slots, &r.acslots);
    EXPECT_EQ(r.layerslots[27].slots, &r.backsslots);
    EXPECT_EQ(r.layerslots[32].slots, &r.tattooslots);
    EXPECT_EQ(r.acslots.size(), 42u);
    // The list counts from 0 and the clip names from 1, so index 6 holds ac7.
    EXPECT_EQ(r.acslots[6], app.clip("accessories.ac7"));
    EXPECT_EQ(r.layerslots[0].clip, app.clip("bases"));
}

TEST(Figure, ResetOnItsOwnHidesNoPanelAndLeavesTheUntouchedLayerAlone) {
    AppHarness app;
    app.to_dressup();
    app.clip("clothingbuttons")->set_visible(true);
    app.clip("dressbtns")->set_visible(true);
    auto* bra = app.clip("brapanties");
    // Taken before the reset, so the layer is compared with its own earlier frame and not with a
    // fixed number.
    int bra_frame = bra->current_frame();
    press(app, "skirts", 3);
    avatar::resetstage(app.root());
    EXPECT_TRUE(app.visible("clothingbuttons"));
    EXPECT_TRUE(app.visible("dressbtns"));
    EXPECT_EQ(app.clip("brapanties"), bra);
    EXPECT_EQ(bra->current_frame(), bra_frame);
    EXPECT_TRUE(bra->visible());
}

TEST(ItemRules, EachBehaviourOverASequenceOfTaps) {
    // A target with a dot in it is a slot path, checked by visibility; one without is a layer,
    // checked by frame. Toggled layers keep frame 1 for nothing worn, so item n lands on n + 1:
    // bags 5 gives frame 6, and a second tap gives 1. Picked layers have no empty frame, so hair 7
    // is frame 7.
    struct Tap {
        const char* stem;
        int item;
        const char* target;  // layer clip, or slot path
        int expect;          // frame, or 1/0 for a slot shown/hidden
    };
    struct Case {
        const char* story;
        std::vector<Tap> taps;
    } cases[] = {
        {"frame toggle replaces and takes off",
         {{"bags", 3, "bags", 4}, {"bags", 5, "bags", 6}, {"bags", 5, "bags", 1}, {"bags", 5, "bags", 6}}},
        {"the single undershirt item flips",
         {{"undershirt", 1, "undershirt", 2}, {"undershirt", 1, "undershirt", 1}, {"undershirt", 1, "undershirt", 2}}},
        {"a pick never takes off",
         {{"hair", 7, "hairs", 7},
          {"hair", 7, "hairs", 7},
          {"hair", 1, "hairs", 1},
          {"hair", 79, "hairs", 79},
          {"base", 16, "bases", 16},
          {"eye", 30, "eyes", 30}}},
        {"slots toggle on their own",
         {{"other", 1, "accessories.ac1", 1},
          {"other", 2, "accessories.ac2", 1},
          {"other", 1, "accessories.ac1", 0},
          {"other", 1, "accessories.ac2", 1},
          {"back", 14, "backs.back14", 1},
          {"tattoo", 9, "tattoos.tattoo9", 1}}},
        {"shoes across their three panels are one family",
         {{"shoes", 5, "shoes", 6},
          {"shoes", 25, "shoes", 26},
          {"shoes", 25, "shoes", 1},
          {"shoes", 75, "shoes", 76},
          {"shoes", 21, "shoes", 22}}},
        {"the shirts' numbering after the underscore", {{"shirt1", 28, "shirt1", 29}, {"shirt3", 48, "shirt3", 49}}},
    };
    for (auto& c : cases) {
        // A new app for each story, so nothing worn in one carries over into the next.
        AppHarness app;
        app.to_dressup();
        int step = 0;
        for (auto& t : c.taps) {
            press(app, t.stem, t.item);
            ++step;
            auto* target = app.clip(t.target);
            ASSERT_NE(target, nullptr) << t.target;
            // The dot tells the two kinds of target apart: "accessories.ac1" is a slot, "bags" a
            // layer.
            bool is_slot = std::string(t.target).find('.') != std::string::npos;
            int got = is_slot ? (app.visible(t.target) ? 1 : 0) : target->current_frame();
            EXPECT_EQ(got, t.expect) << c.story << ", tap " << step << " (" << t.stem << " " << t.item << ")";
        }
    }
}

TEST(ItemRules, NoLayerIsCoupledToAnother) {
    AppHarness app;
    app.to_dressup();
    press(app, "pants", 2);
    press(app, "skirts", 4);
    press(app, "hair", 12);
    press(app, "dress", 9);
    press(app, "hats", 3);
    // Checked after all five taps, so a later item that cleared an earlier layer would show up
    // here. Hair is a pick and lands on its own number, 12; the others land one higher.
    EXPECT_EQ(app.frame("pants"), 3);
    EXPECT_EQ(app.frame("skirts"), 5);
    EXPECT_EQ(app.frame("dress"), 10);
    EXPECT_EQ(app.frame("hats"), 4);
    EXPECT_EQ(app.frame("hairs"), 12);
}

TEST(ItemRules, AnItemTapIsSilentAndLeavesThePanelsAlone) {
    AppHarness app;
    app.to_dressup();
    std::vector<bool> before;
    for (auto* c : app.root().buttonslots) before.push_back(c->visible());
    press(app, "base", 4);
    press(app, "other", 3);
    EXPECT_EQ(app.events_text(), "");
    std::vector<bool> after;
    for (auto* c : app.root().buttonslots) after.push_back(c->visible());
    EXPECT_EQ(before, after);
    EXPECT_TRUE(app.visible("bodybuttons"));
}

TEST(Wiring, EveryItemButtonHasExactlyItsOwnHandler) {
    AppHarness app;
    app.to_dressup();
    std::set<stage::Clip*> seen;
    std::set<std::string> names;
    int total = 0;
    // The index is shared: btnscat[f] must hold the buttons of families()[f], in the same order.
    for (std::size_t f = 0; f < avatar::families().size(); ++f) {
        auto& fam = avatar::families()[f];
        ASSERT_EQ(app.root().btnscat[f].size(), static_cast<std::size_t>(fam.count)) << fam.array_name();
        for (int n = 1; n <= fam.count; ++n) {
            std::string path = fam.panel_of(n) + "." + fam.button_name(n);
            std::string line = app.run("handlers " + path);
            // rfind from position 0 succeeds only when the line begins with the path, so the cut
            // below starts at the right place.
            ASSERT_EQ(line.rfind(path + ": ", 0), 0u) << line;
            // The 3 taken off is the ": " after the path and the newline at the end. For shoe 75
            // that leaves the 15 characters of shoesbtn75click.
            std::string name = line.substr(path.size() + 2, line.size() - path.size() - 3);
            // A space would separate a second handler's name from the first.
            EXPECT_EQ(name.find(' '), std::string::npos) << path << " has more than one handler";
            names.insert(name);
            EXPECT_EQ(app.root().btnscat[f][n - 1], app.clip(path));
            seen.insert(app.clip(path));
            ++total;
        }
    }
    EXPECT_EQ(total, 846);
    // A set drops duplicates, so a size equal to the total means that no clip came up twice.
    EXPECT_EQ(seen.size(), 846u) << "no button in two arrays";
    EXPECT_EQ(names.size(), 846u) << "each button a handler of its own";
    // Three spot checks where names are least regular: a shoe on the second panel, a hair style on
    // the second page, and a shirt button numbered after an underscore.
    EXPECT_EQ(app.run("handlers shoes2btns.buttonmaskshoe75"), "shoes2btns.buttonmaskshoe75: shoesbtn75click\n");
    EXPECT_EQ(app.run("handlers hairbtns2.buttonmaskhair79"), "hairbtns2.buttonmaskhair79: hairbtn79click\n");
    EXPECT_EQ(app.run("handlers shirt1btns.buttonmaskshir1_1"), "shirt1btns.buttonmaskshir1_1: shirt1btn1click\n");
}
