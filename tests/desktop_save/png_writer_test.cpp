// Our PNG writer read back by an independent decoder (libpng, which also
// checks every CRC): the straight-alpha pixels come back, in every filter
// and level, in RGB when the picture is opaque and RGBA when it is not.
#include <gtest/gtest.h>

#include <libdeflate.h>

#include "render/deflate_join.hpp"
#include "render/png_encoder.hpp"
#include "support.hpp"

namespace {

using base::Bitmap;
using render::PngWriter;
using namespace save_test;

Bitmap opaque_gradient() {
    Bitmap b = Bitmap::make(7, 5).value();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) b.pixels()[y * 7 + x] = premultiply(x * 40, y * 60, 255 - x * 30, 255);
    return b;
}

// Every alpha that matters (none, faint, half, nearly and fully opaque)
// against colours that stress the division.
Bitmap translucent_mix() {
    const unsigned alphas[] = {0, 1, 2, 64, 127, 128, 200, 254, 255};
    const unsigned colours[] = {0, 1, 100, 128, 254, 255};
    Bitmap b = Bitmap::make(9, 6 * 3).value();
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            unsigned a = alphas[x], c = colours[y % 6];
            b.pixels()[y * b.width() + x] = premultiply(c, 255 - c, (c * 7 + y) & 0xFF, a);
        }
    return b;
}

Bitmap one_transparent_pixel() { return Bitmap::make(1, 1, 0).value(); }

Bitmap big_noisy_with_flat_half() {
    Bitmap b = noisy_picture(320, 480);
    for (std::size_t i = b.pixels().size() / 2; i < b.pixels().size(); ++i) b.pixels()[i] = 0x80402010u;
    return b;
}

struct Picture {
    const char* name;
    Bitmap (*make)();
    int colour_type;  // what the writer should choose with RGB allowed
};

const Picture kPictures[] = {
    {"opaque_gradient", opaque_gradient, 2},
    {"translucent_mix", translucent_mix, 6},
    {"one_transparent_pixel", one_transparent_pixel, 6},
    {"big_noisy_with_flat_half", big_noisy_with_flat_half, 6},
};

struct Setting {
    int level;
    PngWriter::Filter filter;
    bool rgb;
};

// Every filter in RGB (3 bytes a pixel) and RGBA (4), at a fast and a slow level.
const Setting kSettings[] = {
    {1, PngWriter::Filter::None, true},      {1, PngWriter::Filter::None, false},
    {1, PngWriter::Filter::Sub, true},       {12, PngWriter::Filter::Sub, false},
    {1, PngWriter::Filter::Up, true},        {6, PngWriter::Filter::Up, false},
    {1, PngWriter::Filter::Average, true},   {6, PngWriter::Filter::Average, false},
    {6, PngWriter::Filter::Paeth, true},     {1, PngWriter::Filter::Paeth, false},
    {1, PngWriter::Filter::Adaptive, true},  {6, PngWriter::Filter::Adaptive, true},
    {6, PngWriter::Filter::Adaptive, false},
};

TEST(PngWriter, DecodesToTheStraightAlphaPixelsInEverySetting) {
    for (const auto& pic : kPictures) {
        Bitmap in = pic.make();
        for (const auto& s : kSettings) {
            SCOPED_TRACE(std::string(pic.name) + " level " + std::to_string(s.level) + " filter " +
                         std::to_string(int(s.filter)) + (s.rgb ? " rgb" : " rgba"));
            PngWriter writer({s.level, s.filter, s.rgb});
            auto encoded = writer.encode(in);
            ASSERT_TRUE(encoded) << encoded.error();
            const std::vector<std::uint8_t>& png = encoded.value();
            ASSERT_GT(png.size(), 33u);
            EXPECT_EQ(png[25], s.rgb ? pic.colour_type : 6) << "colour type";

            auto out = decode_png(png);
            ASSERT_TRUE(out) << "libpng could not read it";
            ASSERT_EQ(out->width, in.width());
            ASSERT_EQ(out->height, in.height());
            int wrong = 0;
            for (std::size_t i = 0; i < in.pixels().size() && wrong < 5; ++i) {
                const std::uint8_t* p = &out->rgba[i * 4];
                std::uint32_t want = in.pixels()[i];
                unsigned a = want >> 24;
                // Opaque pixels keep their colour exactly; every pixel, once
                // premultiplied again, is exactly the one drawn.
                bool same = a == 255 ? (p[3] == 255 && p[0] == ((want >> 16) & 0xFF) && p[1] == ((want >> 8) & 0xFF) &&
                                        p[2] == (want & 0xFF))
                                     : premultiply(p[0], p[1], p[2], p[3]) == want;
                if (!same) {
                    ++wrong;
                    ADD_FAILURE() << "pixel " << i << " drew " << std::hex << want << " read back " << int(p[0]) << ","
                                  << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
                }
            }
        }
    }
}

// The filter type byte that starts each scanline, read from the zlib stream.
std::vector<int> row_filters(const std::vector<std::uint8_t>& png, int width, int height, int bpp) {
    std::vector<std::uint8_t> idat;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::size_t len = std::size_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT"))
            idat.insert(idat.end(), png.begin() + at + 8, png.begin() + at + 8 + len);
        at += 12 + len;
    }
    const std::size_t stride = std::size_t(width) * bpp + 1;
    std::vector<std::uint8_t> raw(stride * height);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    auto result = libdeflate_zlib_decompress(d, idat.data(), idat.size(), raw.data(), raw.size(), nullptr);
    libdeflate_free_decompressor(d);
    if (result != LIBDEFLATE_SUCCESS) return {};
    std::vector<int> types;
    for (int y = 0; y < height; ++y) types.push_back(raw[y * stride]);
    return types;
}

// Pictures each made so that one filter leaves the least in every row after
// the first (flat rows: Paeth ties Sub but also predicts the first pixel);
// wide enough to run the vector path and its scalar tail.
struct Pattern {
    const char* name;
    std::uint32_t (*colour)(int x, int y);
    PngWriter::Filter wins;
};

const Pattern kPatterns[] = {
    {"sparse faint dots", [](int x, int y) { return (x * 5 + y * 3) % 11 ? 0xFF000000u : 0xFF010101u; },
     PngWriter::Filter::None},
    {"ramps across, rows far apart",
     [](int x, int y) { return premultiply((3 * x + 100 * (y & 1)) & 0xFF, (5 * x + 100 * (y & 1)) & 0xFF, 7, 255); },
     PngWriter::Filter::Sub},
    {"columns each one flat colour", [](int x, int) { return premultiply(x * 7, x * 13, 200 - x, 255); },
     PngWriter::Filter::Up},
    {"a diagonal ramp", [](int x, int y) { return premultiply(x + y, 2 * x + y, 3 * y + x, 255); },
     PngWriter::Filter::Paeth},
    {"rows each one flat colour", [](int, int y) { return premultiply(y * 5, 255 - y * 3, y * 11, 255); },
     PngWriter::Filter::Paeth},
    {"translucent columns", [](int x, int) { return premultiply(x * 7, 90, 30, 60 + x); }, PngWriter::Filter::Up},
};

TEST(PngWriter, AdaptiveFilterPicksPerRowTheOneThatLeavesLeast) {
    const int w = 61, h = 9;
    for (const auto& pattern : kPatterns) {
        SCOPED_TRACE(pattern.name);
        Bitmap in = Bitmap::make(w, h).value();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) in.pixels()[y * w + x] = pattern.colour(x, y);
        auto encoded = PngWriter({6, PngWriter::Filter::Adaptive, true}).encode(in);
        ASSERT_TRUE(encoded) << encoded.error();
        const std::vector<std::uint8_t>& png = encoded.value();
        const int bpp = png[25] == 2 ? 3 : 4;
        auto types = row_filters(png, w, h, bpp);
        ASSERT_EQ(types.size(), std::size_t(h));
        for (int y = 1; y < h; ++y) EXPECT_EQ(types[y], int(pattern.wins)) << "row " << y;
        EXPECT_TRUE(decode_png(png));
    }
}

TEST(PngWriter, TranslucentColourComesBackUnpremultiplied) {
    // Half-transparent pure red: premultiplied 0x80800000, straight 255,0,0,128.
    Bitmap in = Bitmap::make(2, 1, 0x80800000u).value();
    in.pixels()[1] = premultiply(10, 200, 30, 200);
    auto encoded = PngWriter().encode(in);
    ASSERT_TRUE(encoded) << encoded.error();
    const std::vector<std::uint8_t>& png = encoded.value();
    auto out = decode_png(png);
    ASSERT_TRUE(out);
    EXPECT_EQ(std::vector<int>(out->rgba.begin(), out->rgba.begin() + 4), (std::vector<int>{255, 0, 0, 128}));
    EXPECT_NEAR(out->rgba[4], 10, 1);
    EXPECT_NEAR(out->rgba[5], 200, 1);
    EXPECT_NEAR(out->rgba[6], 30, 1);
    EXPECT_EQ(out->rgba[7], 200);
}

TEST(PngWriter, RefusesAnEmptyPictureWithAMessage) {
    auto encoded = PngWriter().encode(Bitmap());
    ASSERT_FALSE(encoded);
    EXPECT_NE(encoded.error(), "");
}

TEST(PngWriter, OneWriterEncodesManyPicturesInTurn) {
    PngWriter writer;
    auto first = writer.encode(big_noisy_with_flat_half());
    auto second = writer.encode(opaque_gradient());
    ASSERT_TRUE(first && second);
    auto out = decode_png(second.value());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, 7);
    EXPECT_TRUE(decode_png(first.value()));
}

}  // namespace

namespace {

// Wide and short, tall and narrow, noisy (stored blocks) and smooth
// (long matches across segment boundaries): every split must decode to the
// same pixels as one segment.
Bitmap smooth_wide() {
    Bitmap b = Bitmap::make(3000, 5).value();
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) b.row(y)[x] = premultiply(x / 12, y * 50, (x * y) & 0xFF, 255);
    return b;
}

Bitmap stripes_tall() {
    Bitmap b = Bitmap::make(64, 3000).value();
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) b.row(y)[x] = premultiply((y / 7) & 0xFF, x * 4, 90, 200);
    return b;
}

}  // namespace

TEST(PngWriter, SegmentsCompressedApartJoinIntoOneStream) {
    const Picture pictures[] = {{"big_noisy_with_flat_half", big_noisy_with_flat_half, 6},
                                {"smooth_wide", smooth_wide, 2},
                                {"stripes_tall", stripes_tall, 6}};
    for (const auto& pic : pictures) {
        Bitmap in = pic.make();
        auto encoded = PngWriter({6, PngWriter::Filter::Adaptive, true, 1}).encode(in);
        ASSERT_TRUE(encoded) << encoded.error();
        const std::vector<std::uint8_t>& one = encoded.value();
        auto want = decode_png(one);
        ASSERT_TRUE(want);
        for (int threads : {2, 3, 4, 7, 8, 0}) {
            SCOPED_TRACE(std::string(pic.name) + " threads " + std::to_string(threads));
            auto split = PngWriter({6, PngWriter::Filter::Adaptive, true, threads}).encode(in);
            ASSERT_TRUE(split) << split.error();
            const std::vector<std::uint8_t>& png = split.value();
            auto out = decode_png(png);
            ASSERT_TRUE(out) << "libpng could not read it";
            EXPECT_EQ(out->rgba, want->rgba);
            // Each cut loses the matches across it and adds a block's code tables.
            EXPECT_LE(png.size(), one.size() + one.size() / 50 + 100 * 8);
        }
    }
}

TEST(PngWriter, SegmentJoinRefusesWhatIsNotDeflate) {
    std::uint8_t junk[64];
    for (std::size_t i = 0; i < sizeof junk; ++i) junk[i] = std::uint8_t(i * 37 + 11);
    junk[0] = 0x07;  // a block type that does not exist
    EXPECT_EQ(render::make_non_final(junk, sizeof junk, sizeof junk), 0u);
    std::uint8_t cut[] = {0x05};  // a dynamic block header and nothing more
    EXPECT_EQ(render::make_non_final(cut, sizeof cut, sizeof cut), 0u);
}
