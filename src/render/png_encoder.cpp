#include "render/png_encoder.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace render {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Far below the format's 2^31-1 limit, so no length ever overflows.
constexpr std::size_t kMaxIdat = std::size_t(1) << 30;

// straight = round(c * 255 / a), indexed [a][c]; a = 0 gives 0.
const std::array<std::uint8_t, 256 * 256>& unpremultiply_table() {
    static const auto table = [] {
        std::array<std::uint8_t, 256 * 256> t{};
        for (unsigned a = 1; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                t[a * 256 + c] = std::uint8_t(std::min(255u, (c * 255 + a / 2) / a));
        return t;
    }();
    return table;
}

void put_be32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// Appends one chunk: length, type, data, CRC over type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
               std::size_t size) {
    std::size_t at = out.size();
    out.resize(at + 12 + size);
    std::uint8_t* p = out.data() + at;
    put_be32(p, std::uint32_t(size));
    std::memcpy(p + 4, type, 4);
    if (size) std::memcpy(p + 8, data, size);
    put_be32(p + 8 + size, libdeflate_crc32(0, p + 4, 4 + size));
}

void straight_rgba(const std::uint32_t* src, int width, std::uint8_t* dst) {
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

void opaque_rgb(const std::uint32_t* src, int width, std::uint8_t* dst) {
    for (int x = 0; x < width; ++x, dst += 3) {
        std::uint32_t p = src[x];
        dst[0] = std::uint8_t(p >> 16);
        dst[1] = std::uint8_t(p >> 8);
        dst[2] = std::uint8_t(p);
    }
}

bool all_opaque(const std::vector<std::uint32_t>& pixels) {
    std::uint32_t acc = 0xFF000000u;
    for (std::uint32_t p : pixels) acc &= p;
    return (acc >> 24) == 0xFF;
}

int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Filters one row of `n` bytes; `prev` is the row above unfiltered (all
// zeros for the first row).
void filter_row(PngWriter::Filter f, const std::uint8_t* cur, const std::uint8_t* prev,
                std::size_t n, unsigned bpp, std::uint8_t* out) {
    const std::size_t head = std::min<std::size_t>(bpp, n);
    switch (f) {
    case PngWriter::Filter::None:
    case PngWriter::Filter::Adaptive:
        std::memcpy(out, cur, n);
        break;
    case PngWriter::Filter::Sub:
        for (std::size_t i = 0; i < head; ++i) out[i] = cur[i];
        for (std::size_t i = bpp; i < n; ++i) out[i] = std::uint8_t(cur[i] - cur[i - bpp]);
        break;
    case PngWriter::Filter::Up:
        for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(cur[i] - prev[i]);
        break;
    case PngWriter::Filter::Average:
        for (std::size_t i = 0; i < head; ++i) out[i] = std::uint8_t(cur[i] - (prev[i] >> 1));
        for (std::size_t i = bpp; i < n; ++i)
            out[i] = std::uint8_t(cur[i] - ((unsigned(cur[i - bpp]) + prev[i]) >> 1));
        break;
    case PngWriter::Filter::Paeth:
        for (std::size_t i = 0; i < head; ++i) out[i] = std::uint8_t(cur[i] - prev[i]);
        for (std::size_t i = bpp; i < n; ++i)
            out[i] = std::uint8_t(cur[i] - paeth(cur[i - bpp], prev[i], prev[i - bpp]));
        break;
    }
}

// Bytes read as signed: small magnitudes compress well.
std::uint64_t magnitude(const std::uint8_t* p, std::size_t n) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += std::uint8_t(p[i] < 128 ? p[i] : 256 - p[i]);
    return sum;
}

// Writes the filter type byte and the filtered row.
void put_row(PngWriter::Filter f, const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n,
             unsigned bpp, std::vector<std::uint8_t>& trial, std::uint8_t* out) {
    if (f != PngWriter::Filter::Adaptive) {
        out[0] = std::uint8_t(f);
        filter_row(f, cur, prev, n, bpp, out + 1);
        return;
    }
    trial.resize(n);
    auto best = PngWriter::Filter::None;
    std::memcpy(out + 1, cur, n);
    std::uint64_t best_sum = magnitude(cur, n);
    for (auto f : {PngWriter::Filter::Sub, PngWriter::Filter::Up, PngWriter::Filter::Average,
                   PngWriter::Filter::Paeth}) {
        filter_row(f, cur, prev, n, bpp, trial.data());
        std::uint64_t sum = magnitude(trial.data(), n);
        if (sum < best_sum) {
            best_sum = sum;
            best = f;
            std::memcpy(out + 1, trial.data(), n);
        }
    }
    out[0] = std::uint8_t(best);
}

}  // namespace

PngWriter::PngWriter() : PngWriter(Options{}) {}

PngWriter::PngWriter(Options options) : options_(options) {
    options_.level = std::clamp(options_.level, 1, 12);
    compressor_ = libdeflate_alloc_compressor(options_.level);
}

PngWriter::~PngWriter() {
    if (compressor_) libdeflate_free_compressor(compressor_);
}

std::string PngWriter::encode(const platform::Bitmap& picture, std::vector<std::uint8_t>& out) {
    out.clear();
    if (picture.width <= 0 || picture.height <= 0) return "cannot encode an empty picture";
    const std::size_t w = std::size_t(picture.width), h = std::size_t(picture.height);
    if (picture.pixels.size() != w * h) return "picture pixels do not match its size";
    if (!compressor_) return "PNG compressor unavailable (out of memory)";

    try {
        const bool rgb = options_.rgb_when_opaque && all_opaque(picture.pixels);
        const unsigned bpp = rgb ? 3 : 4;
        const std::size_t stride = w * bpp;
        rows_.resize(h * (stride + 1));
        std::vector<std::uint8_t> lines(2 * stride, 0);
        std::uint8_t* prev = lines.data();
        std::uint8_t* cur = prev + stride;
        for (std::size_t y = 0; y < h; ++y) {
            const std::uint32_t* src = picture.pixels.data() + y * w;
            if (rgb)
                opaque_rgb(src, picture.width, cur);
            else
                straight_rgba(src, picture.width, cur);
            put_row(options_.filter, cur, prev, stride, bpp, trial_, rows_.data() + y * (stride + 1));
            std::swap(prev, cur);
        }

        std::vector<std::uint8_t> z(libdeflate_zlib_compress_bound(compressor_, rows_.size()));
        std::size_t zsize =
            libdeflate_zlib_compress(compressor_, rows_.data(), rows_.size(), z.data(), z.size());
        if (zsize == 0) return "PNG compression failed";

        out.reserve(8 + 25 + zsize + 12 * (zsize / kMaxIdat + 1) + 12);
        out.assign(kSignature, kSignature + 8);
        std::uint8_t ihdr[13];
        put_be32(ihdr, std::uint32_t(w));
        put_be32(ihdr + 4, std::uint32_t(h));
        ihdr[8] = 8;              // bits per channel
        ihdr[9] = rgb ? 2 : 6;    // RGB or RGBA
        ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filters, no interlace
        put_chunk(out, "IHDR", ihdr, sizeof ihdr);
        for (std::size_t at = 0; at < zsize; at += kMaxIdat)
            put_chunk(out, "IDAT", z.data() + at, std::min(kMaxIdat, zsize - at));
        put_chunk(out, "IEND", nullptr, 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        return "out of memory while encoding the picture";
    }
    return {};
}

}  // namespace render
