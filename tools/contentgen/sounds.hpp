// The pack's three sounds, synthesised here: a click, a two-tone chime and
// a short loopable tune, as 16-bit mono PCM WAV files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gen {

inline constexpr int kSampleRate = 44100;

std::vector<std::int16_t> click_sound();
std::vector<std::int16_t> chime_sound();
std::vector<std::int16_t> tune_sound();

// The WAV file's bytes (RIFF header and samples).
std::vector<std::uint8_t> wav_bytes(const std::vector<std::int16_t>& samples);

struct SoundFile {
    std::string asset;  // the name the app creates it by
    std::string file;   // under sounds/
    std::vector<std::int16_t> samples;
};
std::vector<SoundFile> sound_files();

}  // namespace gen
