#include "shell/sounds.hpp"

namespace shell {

void create_sounds(Root& r) {
    r.selectsound = r.platform.audio.create(kClickAsset);
    r.savecompletesound = r.platform.audio.create(kSaveCompleteAsset);
}

void create_music(Root& r) {
    r.bgsound = r.platform.audio.create(kMusicAsset);
    r.channelsmallseatest = r.platform.audio.idle_channel();
    r.bgsoundswitch = 0;
}

// Nobody holds a click's channel: quick taps overlap.
void play_click(Root& r) {
    if (r.selectsound) r.selectsound->play(0, 1);
}

void play_save_complete(Root& r) {
    if (r.savecompletesound) r.savecompletesound->play(0, 1);
}

void backgroundsound(Root& r) {
    if (r.bgsound) r.channelsmallseatest = r.bgsound->play(0, kMusicLoops);
    r.bgsoundswitch = 1;
}

// Harmless when the platform gave no channel; the switch goes off regardless.
void backgroundsoundstop(Root& r) {
    if (r.channelsmallseatest) r.channelsmallseatest->stop();
    r.bgsoundswitch = 0;
}

void TOUCH_TAPsound(Root& r, const stage::TapEvent&) {
    if (r.bgsoundswitch == 1) backgroundsoundstop(r);
    else backgroundsound(r);
}

}  // namespace shell
