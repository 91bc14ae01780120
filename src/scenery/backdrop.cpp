#include "scenery/backdrop.hpp"

#include "shell/sounds.hpp"

namespace scenery {

namespace {

// Reached through bg at every use: the pattern clip may differ per theme frame.
Clip* pattern(shell::Root& r) {
    Clip* bg = r.clip("bg");
    return bg ? bg->child("bgbackground") : nullptr;
}

void step(shell::Root& r, Clip* c) {
    shell::play_click(r);
    if (!c) return;
    if (c->current_frame() != c->total_frames()) c->goto_and_stop(c->current_frame() + 1);
    else c->goto_and_stop(1);
}

}  // namespace

void enter_backdrop(shell::Root& r) {
    if (Clip* bg = r.clip("bg")) bg->goto_and_stop(static_cast<int>(r.themeswitch));
}

void reset_pattern(shell::Root& r) {
    if (Clip* p = pattern(r)) p->goto_and_stop(1);
}

void themecategoryclick(shell::Root& r, const stage::TapEvent&) { step(r, r.clip("bg")); }

void changebg(shell::Root& r, const stage::TapEvent&) { step(r, pattern(r)); }

}  // namespace scenery
