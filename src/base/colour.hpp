// Premultiplied ARGB words (base::Bitmap's pixels) to straight RGBA bytes
// and back: for PNG files and for canvases, which hold straight colour.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/bitmap.hpp"

namespace base {

// straight = round(c * 255 / a), indexed [a][c]; a = 0 gives 0.
inline const std::array<std::uint8_t, 256 * 256>& unpremultiply_table() {
    static const auto table = [] {
        std::array<std::uint8_t, 256 * 256> t{};
        for (unsigned a = 1; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c) t[a * 256 + c] = std::uint8_t(std::min(255u, (c * 255 + a / 2) / a));
        return t;
    }();
    return table;
}

// One row of `width` pixels into 4 * width bytes.
inline void straight_rgba(const std::uint32_t* src, int width, std::uint8_t* dst) {
    const std::uint8_t* table = unpremultiply_table().data();
    for (int x = 0; x < width; ++x, dst += 4) {
        std::uint32_t p = src[x];
        unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (a != 255) {
            const std::uint8_t* row = table + a * 256;
            r = row[r];
            g = row[g];
            b = row[b];
        }
        dst[0] = std::uint8_t(r);
        dst[1] = std::uint8_t(g);
        dst[2] = std::uint8_t(b);
        dst[3] = std::uint8_t(a);
    }
}

inline std::vector<std::uint8_t> straight_rgba(const Bitmap& b) {
    std::vector<std::uint8_t> out(std::size_t(b.width()) * std::size_t(b.height()) * 4);
    for (int y = 0; y < b.height(); ++y)
        straight_rgba(b.row(y).data(), b.width(), out.data() + std::size_t(y) * std::size_t(b.stride()));
    return out;
}

// Straight RGBA bytes back into the bitmap's premultiplied words.
inline void premultiplied_argb(std::span<const std::uint8_t> rgba, Bitmap& into) {
    auto px = into.pixels();
    for (std::size_t i = 0; i < px.size() && i * 4 + 3 < rgba.size(); ++i) {
        unsigned r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        if (a != 255) {
            // round(c * a / 255)
            r = (2 * r * a + 255) / 510, g = (2 * g * a + 255) / 510, b = (2 * b * a + 255) / 510;
        }
        px[i] = (std::uint32_t(a) << 24) | (r << 16) | (g << 8) | b;
    }
}

}  // namespace base
