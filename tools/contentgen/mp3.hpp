// MP3 files for the pack's sounds: the one compressed format that both the
// desktop's mixer library and every major browser's audio decoding read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// Mono 16-bit samples as an MP3 file (variable bit rate; `quality` 0 best
// .. 9 smallest), with the encoder's delay and padding written in its
// first frame so that decoders trim them and a loop stays seamless. Empty
// with `error` set when the encoder refuses.
std::vector<std::uint8_t> mp3_bytes(const std::vector<std::int16_t>& samples, int rate, double quality,
                                    std::string& error);

}  // namespace gen
