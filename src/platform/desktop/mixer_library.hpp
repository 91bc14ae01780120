// SDL2_mixer's functions, loaded at run time rather than bound at start:
// the library and the decoders it pulls in are a good part of the
// program's start-up, and sound is not needed for the first frame.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace platform::desktop {

struct MixerLibrary {
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_ChannelFinished) ChannelFinished = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_GetChunk) GetChunk = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
};

// Loads the library once (thread-safe); null, with why in `error`, when it
// or one of its functions is missing.
const MixerLibrary* mixer_library(std::string& error);

}  // namespace platform::desktop
