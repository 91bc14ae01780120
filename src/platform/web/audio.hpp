// Sounds through Web Audio. The browser lets a page make sound only after a
// tap, and may have no audio at all: then every play is silence, never a
// failure.
#pragma once

#include "platform/services.hpp"
#include "stage/content.hpp"

namespace platform::web {

class WebAudio : public Audio {
public:
    explicit WebAudio(const stage::Pack& pack) : pack_(pack) {}
    std::unique_ptr<Sound> create(const std::string& asset) override;
    std::shared_ptr<Channel> idle_channel() override;

private:
    const stage::Pack& pack_;
};

}  // namespace platform::web
