// The pack's three sounds: a soft click and a two-tone chime synthesised
// here, and the music loop rendered from its score with a sound font.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gen {

inline constexpr int kSampleRate = 44100;

std::vector<std::int16_t> click_sound();
std::vector<std::int16_t> chime_sound();  // stereo (left, right, left...)
// The music in stereo (left, right, left...). Empty with `error` set when
// the sound font cannot be used.
std::vector<std::int16_t> tune_sound(const std::filesystem::path& soundfont, std::string& error);

// How far the music loop sits under the save chime.
inline constexpr double kMusicUnderChimeDb = 11;
// Loudness of a sound as its RMS level in dB below full scale.
double rms_db(const std::vector<std::int16_t>& samples);

// The asset names the app creates its sounds by, and their files under sounds/.
inline std::string sound_file(const std::string& asset) { return asset + ".mp3"; }

struct SoundFile {
    std::string asset;  // the name the app creates it by
    std::string file;   // under sounds/
    int channels;       // 2: left, right, left...
    std::vector<std::int16_t> samples;
};
std::vector<SoundFile> sound_files(const std::filesystem::path& soundfont, std::string& error);

}  // namespace gen
