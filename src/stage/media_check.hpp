// What a pack's pictures and sounds may cost when they are decoded, judged
// from their headers (and, for MP3, every frame header) before any decoder
// sees them: a small file may claim a huge picture or hours of sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace stage {

struct MediaLimits {
    std::uintmax_t file_bytes = 32u << 20;           // any picture or sound file
    std::uint64_t picture_pixels = 4096u * 4096u;    // decoded, per picture
    std::uint64_t picture_side = 16384;              // either side
    std::uint64_t pictures_bytes = 256u << 20;       // decoded, all of a pack's pictures together
    double sound_seconds = 600;                      // per sound
    std::uint64_t sound_decoded_bytes = 128u << 20;  // as the mixer holds it, below
    // The mixer's own format, which every sound is converted to when decoded.
    double mixer_rate = 44100;
    std::uint64_t mixer_channels = 2;  // of 16-bit samples
};

// The whole file into `out`, or why not (past the byte limit it is not read).
std::string read_media_file(const std::filesystem::path& file, const MediaLimits& limits,
                            std::vector<unsigned char>& out);

// "" when the PNG at `file` is within the limits, else why not (the file
// is named by the caller).
std::string picture_problem(const std::filesystem::path& file, const MediaLimits& limits = {});
std::string picture_problem(const std::vector<unsigned char>& bytes, const MediaLimits& limits = {});
// The same for a sound: MP3 (MPEG audio, layer III) or PCM WAV.
std::string sound_problem(const std::filesystem::path& file, const MediaLimits& limits = {});
// The same for a sound's bytes already read; `decoded`, when given, gets
// what it takes decoded at the mixer's format.
std::string sound_problem(const std::vector<unsigned char>& bytes, const MediaLimits& limits = {},
                          std::uint64_t* decoded = nullptr);

}  // namespace stage
