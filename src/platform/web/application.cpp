/*
 * Turns the page's key names and activity changes into the app's notices, and passes its
 * keep-awake and exit requests out to the page.
 */
#include "platform/web/application.hpp"

#include <cctype>

#include "platform/web/bridge.hpp"

namespace platform::web {

void WebApplication::keep_awake() { avatar_keep_awake(); }

void WebApplication::exit() {
    exit_requested_ = true;
    avatar_exit();
}

KeyPress WebApplication::key_press(const std::string& key) {
    if (key == "Escape" || key == "GoBack" || key == "BrowserBack") return {kBackKeyCode, kBackKeyName};
    KeyPress k;
    for (char c : key) k.name.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    if (k.name == " ") k.name = "space";
    // A one-byte name is its own code, so "A" gives 97. A longer one gets a high bit plus its
    // length, so "shift" gives 0x40000005, which cannot equal kBackKeyCode.
    k.code = k.name.size() == 1 ? static_cast<unsigned char>(k.name[0]) : 0x40000000 | int(k.name.size());
    return k;
}

void WebApplication::set_active(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active)
        notify_activate();
    else
        notify_deactivate();
}

}  // namespace platform::web
