// Sounds through SDL2_mixer. Every play starts a channel of its own; with no
// audio device, or no free voice, plays are silent and their channels'
// stop does nothing, so the app's channel logic runs the same. The device
// is opened and the sounds decoded on a thread of their own, so that a slow
// or absent device does not hold up the first frame; the first play waits
// for it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.hpp"
#include "stage/content.hpp"

struct Mix_Chunk;
struct SDL_Thread;

namespace platform::desktop {

class MixerAudio : public Audio {
public:
    MixerAudio(const stage::Pack& pack, DebugLog& log);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    std::unique_ptr<Sound> create(const std::string& asset) override;
    std::shared_ptr<Channel> idle_channel() override;
    bool has_device() {
        ready();
        return open_;
    }

    // Starts a chunk on a free voice; the voice index, or -1 for silence.
    struct Voice {
        int index = -1;
        unsigned generation = 0;
    };
    Voice start(Mix_Chunk* chunk, int loops);
    // The decoded sound, or null (no device, or it could not be read).
    Mix_Chunk* chunk(const std::string& asset);

private:
    void open();
    void ready();

    const stage::Pack& pack_;
    DebugLog& log_;
    bool open_ = false;
    int voices_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: could not be loaded
    std::vector<std::string> notes_;  // for the log, written on the event thread
    // An SDL thread, not a std::thread: SDL keeps per-thread storage (its
    // error text) for every thread that calls it, and frees it only for its own.
    SDL_Thread* opening_ = nullptr;
};

}  // namespace platform::desktop
