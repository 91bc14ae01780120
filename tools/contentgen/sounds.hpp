// The pack's three sounds, synthesised here: a soft click, a two-tone chime
// and a legato tune that loops seamlessly, as 16-bit mono PCM WAV files.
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

// How far the music loop sits under the save chime.
inline constexpr double kMusicUnderChimeDb = 7;
// Loudness of a sound as its RMS level in dB below full scale.
double rms_db(const std::vector<std::int16_t>& samples);

// The WAV file's bytes (RIFF header and samples).
std::vector<std::uint8_t> wav_bytes(const std::vector<std::int16_t>& samples);

struct SoundFile {
    std::string asset;  // the name the app creates it by
    std::string file;   // under sounds/
    std::vector<std::int16_t> samples;
};
std::vector<SoundFile> sound_files();

}  // namespace gen
