// A 32-bit bitmap with alpha: premultiplied ARGB, one uint32 a pixel
// (0xAARRGGBB in native order), rows packed without padding.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h, std::uint32_t fill = 0)
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool empty() const { return width == 0 || height == 0; }
};

}  // namespace platform
