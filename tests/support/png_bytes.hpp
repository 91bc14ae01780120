// PNG files made by hand for tests, so that one can say anything in its
// header and hold any image data: RGBA at 8 bits, the data in stored
// deflate blocks (no compressor), chunk checksums left at zero.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace support {

inline std::string be32(std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
}

// A w x h picture around `zlib`, its image data as compressed.
inline std::string png_around(std::uint32_t w, std::uint32_t h, const std::string& zlib) {
    auto chunk = [](const char* type, const std::string& body) {
        return be32(std::uint32_t(body.size())) + type + body + be32(0);
    };
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5)) + chunk("IDAT", zlib) +
           chunk("IEND", "");
}

// A w x h picture whose data inflates to `raw` (rows with their filter bytes).
inline std::string png_with(std::uint32_t w, std::uint32_t h, const std::string& raw) {
    std::string z = "\x78\x01";
    for (std::size_t at = 0;;) {
        std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        bool last = at + n == raw.size();
        z += char(last ? 1 : 0);
        z += char(n & 255), z += char(n >> 8), z += char(~n & 255), z += char((~n >> 8) & 255);
        z += raw.substr(at, n);
        at += n;
        if (last) break;
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    return png_around(w, h, z + be32(b << 16 | a));
}

}  // namespace support
