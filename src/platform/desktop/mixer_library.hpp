// SDL2_mixer's functions, loaded at run time rather than bound at start:
// the library and the decoders it pulls in are a good part of the
// program's start-up, and sound is not needed for the first frame.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace platform::desktop {

// The functions the program calls, each by its name after "Mix_": told
// once, for the fields and for loading them.
#define AVATAR_MIXER_FUNCTIONS(F) \
    F(OpenAudio)                  \
    F(CloseAudio)                 \
    F(AllocateChannels)           \
    F(ChannelFinished)            \
    F(LoadWAV_RW)                 \
    F(QuickLoad_RAW)              \
    F(FreeChunk)                  \
    F(HaltChannel)                \
    F(GetChunk)                   \
    F(QuerySpec)                  \
    F(Playing)                    \
    F(PlayChannelTimed)

struct MixerLibrary {
#define AVATAR_MIXER_FIELD(name) decltype(&::Mix_##name) name = nullptr;
    AVATAR_MIXER_FUNCTIONS(AVATAR_MIXER_FIELD)
#undef AVATAR_MIXER_FIELD
};

// Loads the library once (thread-safe); null, with why in `error`, when it
// or one of its functions is missing.
const MixerLibrary* mixer_library(std::string& error);

}  // namespace platform::desktop
