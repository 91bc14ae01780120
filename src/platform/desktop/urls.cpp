#include "platform/desktop/urls.hpp"

#include <SDL.h>

namespace platform::desktop {

void SdlUrlOpener::open(const std::string& url, const std::string&) {
    // SDL hands the address to the desktop's opener as one argument of its
    // own (no shell), so it cannot become a command; nor may it pass for
    // one of the opener's options.
    if (url.empty() || url[0] == '-') {
        log_.log("open " + url + ": not an address");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) log_.log("open " + url + ": " + SDL_GetError());
}

}  // namespace platform::desktop
