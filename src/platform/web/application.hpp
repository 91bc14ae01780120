// The application object in a browser: the Screen Wake Lock, Escape as the
// back key, and an exit that closes the tab or shows a "closed" page.
#pragma once

#include <string>

#include "platform/services.hpp"

namespace platform::web {


class WebApplication : public Application {
public:
    void keep_awake() override;
    int back_key() const override { return kBackKeyCode; }
    void exit() override;
    bool exit_requested() const { return exit_requested_; }

    // A key press from KeyboardEvent.key: Escape and the browser's back
    // key as the back key, named kBackKeyName; any other by its lower-case name.
    static KeyPress key_press(const std::string& key);
    // A modifier, lock or function key on its own (KeyboardEvent.key
    // "Shift", "Control", "CapsLock", "Insert", "F5"...): not a key press of
    // the app, so a screen reader's own keys leave the music alone.
    static bool quiet_key(const std::string& key);

    // Page shown or hidden, focus gained or lost: the app hears a change
    // of state once, however many of the page's events announce it.
    void set_active(bool active);

private:
    bool exit_requested_ = false;
    bool active_ = true;
};

}  // namespace platform::web
