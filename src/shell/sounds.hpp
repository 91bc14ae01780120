// The click, the save-complete sound and the background music.
#pragma once

#include "shell/root.hpp"
#include "shell/sound_assets.hpp"

namespace shell {

inline constexpr int kMusicLoops = 999999;

void create_sounds(Root& r);       // title screen: selectsound, savecompletesound
void create_music(Root& r);        // dress-up set-up: bgsound, an idle channel, switch off
void play_click(Root& r);          // selectsound once, from its start
void play_save_complete(Root& r);  // savecompletesound once, from its start
void backgroundsound(Root& r);
void backgroundsoundstop(Root& r);
void TOUCH_TAPsound(Root& r, const stage::TapEvent& e);

}  // namespace shell
