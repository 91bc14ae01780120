/*
 * Maps SDL key codes to the code and lower-case name that handlers see, with both back keys
 * reported as Escape.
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
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    // SDL has no name for some codes; the number keeps the name non-empty, so 0 becomes "key0".
    if (name.empty()) name = "key" + std::to_string(code);
    return {code, name};
}

}  // namespace platform::desktop
