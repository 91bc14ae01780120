// Premultiplied words to straight RGBA bytes (PNG files, canvases) and back:
// every premultiplied value comes back as it was, opaque pixels are copied,
// clear ones are zero.
#include <gtest/gtest.h>

#include "base/colour.hpp"

namespace {

TEST(Colour, EveryPremultipliedValueSurvivesTheRoundTrip) {
    auto b = base::Bitmap::make(256, 256).value();
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c) {
            unsigned v = std::min(c, a);  // a premultiplied channel never exceeds alpha
            b.row(int(a))[c] = (a << 24) | (v << 16) | ((a - v) << 8) | (v / 2);
        }
    auto rgba = base::straight_rgba(b);
    auto back = base::Bitmap::make(256, 256).value();
    base::premultiplied_argb(rgba, back);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) ASSERT_EQ(back.at(c, a), b.at(c, a)) << "alpha " << a << ", channel " << c;
}

TEST(Colour, StraightBytesAreRedGreenBlueAlpha) {
    auto b = base::Bitmap::make(3, 1).value();
    b.row(0)[0] = 0xFF336699u;  // opaque
    b.row(0)[1] = 0x80402000u;  // half alpha
    b.row(0)[2] = 0x00000000u;  // clear
    auto rgba = base::straight_rgba(b);
    std::vector<std::uint8_t> want{0x33, 0x66, 0x99, 0xFF, 0x80, 0x40, 0x00, 0x80, 0, 0, 0, 0};
    EXPECT_EQ(rgba, want);
}

}  // namespace
