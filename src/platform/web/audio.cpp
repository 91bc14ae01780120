/*
 * Plays the pack's sounds through the page by number, with 0 meaning silence at each step: an
 * asset the pack does not list becomes sound 0, sound 0 plays on channel 0, and stopping channel 0
 * does nothing. Callers therefore get an object to hold even when nothing can be heard.
 */
#include "platform/web/audio.hpp"

#include "platform/web/bridge.hpp"

namespace platform::web {

namespace {

class WebChannel : public Channel {
public:
    explicit WebChannel(int id) : id_(id) {}
    void stop() override {
        if (id_) avatar_channel_stop(id_);
    }

private:
    int id_;
};

class WebSound : public Sound {
public:
    explicit WebSound(int id) : id_(id) {}
    std::shared_ptr<Channel> play(double start_ms, int loops) override {
        int ch = id_ ? avatar_sound_play(id_, start_ms, loops) : 0;
        return std::make_shared<WebChannel>(ch);
    }

private:
    int id_;
};

}  // namespace

std::unique_ptr<Sound> WebAudio::create(const std::string& asset) {
    auto it = pack_.sounds.find(asset);
    if (it == pack_.sounds.end()) return std::make_unique<WebSound>(0);
    // An absolute path is used as it stands.
    auto file = it->second.is_relative() ? pack_.dir / it->second : it->second;
    return std::make_unique<WebSound>(avatar_sound_create(asset.c_str(), file.lexically_normal().c_str()));
}

std::shared_ptr<Channel> WebAudio::idle_channel() { return std::make_shared<WebChannel>(0); }

}  // namespace platform::web
