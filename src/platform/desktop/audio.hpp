// Sounds through SDL2_mixer. Every play starts a channel of its own; with no
// audio device, or no free voice, plays are silent and their channels'
// stop does nothing, so the app's channel logic runs the same.
//
// Nothing of sound is loaded before the first frame: `start_loading` (called once
// the first frame is on the screen) loads the mixer library and opens the
// device on a thread of its own, which decodes each sound when it is first
// played (a sound never played is never decoded), within a total of what
// the decoded sounds may hold. A play waits for the device and for its own
// sound only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services.hpp"
#include "stage/content.hpp"

struct Mix_Chunk;
struct SDL_Thread;

namespace platform::desktop {

class MixerAudio : public Audio {
public:
    // What the decoded sounds hold at once, at most: minutes of music and
    // every effect (each sound alone is capped by the loader's check).
    static constexpr std::uint64_t kMaxHeldBytes = std::uint64_t(256) << 20;
    MixerAudio(const stage::Pack& pack, DebugLog& log, std::uint64_t max_held_bytes = kMaxHeldBytes);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Starts loading on the audio thread; a play before it starts it too.
    void start_loading();

    std::unique_ptr<Sound> create(const std::string& asset) override;
    std::shared_ptr<Channel> idle_channel() override;
    bool has_device();

    // Pauses the device once nothing plays, so that it mixes no silence,
    // and closes it once it has been paused for `close_after_ms` (a paused
    // device's thread still wakes for every buffer); the next play resumes
    // or reopens it. True while something still plays.
    static constexpr unsigned kCloseAfterMs = 5000;
    bool rest(unsigned close_after_ms = kCloseAfterMs);
    // For tests: whether the device is open, and whether it is paused.
    bool device_open() const { return open_ && !closed_; }
    bool device_paused() const { return paused_; }
    // What the decoded sounds hold now.
    std::uint64_t held_bytes() const { return held_now_.load(); }

    // Starts a chunk on a free voice; the voice index, or -1 for silence.
    struct Voice {
        int index = -1;
        unsigned generation = 0;
    };
    Voice start(Mix_Chunk* chunk, int loops);
    // The decoded sound, or null (no device, or it could not be read).
    Mix_Chunk* chunk(const std::string& asset);

private:
    void run();  // the audio thread
    bool open();
    void wait_open(std::unique_lock<std::mutex>& lock);
    void flush_notes();

    const stage::Pack& pack_;
    DebugLog& log_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool tried_ = false;  // the device was tried (open_ says how it went)
    bool open_ = false;
    bool stopping_ = false;
    int voices_ = 0;
    std::deque<std::string> queue_;             // sounds still to decode, next first
    std::map<std::string, Mix_Chunk*> chunks_;  // decoded; null: could not be loaded
    std::vector<std::string> notes_;            // for the log, written on the event thread
    // An SDL thread, not a std::thread: SDL keeps per-thread storage (its
    // error text) for every thread that calls it, and frees it only for its own.
    SDL_Thread* thread_ = nullptr;
    bool started_ = false;
    bool reopen();
    void find_device();
    unsigned device_ = 0;  // the mixer's device, found once it opened
    bool paused_ = false;
    unsigned long long paused_at_ = 0;  // SDL's ticks
    bool closed_ = false;               // closed at rest; reopened by a play
    bool loaded_ = false;               // the thread decodes nothing now
    const std::uint64_t max_held_;
    std::uint64_t held_ = 0;                  // on the thread that decodes
    std::atomic<std::uint64_t> held_now_{0};  // the same, for tests
    Mix_Chunk* decode(const std::string& asset, std::string& note);
    void decode_unlocked(std::unique_lock<std::mutex>& lock, const std::string& asset);
};

}  // namespace platform::desktop
