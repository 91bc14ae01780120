// Compositing coverage spans source-over onto premultiplied ARGB pixels
// (0xAARRGGBB words, as cairo's and the bitmap's), rounded as pixman
// rounds, so that our own fills land on the same bytes as cairo's.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bitmap.hpp"
#include "raster/outline.hpp"
#include "stage/content.hpp"

namespace raster {

// The premultiplied pixel cairo makes of a colour.
std::uint32_t premultiplied(const stage::Color& c);

// Each byte of x times a, over 255, rounded as pixman does.
inline std::uint32_t times(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & 0xff00ffu) * a + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    std::uint32_t ag = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// Bytewise sum, saturated.
inline std::uint32_t plus(std::uint32_t x, std::uint32_t y) {
    auto half = [](std::uint32_t a, std::uint32_t b) {
        std::uint32_t t = a + b;
        t |= 0x10000100u - ((t >> 8) & 0xff00ffu);
        return t & 0xff00ffu;
    };
    return half(x & 0xff00ffu, y & 0xff00ffu) | (half((x >> 8) & 0xff00ffu, (y >> 8) & 0xff00ffu) << 8);
}

inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) { return plus(src, times(dst, 255 - (src >> 24))); }

// `src` at coverage `alpha` over `dst`.
inline std::uint32_t over(std::uint32_t src, std::uint8_t alpha, std::uint32_t dst) {
    if (alpha != 255) src = times(src, alpha);
    return (src >> 24) == 255 ? src : over(src, dst);
}

// Four pixels a store where the compiler can.
typedef std::uint32_t Quad __attribute__((vector_size(16)));

inline void solid(std::uint32_t* p, int n, std::uint32_t v) {
    const Quad q = {v, v, v, v};
    int i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(p + i, &q, sizeof q);
    for (; i < n; ++i) p[i] = v;
}

// Four pixels' channels in 16-bit lanes, two channels of each pixel (red
// and blue, or alpha and green) as times() and plus() hold them apart in a
// word: the same sums lane by lane, with no carry between lanes either way.
typedef std::uint16_t Lanes __attribute__((vector_size(16)));

inline Lanes times(Lanes v, std::uint16_t a) {
    const Lanes t = v * a + 0x80;
    return (t + (t >> 8)) >> 8;
}

inline Lanes plus(Lanes x, Lanes y) {
    const Lanes t = x + y;
    return (t | (0x100 - (t >> 8))) & 0xff;
}

// over() of one premultiplied pixel, its channels apart (`rb`, `ag`), over
// four.
inline Quad over(Lanes rb, Lanes ag, std::uint16_t inverse_alpha, Quad dst) {
    const Quad apart = {0xff00ffu, 0xff00ffu, 0xff00ffu, 0xff00ffu};
    const Lanes d_rb = Lanes(dst & apart), d_ag = Lanes((dst >> 8) & apart);
    return Quad(plus(rb, times(d_rb, inverse_alpha))) | (Quad(plus(ag, times(d_ag, inverse_alpha))) << 8);
}

// Premultiplied `src` at coverage `alpha` over pixels [x0, x1) of `row`.
inline void blend(std::uint32_t* row, int x0, int x1, std::uint32_t src, std::uint8_t alpha) {
    if (alpha == 255 && (src >> 24) == 255) return solid(row + x0, x1 - x0, src);
    const std::uint32_t in = alpha == 255 ? src : times(src, alpha);
    int x = x0;
    if (x1 - x0 >= 4) {
        const Quad q = {in, in, in, in}, apart = {0xff00ffu, 0xff00ffu, 0xff00ffu, 0xff00ffu};
        const Lanes rb = Lanes(q & apart), ag = Lanes((q >> 8) & apart);
        const std::uint16_t inverse = std::uint16_t(255 - (in >> 24));
        for (; x + 4 <= x1; x += 4) {
            Quad d;
            std::memcpy(&d, row + x, sizeof d);
            d = over(rb, ag, inverse, d);
            std::memcpy(row + x, &d, sizeof d);
        }
    }
    for (; x < x1; ++x) row[x] = over(in, row[x]);
}

// The spans (within the bitmap) composited with one premultiplied colour.
void composite(base::Bitmap& into, const std::vector<Span>& spans, std::uint32_t src);

// The same with a premultiplied pixel per device pixel: source(x, y).
template <class Source>
void composite(base::Bitmap& into, const std::vector<Span>& spans, const Source& source) {
    for (const Span& s : spans) {
        auto row = into.row(s.y);
        for (int x = s.x; x < s.x + s.len; ++x)
            row[std::size_t(x)] = over(source(x, s.y), s.alpha, row[std::size_t(x)]);
    }
}

}  // namespace raster
