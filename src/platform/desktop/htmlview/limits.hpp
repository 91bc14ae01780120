// What an advert page may cost us: it is outside input, so every fetch and
// every decoded picture is bounded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace htmlview {

struct Limits {
    long connect_ms = 3000;
    long total_ms = 5000;               // one transfer, start to end
    long load_ms = 10000;               // the page and everything it pulls in
    std::size_t page_bytes = 128 * 1024;
    std::size_t image_bytes = 2 * 1024 * 1024;
    std::size_t style_bytes = 256 * 1024;
    std::size_t font_bytes = 1024 * 1024;  // an @font-face font file
    int resources = 16;                 // pictures, style sheets and fonts per page
    std::uint64_t image_pixels = 4'000'000;  // decoded, per image
    std::uint64_t total_pixels = 8'000'000;  // decoded, per page
    // Parsing and layout grow with the square of the nesting.
    int max_depth = 256;
    int max_pieces = 10000;  // elements and words of text
};

}  // namespace htmlview
