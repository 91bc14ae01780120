/*
 * Turns the browser's key names into the app's key presses, sorts out keys that should not count
 * as one, and passes on changes between active and inactive.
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
    // The cast matters because tolower is undefined for negative values, which UTF-8 bytes can be
    // as char.
    for (char c : key) k.name.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    if (k.name == " ") k.name = "space";
    // "a" gets 97; "enter" and "space" both get 0x40000005, so the name tells them apart. Longer
    // names never reach kBackKeyCode, which would need length 1.
    k.code = k.name.size() == 1 ? static_cast<unsigned char>(k.name[0]) : 0x40000000 | int(k.name.size());
    return k;
}

bool WebApplication::quiet_key(const std::string& key) {
    static const char* const quiet[] = {"Shift",    "Control", "Alt",        "AltGraph", "Meta",       "OS",
                                        "Super",    "Hyper",   "Fn",         "FnLock",   "Symbol",     "SymbolLock",
                                        "CapsLock", "NumLock", "ScrollLock", "Insert",   "ContextMenu"};
    for (const char* q : quiet)
        if (key == q) return true;
    // F1 to F24 (a screen reader's keys, the browser's own).
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return false;
    for (std::size_t i = 1; i < key.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) return false;
    // At most two digits are left here, so stoi cannot throw.
    int n = std::stoi(key.substr(1));
    return n >= 1 && n <= 24;
}

void WebApplication::set_active(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active) notify_activate();
    else notify_deactivate();
}

}  // namespace platform::web
