// MP3 files for the pack's sounds: the one compressed format that both the
// desktop's mixer library and every major browser's audio decoding read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// 16-bit samples, mono or stereo (left, right, left...), as an MP3 file (a variable bit rate averaging `kbps`), with the encoder's delay and padding written in its
// first frame so that decoders trim them and a loop stays seamless. Empty
// with `error` set when the encoder refuses.
std::vector<std::uint8_t> mp3_bytes(const std::vector<std::int16_t>& samples, int channels, int rate, int kbps,
                                    std::string& error);

}  // namespace gen
