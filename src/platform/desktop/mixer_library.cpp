/*
 * Tries the library's file names in turn, opens the first that loads and fills a shared table of
 * function pointers from it. The work runs once: later calls get the same table, or the same
 * failure text, without trying again.
 */
#include "platform/desktop/mixer_library.hpp"

#include <SDL.h>

#include <mutex>

namespace platform::desktop {

namespace {

// The names the library goes by on each system.
constexpr const char* kFiles[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so", "libSDL2_mixer-2.0.0.dylib",
                                  "SDL2_mixer.dll"};

template <class F>
void bind(void* lib, const char* name, F& slot, std::string& missing) {
    slot = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    if (!slot && missing.empty()) missing = name;
}

}  // namespace

const MixerLibrary* mixer_library(std::string& error) {
    static std::once_flag once;
    static MixerLibrary lib;
    static const MixerLibrary* loaded = nullptr;
    static std::string why;
    // Threads that call at the same time wait here until the table is filled or refused.
    std::call_once(once, [] {
        void* handle = nullptr;
        for (const char* f : kFiles)
            if ((handle = SDL_LoadObject(f))) break;
        if (!handle) {
            why = std::string("SDL2_mixer cannot be loaded (") + SDL_GetError() + ")";
            return;
        }
        std::string missing;
// For OpenAudio this looks up Mix_OpenAudio and stores it in lib.OpenAudio.
#define AVATAR_MIXER_BIND(name) bind(handle, "Mix_" #name, lib.name, missing);
        AVATAR_MIXER_FUNCTIONS(AVATAR_MIXER_BIND)
#undef AVATAR_MIXER_BIND
        if (!missing.empty()) {
            why = "SDL2_mixer has no " + missing;
            // loaded stays null on this path, so no caller is handed slots that point into the
            // unloaded library.
            SDL_UnloadObject(handle);
            return;
        }
        loaded = &lib;  // kept loaded for the rest of the run
    });
    if (!loaded) error = why;
    return loaded;
}

}  // namespace platform::desktop
