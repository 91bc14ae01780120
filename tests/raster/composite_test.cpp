// A run blended four pixels at a time lands on the bytes the pixel-by-pixel
// sum gives, whatever the source, coverage, destination and run length.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "raster/composite.hpp"

namespace {

TEST(Composite, RunBlendsAsEachPixelAlone) {
    std::mt19937 rng(3);
    std::vector<std::uint32_t> dst(64);
    // Premultiplied sources: opaque, translucent, faint, clear, full white.
    const std::uint32_t sources[] = {0xFF336699u, 0x80402010u, 0x0A0A0000u, 0x00000000u, 0xFFFFFFFFu, 0xC0C0C0C0u};
    for (std::uint32_t src : sources)
        for (int alpha = 0; alpha < 256; ++alpha) {
            for (auto& p : dst) {
                // Premultiplied destinations, opaque ones and translucent.
                std::uint32_t a = rng() % 3 == 0 ? 255 : rng() & 255;
                auto ch = [&] { return a ? std::uint32_t(rng() % (a + 1)) : 0u; };
                p = a << 24 | ch() << 16 | ch() << 8 | ch();
            }
            const int x0 = int(rng() % 8), x1 = x0 + 1 + int(rng() % 40);
            std::vector<std::uint32_t> want = dst, got = dst;
            for (int x = x0; x < x1; ++x)
                want[std::size_t(x)] = raster::over(src, std::uint8_t(alpha), dst[std::size_t(x)]);
            raster::blend(got.data(), x0, x1, src, std::uint8_t(alpha));
            ASSERT_EQ(got, want) << std::hex << "source " << src << " coverage " << std::dec << alpha;
        }
}

}  // namespace
