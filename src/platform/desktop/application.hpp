// The application object on the desktop: the screen saver, the back key
// (Escape, and the back key of Android keyboards), the exit request.
#pragma once

#include "platform/services.hpp"

namespace platform::desktop {

class DesktopApplication : public Application {
public:
    void keep_awake() override;
    int back_key() const override;
    // Ends the main loop once the handler under way has returned.
    void exit() override { exit_requested_ = true; }
    bool exit_requested() const { return exit_requested_; }

    // What a key press reports: both back keys as the back key, named
    // "back"; any other by its SDL key code and lower-case name.
    static KeyPress key_press(int sdl_keycode);
    // A modifier, lock or function key pressed on its own (Shift, Ctrl,
    // Alt, Super, Caps Lock, Insert, F1 to F24...): not a key press of the
    // app, so a screen reader's own keys leave the music alone.
    static bool quiet_key(int sdl_keycode);

private:
    bool exit_requested_ = false;
};

}  // namespace platform::desktop
