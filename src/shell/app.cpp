/*
 * Starts the app and supplies the root's list lookups and the clip helpers. App owns the Root, and
 * start hangs a script on each of the three screen frames. Those scripts hold the Root by
 * reference, so App must outlive their use.
 */
#include "shell/app.hpp"

#include "ads/advert.hpp"
#include "avatar/figure.hpp"
#include "avatar/items.hpp"
#include "editor/categories.hpp"
#include "editor/tabs.hpp"
#include "export/save.hpp"
#include "scenery/backdrop.hpp"
#include "shell/reach.hpp"
#include "shell/root.hpp"
#include "shell/screens.hpp"

namespace shell {

// Points at the root's own list, so what a caller changes is changed for the whole app; another
// name gives nullptr.
ClipList* Root::slot_group(const std::string& field) {
    if (field == "acslots") return &acslots;
    if (field == "backsslots") return &backsslots;
    if (field == "tattooslots") return &tattooslots;
    return nullptr;
}

ClipList& Root::subcat(int category) {
    // category runs from 0 to 3 in this order; 2 gives shoessubcat.
    ClipList* lists[] = {&bodysubcat, &clothingsubcat, &shoessubcat, &accessorysubcat};
    return *lists[category];
}

void show_cued(Clip* clip) {
    if (!clip) return;
    clip->set_visible(true);
    clip->set_cue(true);
}

void hide(Clip* clip) {
    if (clip) clip->set_visible(false);
}

void listen(Clip* clip, std::string handler_name, std::function<void(const stage::TapEvent&)> fn) {
    if (clip) clip->add_tap_listener(std::move(handler_name), std::move(fn));
}

App::App(stage::Stage& stage, platform::Services& services) : root_(std::make_unique<Root>(stage, services)) {}

App::~App() = default;

void App::start() {
    Root& r = *root_;
    r.timeline.set_frame_script(kTitleScreen, [&r] { title_screen(r); });
    r.timeline.set_frame_script(kThemeScreen, [&r] { theme_screen(r); });
    r.timeline.set_frame_script(kDressUpScreen, [&r] { dressup_setup(r); });
    // Comes last, so that the current frame's script is already in place.
    r.timeline.enter_current();
}

}  // namespace shell
