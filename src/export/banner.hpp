// The save status banner's segments: one per save outcome.
#pragma once

#include <string>
#include <vector>

#include "platform/services.hpp"

namespace exporting {

struct BannerSegment {
    platform::SaveOutcome outcome;
    std::string handler;  // cancelHandler...
    int start;            // first message frame
    std::string message;
};

inline constexpr int kBannerFrames = 93;
inline constexpr int kMessageFrames = 22;
inline const char* kReturnLine = "Image Saved to SD Card...";

const std::vector<BannerSegment>& banner_segments();

}  // namespace exporting
