#include "platform/desktop/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

namespace platform::desktop {

namespace {

constexpr int kMaxVoices = 64;

// Bumped (on the mixer's thread) each time a voice stops, so a channel can
// tell whether its voice still plays its sound or has moved on.
std::array<std::atomic<unsigned>, kMaxVoices> g_generation{};

void voice_done(int index) {
    if (index >= 0 && index < kMaxVoices) g_generation[index].fetch_add(1);
}

class MixerChannel : public Channel {
public:
    explicit MixerChannel(MixerAudio::Voice v) : voice_(v) {}
    void stop() override {
        if (voice_.index < 0) return;
        if (g_generation[voice_.index].load() == voice_.generation) Mix_HaltChannel(voice_.index);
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
            for (int i = 0; i < kMaxVoices && i < Mix_AllocateChannels(-1); ++i)
                if (Mix_GetChunk(i) == c) Mix_HaltChannel(i);
            Mix_FreeChunk(c);
        }
    }

    std::shared_ptr<Channel> play(double start_ms, int loops) override {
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
        if (!(start_ms > 0)) return chunk_;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&freq, &format, &channels)) return nullptr;
        Uint32 frame = Uint32(SDL_AUDIO_BITSIZE(format) / 8 * channels);
        double frames = start_ms / 1000.0 * freq;
        if (frame == 0 || frames * frame >= double(chunk_->alen)) return nullptr;  // past the end: silence
        Uint32 offset = Uint32(frames) * frame;
        auto it = tails_.find(offset);
        if (it != tails_.end()) return it->second;
        Mix_Chunk* tail = Mix_QuickLoad_RAW(chunk_->abuf + offset, chunk_->alen - offset);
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

MixerAudio::MixerAudio(const stage::Pack& pack, DebugLog& log) : pack_(pack), log_(log) {
    opening_ = SDL_CreateThread(
        [](void* self) {
            static_cast<MixerAudio*>(self)->open();
            return 0;
        },
        "audio-open", this);
    if (!opening_) open();  // no thread to spare: open it here
}

void MixerAudio::ready() {
    if (!opening_) return;
    SDL_WaitThread(opening_, nullptr);
    opening_ = nullptr;
}

void MixerAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        notes_.push_back(std::string("audio: no device, sounds are silent (") + SDL_GetError() + ")");
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        notes_.push_back(std::string("audio: no device, sounds are silent (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    voices_ = Mix_AllocateChannels(16);
    Mix_ChannelFinished(voice_done);
    for (const auto& [asset, file] : pack_.sounds) {
        auto path = file.is_relative() ? pack_.dir / file : file;
        Mix_Chunk* c = Mix_LoadWAV(path.string().c_str());
        if (!c) notes_.push_back("sound " + path.string() + ": " + Mix_GetError() + ", silent");
        chunks_.emplace(asset, c);
    }
    open_ = true;
}

MixerAudio::~MixerAudio() {
    ready();
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::chunk(const std::string& asset) {
    ready();
    for (const auto& n : notes_) log_.log(n);
    notes_.clear();
    if (!open_) return nullptr;
    auto it = chunks_.find(asset);
    if (it != chunks_.end()) return it->second;
    log_.log("sound " + asset + ": not in the pack, silent");
    chunks_.emplace(asset, nullptr);
    return nullptr;
}

std::unique_ptr<Sound> MixerAudio::create(const std::string& asset) {
    return std::make_unique<MixerSound>(*this, asset);
}

std::shared_ptr<Channel> MixerAudio::idle_channel() { return std::make_shared<MixerChannel>(Voice{}); }

MixerAudio::Voice MixerAudio::start(Mix_Chunk* c, int loops) {
    if (!open_ || !c) return {};
    // A free voice of our own choosing, so that its generation is read
    // before the sound starts; more voices while under the cap.
    int index = -1;
    for (int i = 0; i < voices_ && index < 0; ++i)
        if (!Mix_Playing(i)) index = i;
    if (index < 0 && voices_ < kMaxVoices) {
        index = voices_;
        voices_ = Mix_AllocateChannels(std::min(kMaxVoices, voices_ * 2));
    }
    if (index < 0) return {};
    Voice v{index, g_generation[index].load()};
    // A loop count of 1 plays once: the mixer counts the repeats after the first.
    if (Mix_PlayChannel(index, c, std::max(loops, 1) - 1) < 0) return {};
    return v;
}

}  // namespace platform::desktop
