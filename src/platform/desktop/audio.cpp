#include "platform/desktop/audio.hpp"

#include <SDL.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/desktop/mixer_library.hpp"
#include "stage/media_check.hpp"
#include "stage/pack_file.hpp"

namespace platform::desktop {

namespace {

// Also the size of g_generation, so voices_ must not grow past it.
constexpr int kMaxVoices = 64;

// Set on the audio thread before the device counts as open; read only after.
const MixerLibrary* g_mix = nullptr;

// Bumped (on the mixer's thread) each time a voice stops, so a channel can
// tell whether its voice still plays its sound or has moved on.
std::array<std::atomic<unsigned>, kMaxVoices> g_generation{};

// The mixer must not be called from inside this callback, so it only counts. If a channel started
// on voice 3 at generation 5, the end of that sound makes it 6 and the channel no longer matches.
void voice_done(int index) {
    if (index >= 0 && index < kMaxVoices) g_generation[index].fetch_add(1);
}

class MixerChannel : public Channel {
public:
    explicit MixerChannel(MixerAudio::Voice v) : voice_(v) {}
    void stop() override {
        if (voice_.index < 0) return;
        if (g_generation[voice_.index].load() == voice_.generation) g_mix->HaltChannel(voice_.index);
        // Forgetting the voice makes a second stop do nothing.
        voice_.index = -1;
    }

private:
    MixerAudio::Voice voice_;
};

class MixerSound : public Sound {
public:
    MixerSound(MixerAudio& audio, std::string asset) : audio_(audio), asset_(std::move(asset)) {}
    ~MixerSound() override {
        for (auto& [offset, c] : tails_) {
            // A tail shares the whole sound's samples; stop its voices first.
            for (int i = 0; i < kMaxVoices && i < g_mix->AllocateChannels(-1); ++i)
                if (g_mix->GetChunk(i) == c) g_mix->HaltChannel(i);
            // Frees only the tail's header: its samples, like chunk_ itself, belong to MixerAudio.
            g_mix->FreeChunk(c);
        }
    }

    std::shared_ptr<Channel> play(double start_ms, int loops) override {
        // Kept apart from chunk_ so that a sound that came back null is not looked up again on
        // each play.
        if (!resolved_) {
            chunk_ = audio_.chunk(asset_);
            resolved_ = true;
        }
        Mix_Chunk* c = chunk_ ? from(start_ms) : nullptr;
        return std::make_shared<MixerChannel>(c ? audio_.start(c, loops) : MixerAudio::Voice{});
    }

private:
    // The sound from a start position: a chunk over the tail of the same samples.
    Mix_Chunk* from(double start_ms) {
        // Written as a negation so that NaN, like zero and negative starts, plays the whole sound.
        if (!(start_ms > 0)) return chunk_;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (!g_mix->QuerySpec(&freq, &format, &channels)) return nullptr;
        Uint32 frame = Uint32(SDL_AUDIO_BITSIZE(format) / 8 * channels);
        double frames = start_ms / 1000.0 * freq;
        // Compared as doubles, before the cast below, so that a huge start cannot overflow Uint32.
        if (frame == 0 || frames * frame >= double(chunk_->alen)) return nullptr;  // past the end: silence
        // Cut to a whole frame, or the samples would be read out of step. At 44100 Hz in 16-bit
        // stereo a frame is 4 bytes, so 500 ms is 22050 frames and offset 88200.
        Uint32 offset = Uint32(frames) * frame;
        auto it = tails_.find(offset);
        if (it != tails_.end()) return it->second;
        Mix_Chunk* tail = g_mix->QuickLoad_RAW(chunk_->abuf + offset, chunk_->alen - offset);
        if (tail) tails_.emplace(offset, tail);
        return tail;
    }

    MixerAudio& audio_;
    std::string asset_;
    bool resolved_ = false;
    Mix_Chunk* chunk_ = nullptr;
    std::map<Uint32, Mix_Chunk*> tails_;
};

}  // namespace

MixerAudio::MixerAudio(const stage::Pack& pack, DebugLog& log, std::uint64_t max_held_bytes)
    : pack_(pack), log_(log), max_held_(max_held_bytes) {}

void MixerAudio::start_loading() {
    if (started_) return;
    started_ = true;
    thread_ = SDL_CreateThread(
        [](void* self) {
            static_cast<MixerAudio*>(self)->run();
            return 0;
        },
        "audio", this);
    // run() then finishes before start_loading returns, so wait_open finds tried_ already set.
    if (!thread_) run();  // no thread to spare: everything here, now
}

bool MixerAudio::open() {
    std::string why;
    const MixerLibrary* mix = mixer_library(why);
    if (!mix) {
        notes_.push_back("audio: " + why + ", sounds are silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        notes_.push_back(std::string("audio: no device, sounds are silent (") + SDL_GetError() + ")");
        return false;
    }
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        notes_.push_back(std::string("audio: no device, sounds are silent (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    g_mix = mix;
    find_device();
    voices_ = mix->AllocateChannels(16);
    mix->ChannelFinished(voice_done);
    return true;
}

// The mixer keeps its device's id to itself; it is the one device we have
// open, numbered from 2 (1 is SDL's old single device).
void MixerAudio::find_device() {
    device_ = 0;
    for (SDL_AudioDeviceID id = 2; id < 64 && !device_; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device_ = id;
}

// The decoded sounds are in the device's format, which the same request
// gives again.
bool MixerAudio::reopen() {
    if (g_mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log_.log(std::string("audio: the device did not open again, sounds are silent (") + SDL_GetError() + ")");
        open_ = false;
        return false;
    }
    closed_ = false;
    find_device();
    voices_ = g_mix->AllocateChannels(voices_);
    g_mix->ChannelFinished(voice_done);
    return true;
}

// The file's bytes, read once and checked as the loader checks them, then
// decoded from those same bytes: what is decoded is what was checked, and
// what it costs held counts against every sound's total.
Mix_Chunk* MixerAudio::decode(const std::string& asset, std::string& note) {
    auto file = pack_.sounds.at(asset);
    auto path = file.is_relative() ? pack_.dir / file : file;
    auto bytes = stage::read_pack_file(path, stage::MediaLimits{}.file_bytes);
    if (!bytes) {
        note = "sound " + path.string() + ": not a regular file that can be read whole, silent";
        return nullptr;
    }
    const std::string& b = bytes.value();
    std::uint64_t decoded = 0;
    std::string why = stage::sound_problem(std::vector<unsigned char>(b.begin(), b.end()), {}, &decoded);
    if (!why.empty()) {
        note = "sound " + path.string() + ": " + why + ", silent";
        return nullptr;
    }
    if (held_ + decoded > max_held_) {
        note = "sound " + path.string() + ": decoded it would take the sounds held past " + std::to_string(max_held_) +
               " bytes, silent";
        return nullptr;
    }
    Mix_Chunk* c = g_mix->LoadWAV_RW(SDL_RWFromConstMem(b.data(), int(b.size())), 1);
    if (!c) {
        note = "sound " + path.string() + ": " + SDL_GetError() + ", silent";
        return nullptr;
    }
    held_ += c->alen;
    held_now_ = held_;
    return c;
}

// Decodes a sound when a play first asks for it: one never played costs
// nothing.
void MixerAudio::run() {
    bool ok = open();
    std::unique_lock<std::mutex> lock(mutex_);
    tried_ = true;
    open_ = ok;
    changed_.notify_all();
    if (!ok) return;
    while (!stopping_) {
        if (queue_.empty()) {
            loaded_ = true;
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            continue;
        }
        std::string asset = queue_.front();
        queue_.pop_front();
        if (chunks_.count(asset)) continue;
        decode_unlocked(lock, asset);
        changed_.notify_all();
    }
}

// Decoding takes long: the lock is let go for it, and the chunk and its
// note are filed under it again.
void MixerAudio::decode_unlocked(std::unique_lock<std::mutex>& lock, const std::string& asset) {
    lock.unlock();
    std::string note;
    Mix_Chunk* c = decode(asset, note);
    lock.lock();
    if (!note.empty()) notes_.push_back(note);
    chunks_.emplace(asset, c);
}

void MixerAudio::wait_open(std::unique_lock<std::mutex>& lock) {
    if (!started_) {
        // start_loading may call run() on this same thread, which takes the mutex; holding it here
        // would deadlock.
        lock.unlock();
        start_loading();
        lock.lock();
    }
    changed_.wait(lock, [&] { return tried_; });
}

void MixerAudio::flush_notes() {
    std::vector<std::string> notes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        notes.swap(notes_);
    }
    for (const auto& n : notes) log_.log(n);
}

bool MixerAudio::has_device() {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_open(lock);
    return open_;
}

MixerAudio::~MixerAudio() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    if (thread_) SDL_WaitThread(thread_, nullptr);
    if (!open_) return;
    g_mix->HaltChannel(-1);
    g_mix->ChannelFinished(nullptr);
    for (auto& [name, c] : chunks_)
        if (c) g_mix->FreeChunk(c);
    g_mix->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::chunk(const std::string& asset) {
    Mix_Chunk* found = nullptr;
    bool unknown = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        wait_open(lock);
        if (open_) {
            if (!pack_.sounds.count(asset)) {
                unknown = !chunks_.count(asset);
                chunks_.emplace(asset, nullptr);
            } else if (!chunks_.count(asset)) {
                // Decoding converts to the open device's format: a device
                // closed at rest opens again first.
                if (closed_) {
                    lock.unlock();
                    bool reopened = reopen();
                    lock.lock();
                    if (!reopened) return nullptr;
                }
                if (!thread_) {
                    decode_unlocked(lock, asset);
                } else {
                    // This one next; the thread is decoding at most one other.
                    queue_.push_front(asset);
                    loaded_ = false;
                    changed_.notify_all();
                    changed_.wait(lock, [&] { return chunks_.count(asset) > 0; });
                }
            }
            found = chunks_[asset];
        }
    }
    flush_notes();
    if (unknown) log_.log("sound " + asset + ": not in the pack, silent");
    return found;
}

std::unique_ptr<Sound> MixerAudio::create(const std::string& asset) {
    return std::make_unique<MixerSound>(*this, asset);
}

std::shared_ptr<Channel> MixerAudio::idle_channel() { return std::make_shared<MixerChannel>(Voice{}); }

bool MixerAudio::rest(unsigned close_after_ms) {
    bool loaded = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!tried_ || !open_) return false;
        loaded = loaded_;
    }
    if (closed_) return false;
    if (g_mix->Playing(-1) > 0) return true;
    if (device_ && !paused_) {
        SDL_PauseAudioDevice(device_, 1);
        paused_ = true;
        paused_at_ = SDL_GetTicks64();
    } else if (paused_ && loaded && SDL_GetTicks64() - paused_at_ >= close_after_ms) {
        // Not while the thread decodes: decoding converts to the open device's format.
        g_mix->CloseAudio();
        closed_ = true, paused_ = false, device_ = 0;
    }
    return false;
}

MixerAudio::Voice MixerAudio::start(Mix_Chunk* c, int loops) {
    if (!open_ || !c) return {};
    if (closed_ && !reopen()) return {};
    // A free voice of our own choosing, so that its generation is read
    // before the sound starts; more voices while under the cap.
    int index = -1;
    for (int i = 0; i < voices_ && index < 0; ++i)
        if (!g_mix->Playing(i)) index = i;
    if (index < 0 && voices_ < kMaxVoices) {
        index = voices_;
        voices_ = g_mix->AllocateChannels(std::min(kMaxVoices, voices_ * 2));
    }
    if (index < 0) return {};
    if (paused_) {
        SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
    }
    Voice v{index, g_generation[index].load()};
    // A loop count of 1 plays once: the mixer counts the repeats after the first.
    if (g_mix->PlayChannelTimed(index, c, std::max(loops, 1) - 1, -1) < 0) return {};
    return v;
}

}  // namespace platform::desktop
