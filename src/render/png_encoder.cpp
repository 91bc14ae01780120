#include "render/png_encoder.hpp"

#include <libdeflate.h>

#include "base/colour.hpp"
#include "render/deflate_join.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

namespace render {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Far below the format's 2^31-1 limit, so no length ever overflows.
constexpr std::size_t kMaxIdat = std::size_t(1) << 30;
// Below this many filtered bytes per segment the split costs more than it saves.
constexpr std::size_t kMinSegmentBytes = 64 * 1024;
constexpr std::size_t kMaxSegments = 16;

// The CPUs this process may run on: its affinity mask where that can be
// read (a pinned or containerised process), else every core.
std::size_t usable_cpus() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        if (int n = CPU_COUNT(&set); n > 0) return std::size_t(n);
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void put_be32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// Appends one chunk: length, type, data, CRC over type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, std::size_t size) {
    std::size_t at = out.size();
    out.resize(at + 12 + size);
    std::uint8_t* p = out.data() + at;
    put_be32(p, std::uint32_t(size));
    std::memcpy(p + 4, type, 4);
    if (size) std::memcpy(p + 8, data, size);
    put_be32(p + 8 + size, libdeflate_crc32(0, p + 4, 4 + size));
}

void opaque_rgb(const std::uint32_t* src, int width, std::uint8_t* dst) {
    for (int x = 0; x < width; ++x, dst += 3) {
        std::uint32_t p = src[x];
        dst[0] = std::uint8_t(p >> 16);
        dst[1] = std::uint8_t(p >> 8);
        dst[2] = std::uint8_t(p);
    }
}

bool all_opaque(std::span<const std::uint32_t> pixels) {
    std::uint32_t acc = 0xFF000000u;
    for (std::uint32_t p : pixels) acc &= p;
    return (acc >> 24) == 0xFF;
}

int paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// A filtered byte read as signed: small magnitudes compress well.
unsigned magnitude(int d) {
    int s = std::int8_t(std::uint8_t(d));
    return unsigned(s < 0 ? -s : s);
}

// The per-row choice weighs these; Average never won a row on our pictures
// and only made the files larger, so it is no candidate.
constexpr PngWriter::Filter kCandidates[] = {PngWriter::Filter::None, PngWriter::Filter::Sub, PngWriter::Filter::Up,
                                             PngWriter::Filter::Paeth};
constexpr int kNumCandidates = 4;

struct Scores {
    std::uint64_t of[kNumCandidates] = {};
};

// Byte i of a row under every filter. `a`, `b`, `c` are the bytes left,
// above and above-left (zero outside the picture).
int predict(PngWriter::Filter f, int a, int b, int c) {
    switch (f) {
        case PngWriter::Filter::Sub: return a;
        case PngWriter::Filter::Up: return b;
        case PngWriter::Filter::Average: return (a + b) >> 1;
        case PngWriter::Filter::Paeth: return paeth(a, b, c);
        default: return 0;
    }
}

// Scalar path for bytes [from, to): the row's first pixel, the tail the
// vector loop leaves, and whole rows where no vector unit is known.
void filter_span(PngWriter::Filter f, const std::uint8_t* cur, const std::uint8_t* prev, std::size_t from,
                 std::size_t to, unsigned bpp, std::uint8_t* out) {
    for (std::size_t i = from; i < to; ++i) {
        int a = i >= bpp ? cur[i - bpp] : 0, c = i >= bpp ? prev[i - bpp] : 0;
        out[i] = std::uint8_t(cur[i] - predict(f, a, prev[i], c));
    }
}

void score_span(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t from, std::size_t to, unsigned bpp,
                Scores& s) {
    for (std::size_t i = from; i < to; ++i) {
        int a = i >= bpp ? cur[i - bpp] : 0, c = i >= bpp ? prev[i - bpp] : 0;
        for (int k = 0; k < kNumCandidates; ++k) s.of[k] += magnitude(cur[i] - predict(kCandidates[k], a, prev[i], c));
    }
}

#if defined(__SSE2__)
// Sixteen bytes at once under None, Sub, Up and Paeth; every input is an
// unfiltered byte, so nothing depends on the previous result.
struct Lanes {
    __m128i of[kNumCandidates];
};

[[gnu::always_inline]] inline __m128i abs16(__m128i v) {
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

[[gnu::always_inline]] inline __m128i paeth16(__m128i a, __m128i b, __m128i c) {  // eight 16-bit lanes
    __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
    __m128i pa = abs16(bc), pb = abs16(ac), pc = abs16(_mm_add_epi16(bc, ac));
    __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    __m128i c_over_b = _mm_cmpgt_epi16(pb, pc);
    __m128i b_or_c = _mm_or_si128(_mm_andnot_si128(c_over_b, b), _mm_and_si128(c_over_b, c));
    return _mm_or_si128(_mm_andnot_si128(not_a, a), _mm_and_si128(not_a, b_or_c));
}

[[gnu::always_inline]] inline Lanes lanes_at(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t i,
                                             unsigned bpp) {
    const __m128i z = _mm_setzero_si128();
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + i));
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + i - bpp));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i - bpp));
    __m128i lo = paeth16(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z), _mm_unpacklo_epi8(c, z));
    __m128i hi = paeth16(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z), _mm_unpackhi_epi8(c, z));
    return {{x, _mm_sub_epi8(x, a), _mm_sub_epi8(x, b), _mm_sub_epi8(x, _mm_packus_epi16(lo, hi))}};
}

// |signed byte| summed: min(d, -d) as unsigned bytes, then the SAD unit.
[[gnu::always_inline]] inline __m128i add_magnitudes(__m128i sum, __m128i d) {
    __m128i m = _mm_min_epu8(d, _mm_sub_epi8(_mm_setzero_si128(), d));
    return _mm_add_epi64(sum, _mm_sad_epu8(m, _mm_setzero_si128()));
}

int candidate_index(PngWriter::Filter f) {
    for (int k = 0; k < kNumCandidates; ++k)
        if (kCandidates[k] == f) return k;
    return -1;
}
#endif

// Filters one row of `n` bytes; `prev` is the row above unfiltered (all
// zeros for the first row).
void filter_row(PngWriter::Filter f, const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, unsigned bpp,
                std::uint8_t* out) {
    if (f == PngWriter::Filter::None || f == PngWriter::Filter::Adaptive) {
        std::memcpy(out, cur, n);
        return;
    }
    std::size_t done = std::min<std::size_t>(bpp, n);
    filter_span(f, cur, prev, 0, done, bpp, out);
#if defined(__SSE2__)
    if (int k = candidate_index(f); k >= 0)
        for (; done + 16 <= n; done += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), lanes_at(cur, prev, done, bpp).of[k]);
#endif
    filter_span(f, cur, prev, done, n, bpp, out);
}

// Sum of magnitudes of the row under each candidate, in one pass, writing nothing.
Scores score_row(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, unsigned bpp) {
    Scores s;
    std::size_t done = std::min<std::size_t>(bpp, n);
    score_span(cur, prev, 0, done, bpp, s);
#if defined(__SSE2__)
    __m128i sum[kNumCandidates] = {};
    for (; done + 16 <= n; done += 16) {
        Lanes l = lanes_at(cur, prev, done, bpp);
        for (int k = 0; k < kNumCandidates; ++k) sum[k] = add_magnitudes(sum[k], l.of[k]);
    }
    for (int k = 0; k < kNumCandidates; ++k)
        s.of[k] += std::uint64_t(_mm_cvtsi128_si64(sum[k])) +
                   std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum[k], sum[k])));
#endif
    score_span(cur, prev, done, n, bpp, s);
    return s;
}

// Writes the filter type byte and the filtered row; Adaptive picks per row
// the candidate with the smallest sum of magnitudes.
void put_row(PngWriter::Filter f, const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, unsigned bpp,
             std::uint8_t* out) {
    if (f == PngWriter::Filter::Adaptive) {
        Scores s = score_row(cur, prev, n, bpp);
        int best = 0;
        for (int k = 1; k < kNumCandidates; ++k)
            if (s.of[k] < s.of[best]) best = k;
        f = kCandidates[best];
    }
    out[0] = std::uint8_t(f);
    filter_row(f, cur, prev, n, bpp, out + 1);
}

}  // namespace

PngWriter::PngWriter() : PngWriter(Options{}) {}

PngWriter::PngWriter(Options options) : options_(options) {
    options_.level = std::clamp(options_.level, 1, 12);
    compressor_ = libdeflate_alloc_compressor(options_.level);
}

PngWriter::~PngWriter() {
    if (compressor_) libdeflate_free_compressor(compressor_);
    for (auto* c : extra_) libdeflate_free_compressor(c);
}

// Rows [y0, y1) converted, filtered and deflated on their own: the first
// row's predecessor is converted again here, so segments share nothing.
std::string PngWriter::encode_segment(const base::Bitmap& picture, bool rgb, Segment& seg,
                                      libdeflate_compressor* compressor, bool last) {
    const std::size_t w = std::size_t(picture.width());
    const unsigned bpp = rgb ? 3 : 4;
    const std::size_t stride = w * bpp;
    std::vector<std::uint8_t> lines(2 * stride, 0);
    std::uint8_t* prev = lines.data();
    std::uint8_t* cur = prev + stride;
    auto convert = [&](std::size_t y, std::uint8_t* dst) {
        const std::uint32_t* src = picture.row(int(y)).data();
        if (rgb) opaque_rgb(src, picture.width(), dst);
        else base::straight_rgba(src, picture.width(), dst);
    };
    if (seg.y0 > 0) convert(seg.y0 - 1, prev);
    for (std::size_t y = seg.y0; y < seg.y1; ++y) {
        convert(y, cur);
        put_row(options_.filter, cur, prev, stride, bpp, rows_.data() + y * (stride + 1));
        std::swap(prev, cur);
    }
    const std::uint8_t* in = rows_.data() + seg.y0 * (stride + 1);
    const std::size_t n = (seg.y1 - seg.y0) * (stride + 1);
    seg.z.resize(libdeflate_deflate_compress_bound(compressor, n) + 8);
    seg.size = libdeflate_deflate_compress(compressor, in, n, seg.z.data(), seg.z.size());
    if (seg.size == 0) return "PNG compression failed";
    if (!last) {
        seg.size = make_non_final(seg.z.data(), seg.size, seg.z.size());
        if (seg.size == 0) return "PNG compression failed (segment join)";
    }
    return {};
}

base::Result<std::vector<std::uint8_t>> PngWriter::encode(const base::Bitmap& picture) {
    if (picture.empty()) return base::fail("cannot encode an empty picture");
    const std::size_t w = std::size_t(picture.width()), h = std::size_t(picture.height());
    if (!compressor_) return base::fail("PNG compressor unavailable (out of memory)");

    try {
        const bool rgb = options_.rgb_when_opaque && all_opaque(picture.pixels());
        const unsigned bpp = rgb ? 3 : 4;
        const std::size_t stride = w * bpp;
        rows_.resize(h * (stride + 1));
        // Segments by size alone, so the file is the same on any machine;
        // threads take the next segment as they finish one, which evens out
        // rows that cost more than others.
        std::size_t count = std::clamp<std::size_t>(rows_.size() / kMinSegmentBytes, 1, kMaxSegments);
        count = std::min(count, h);
        while (extra_.size() + 1 < count) {
            libdeflate_compressor* c = libdeflate_alloc_compressor(options_.level);
            if (!c) return base::fail("PNG compressor unavailable (out of memory)");
            extra_.push_back(c);
        }
        segments_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            segments_[i].y0 = h * i / count;
            segments_[i].y1 = h * (i + 1) / count;
        }
        std::size_t want = options_.threads > 0 ? std::size_t(options_.threads) : usable_cpus();
        std::size_t nthreads = std::min(want, count);
        std::vector<std::string> errors(count);
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i; (i = next.fetch_add(1)) < count;)
                errors[i] = encode_segment(picture, rgb, segments_[i], i == 0 ? compressor_ : extra_[i - 1],
                                           i + 1 == count);
        };
        std::vector<std::thread> workers;
        for (std::size_t t = 1; t < nthreads; ++t) {
            try {
                workers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // no thread to spare: the others share its segments
            }
        }
        work();
        for (auto& t : workers) t.join();
        for (auto& e : errors)
            if (!e.empty()) return base::fail(e);

        std::size_t zsize = 2 + 4;
        for (auto& seg : segments_) zsize += seg.size;
        std::vector<std::uint8_t> z;
        z.reserve(zsize);
        // zlib header: deflate, 32K window, the level's hint; check bits make it a multiple of 31.
        const std::uint8_t flevel = options_.level < 2 ? 0 : options_.level < 6 ? 1 : options_.level == 6 ? 2 : 3;
        std::uint16_t head = std::uint16_t(0x78 << 8 | flevel << 6);
        head = std::uint16_t(head + 31 - head % 31);
        z.push_back(std::uint8_t(head >> 8));
        z.push_back(std::uint8_t(head));
        for (auto& seg : segments_) z.insert(z.end(), seg.z.begin(), seg.z.begin() + std::ptrdiff_t(seg.size));
        std::uint8_t adler[4];
        put_be32(adler, libdeflate_adler32(1, rows_.data(), rows_.size()));
        z.insert(z.end(), adler, adler + 4);

        std::vector<std::uint8_t> out;
        out.reserve(8 + 25 + zsize + 12 * (zsize / kMaxIdat + 1) + 12);
        out.assign(kSignature, kSignature + 8);
        std::uint8_t ihdr[13];
        put_be32(ihdr, std::uint32_t(w));
        put_be32(ihdr + 4, std::uint32_t(h));
        ihdr[8] = 8;                         // bits per channel
        ihdr[9] = rgb ? 2 : 6;               // RGB or RGBA
        ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filters, no interlace
        put_chunk(out, "IHDR", ihdr, sizeof ihdr);
        for (std::size_t at = 0; at < z.size(); at += kMaxIdat)
            put_chunk(out, "IDAT", z.data() + at, std::min(kMaxIdat, z.size() - at));
        put_chunk(out, "IEND", nullptr, 0);
        return out;
    } catch (const std::bad_alloc&) {
        return base::fail("out of memory while encoding the picture");
    }
}

}  // namespace render
