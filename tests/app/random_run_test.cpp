// A long run of random taps on the named controls, keys and ticks, checking
// after every tick what must always hold on the dress-up screen.
#include <random>

#include "app/controls.hpp"
#include "app/harness.hpp"
#include "avatar/catalogue.hpp"

namespace {

// What the avatar wears, in a form that can be compared: the frame of each layer that isn't a slot
// group, and the visibility of each slot clip.
struct Figure {
    std::vector<int> frames;
    std::vector<bool> slots;
    bool operator==(const Figure&) const = default;
};

// Both lists are filled in a fixed order, that of layer_rows and then the three slot groups, so
// equal figures compare equal and an index always means the same layer.
Figure figure(AppHarness& app) {
    Figure f;
    for (auto& l : avatar::layer_rows())
        if (!l.slot_group) f.frames.push_back(app.frame(l.name));
    for (auto* g : {&app.root().acslots, &app.root().backsslots, &app.root().tattooslots})
        for (auto* s : *g) f.slots.push_back(s->visible());
    return f;
}

// The named controls and the promotion panel.
std::vector<std::string> controls() {
    std::vector<std::string> out = named_controls();
    out.push_back("advertforapp");
    return out;
}

std::vector<std::string> item_buttons() {
    std::vector<std::string> out;
    for (auto& f : avatar::families())
        for (int n = 1; n <= f.count; ++n) out.push_back(f.panel_of(n) + "." + f.button_name(n));
    return out;
}

// Frames a layer's family can send it to.
int frame_limit(const std::string& layer) {
    // A Pick family of 10 can reach frame 10, any other family of 10 can reach 11. A layer that no
    // family targets has to stay on frame 1.
    for (auto& f : avatar::families())
        if (f.target == layer) return f.behaviour == avatar::Behaviour::Pick ? f.count : f.count + 1;
    return 1;
}

// Holds only after a tick, since a closed category may keep its item panel until then. A fatal
// check leaves just this helper, so the caller has to ask HasFatalFailure and stop.
void check_after_tick(AppHarness& app, int step) {
    auto& r = app.root();
    int open = 0, open_index = -1;
    for (int c = 0; c < 4; ++c)
        if (r.categoryslots[c]->visible()) {
            ++open;
            open_index = c;
        }
    // Also makes open_index valid for the loop below: with one panel open it can't still be -1.
    ASSERT_EQ(open, 1) << "step " << step << ": exactly one category panel";
    for (int c = 0; c < 4; ++c) {
        int shown = 0;
        for (auto* p : r.subcat(c)) shown += p->visible();
        // The second hair page is added by hand to list 0, so both hair pages showing at once
        // count as two and fail.
        if (c == 0) shown += app.visible("hairbtns2");
        ASSERT_LE(shown, 1) << "step " << step << ": one item panel in list " << c;
        if (c != open_index) {
            ASSERT_EQ(shown, 0) << "step " << step << ": panel of closed category " << c;
        }
    }
    if (!app.visible("hairpgbtns")) {
        ASSERT_FALSE(app.visible("hairbtns")) << "step " << step;
        ASSERT_FALSE(app.visible("hairbtns2")) << "step " << step;
    }
    for (auto& l : avatar::layer_rows()) {
        if (l.slot_group) continue;
        int f = app.frame(l.name);
        // A layer that can't be found reads as frame -1, so the lower bound catches that too.
        ASSERT_GE(f, 1);
        ASSERT_LE(f, frame_limit(l.name)) << "step " << step << ": " << l.name;
    }
}

}  // namespace

TEST(RandomRun, InvariantsHoldThroughThousandsOfRandomEvents) {
    AppHarness app;
    app.to_dressup(3);
    std::mt19937 rng(12345);
    auto ctrls = controls();
    auto items = item_buttons();
    int item_hits = 0;
    for (int step = 0; step < 6000; ++step) {
        // Taken before the event, to show that ticks, keys, activate and deactivate leave the
        // figure alone.
        Figure before = figure(app);
        int roll = static_cast<int>(rng() % 100);
        bool may_change_figure = false;
        // Out of 100 rolls, 40 go to items, 40 to controls, 13 to one tick, 3 to a key or
        // deactivate, 2 to activate and 2 to three ticks.
        if (roll < 40) {
            // Mostly a button of a panel on screen, sometimes any button.
            std::string path = items[rng() % items.size()];
            std::vector<std::string> on_screen;
            for (auto* p : app.root().buttonslots)
                if (p->visible())
                    for (auto* b : p->children())
                        if (!b->tap_listeners().empty()) on_screen.push_back(p->name() + "." + b->name());
            // Three times in four the tap goes to a button of a visible panel. The rest keep the
            // first pick, which may be hidden, so taps that miss are tried as well.
            if (!on_screen.empty() && rng() % 4 != 0) path = on_screen[rng() % on_screen.size()];
            std::string out = app.run("tap " + path);
            item_hits += out == "hit " + path + "\n";
            may_change_figure = true;
        } else if (roll < 80) {
            std::string path = ctrls[rng() % ctrls.size()];
            app.run("tap " + path);
            // A tap aimed at a hidden control may land on an item below it.
            may_change_figure = true;
        } else if (roll < 93) {
            app.run("tick");
            check_after_tick(app, step);
            if (HasFatalFailure()) return;
        } else if (roll < 96) {
            app.run(rng() % 2 ? "key a" : "deactivate");
        } else if (roll < 98) {
            app.run("activate");
        } else {
            app.run("tick 3");
            check_after_tick(app, step);
            if (HasFatalFailure()) return;
        }
        if (!may_change_figure) {
            ASSERT_EQ(figure(app), before) << "step " << step;
        }
        // Empties the queue at each step so it doesn't grow over the 6000 steps.
        app.events();
    }
    EXPECT_GT(item_hits, 200) << "the run must really reach item buttons";
}

TEST(RandomRun, OnlyItemTapsAndRemoveAllChangeTheFigure) {
    AppHarness app;
    app.to_dressup();
    app.run("tap basebtns.buttonmaskbase5\ntap bodybuttons.facetab\ntap facebtns.buttonmaskface2");
    Figure dressed = figure(app);
    // Shows that the setup taps took hold, so the comparisons below are made on a dressed figure.
    ASSERT_EQ(dressed.frames[1], 3);
    for (auto& c : controls()) {
        if (c == "catbtnremoveall") continue;
        // The control's handlers, run directly whatever is shown, and a tick.
        auto* clip = app.clip(c);
        ASSERT_NE(clip, nullptr) << c;
        // Calling the listeners directly avoids the hit test, so controls that are hidden at the
        // moment are covered too, and no item lying below can take the tap.
        for (auto& l : clip->tap_listeners()) {
            stage::TapEvent ev{clip, clip};
            l.fn(ev);
        }
        app.run("tick");
        EXPECT_EQ(figure(app), dressed) << c;
    }
}
