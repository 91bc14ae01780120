/*
 * Turns SDL key codes into the app's key presses, picks out keys that should not count as presses,
 * and turns off the screen saver.
 */
#include "platform/desktop/application.hpp"

#include <SDL.h>

#include <cctype>

namespace platform::desktop {

void DesktopApplication::keep_awake() { SDL_DisableScreenSaver(); }

int DesktopApplication::back_key() const { return SDLK_ESCAPE; }

KeyPress DesktopApplication::key_press(int code) {
    if (code == SDLK_ESCAPE || code == SDLK_AC_BACK) return {SDLK_ESCAPE, kBackKeyName};
    std::string name = SDL_GetKeyName(code);
    // tolower is undefined for negative values, which a plain char can hold.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A key SDL has no name for still gets a distinct one: code 1234 becomes "key1234".
    if (name.empty()) name = "key" + std::to_string(code);
    return {code, name};
}

bool DesktopApplication::quiet_key(int code) {
    static const SDL_Keycode quiet[] = {
        SDLK_LSHIFT,       SDLK_RSHIFT,     SDLK_LCTRL,  SDLK_RCTRL,       SDLK_LALT,
        SDLK_RALT,         SDLK_LGUI,       SDLK_RGUI,   SDLK_MODE,        SDLK_CAPSLOCK,
        SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK, SDLK_INSERT, SDLK_APPLICATION, SDLK_MENU,
    };
    for (SDL_Keycode q : quiet)
        if (code == q) return true;
    // Two ranges, because other keys' codes lie between F12 and F13.
    return (code >= SDLK_F1 && code <= SDLK_F12) || (code >= SDLK_F13 && code <= SDLK_F24);
}

}  // namespace platform::desktop
