/*
 * Runs the three screens: each script sets up its frame, stops the timeline there and attaches
 * handlers, and on the first two a tap moves the root one frame on. The theme choice travels in
 * themeswitch, written by choosetheme and read when the dress-up script sets the backdrop. Music
 * belongs to the dress-up screen, so the lifecycle and key handlers stop it only there.
 */
#include "shell/screens.hpp"

#include "ads/advert.hpp"
#include "ads/promotion.hpp"
#include "avatar/figure.hpp"
#include "avatar/items.hpp"
#include "editor/categories.hpp"
#include "editor/shuffle.hpp"
#include "editor/tabs.hpp"
#include "export/save.hpp"
#include "scenery/backdrop.hpp"
#include "shell/reach.hpp"
#include "shell/sounds.hpp"

namespace shell {

namespace {

// The handler pointer is copied into the listener while the root is held by reference; a path that
// finds no clip attaches nothing.
void wire(Root& r, const char* path, const char* name, void (*h)(Root&, const stage::TapEvent&)) {
    listen(r.clip(path), name, [&r, h](const stage::TapEvent& e) { h(r, e); });
}

}  // namespace

void title_screen(Root& r) {
    auto& app = r.platform.app;
    app.keep_awake();
    // The application object holds these for the run; they capture the root
    // by reference and keep nothing alive.
    app.on_activate([&r] { handleActivate(r); });
    app.on_deactivate([&r] { handleDeactivate(r); });
    app.on_key([&r](const platform::KeyPress& k) { handleKeys(r, k); });
    create_sounds(r);
    r.timeline.stop();
    wire(r, kStartButton, "startgame", startgame);
}

void theme_screen(Root& r) {
    r.myAdvertURL = ads::advert_url();
    ads::createAd(r);
    r.timeline.stop();
    r.themeswitch = 0;
    r.buttonArray.clear();
    for (int n = 1; n <= kThemes; ++n) r.buttonArray.push_back(r.clip(theme_button(n)));
    // bi lives on the root: starting from 0 it ends at 13, one listener per button, and running
    // the loop again from there attaches no second one.
    while (r.bi < static_cast<std::int32_t>(r.buttonArray.size())) {
        listen(r.buttonArray[r.bi], "choosetheme", [&r](const stage::TapEvent& e) { choosetheme(r, e); });
        r.bi = r.bi + 1;
    }
}

void startgame(Root& r, const stage::TapEvent&) {
    play_click(r);
    r.timeline.goto_and_stop(r.timeline.current_frame() + 1);
}

void choosetheme(Root& r, const stage::TapEvent& e) {
    play_click(r);
    for (std::size_t n = 0; n < r.buttonArray.size(); ++n) {
        // The target is matched by clip identity, and its index plus one is the theme: defaultbtn5
        // sits at index 4 and sets 5, which becomes bg's frame.
        if (r.buttonArray[n] == e.target) {
            // Must be set before the move, since the next frame's script reads it.
            r.themeswitch = static_cast<double>(n + 1);
            r.timeline.goto_and_stop(r.timeline.current_frame() + 1);
            return;
        }
    }
}

// Nothing restarts the music on return; handleDeactivate has put the switch off, so the next tap
// on sound_mc starts it.
void handleActivate(Root&) {}

void handleDeactivate(Root& r) {
    if (r.timeline.current_frame() == kDressUpScreen) backgroundsoundstop(r);
}

void handleKeys(Root& r, const platform::KeyPress& key) {
    if (key.code == r.platform.app.back_key()) r.platform.app.exit();
    // Applies to whichever key was pressed, not just the back key.
    if (r.timeline.current_frame() == kDressUpScreen) backgroundsoundstop(r);
}

void dressup_setup(Root& r) {
    scenery::enter_backdrop(r);                                                    // 1
    wire(r, ads::kPromoPanel, "promo", ads::promo);                                // 2
    r.timeline.stop();                                                             // 3
    // Leaves the switch at 0, so the first tap on sound_mc starts the music.
    create_music(r);                                                               // 4
    r.saveswitchclick = 0;                                                         // 5
    wire(r, "sound_mc", "TOUCH_TAPsound", TOUCH_TAPsound);                         // 6
    // Needs bg on its theme frame first, because the pattern clip is found inside bg and may
    // differ from frame to frame.
    scenery::reset_pattern(r);                                                     // 7
    editor::build_categorytopslots(r);                                             // 8
    avatar::build_slot_groups(r);                                                  // 9
    avatar::build_layerslots(r);                                                   // 10
    editor::build_categoryslots(r);                                                // 11
    editor::build_buttonslots(r);                                                  // 12
    editor::build_subcategory_lists(r);                                            // 13
    avatar::build_button_arrays(r);                                                // 14
    if (Clip* space = r.clip(exporting::kPictureArea)) space->set_visible(false);  // 15
    wire(r, exporting::kSaveButton, "saveaviclick", exporting::saveaviclick);      // 16
    editor::cue_bar(r);                                                            // 17
    editor::resetbuttons(r);                                                       // 18
    editor::resetcategories(r);
    avatar::resetstage(r);
    r.stage.add_frame_listener(
        "constantlyrunme", [&r] { editor::constantlyrunme(r); },  // 19
        stage::ListenerReads::TreeOnly);
    editor::wire_category_bar(r);                                                  // 20
    // From here taps move bg's frame alone; themeswitch keeps the theme first picked.
    wire(r, "themeswitchbtn", "themecategoryclick", scenery::themecategoryclick);  // 21
    editor::wire_tabs(r);                                                          // 22
    wire(r, "catbtnbg", "changebg", scenery::changebg);                            // 23
    avatar::wire_item_buttons(r);                                                  // 24
    wire(r, editor::kShuffleButton, "shufflebtnclick", editor::shufflebtnclick);   // then the shuffle
}

}  // namespace shell
