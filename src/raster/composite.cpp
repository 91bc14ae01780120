/*
 * Turns a colour into one premultiplied pixel and blends it over each span's row.
 */
#include "raster/composite.hpp"

namespace raster {

std::uint32_t premultiplied(const stage::Color& c) {
    double a = c.a / 255.0;
    // Keeps the high byte of a 16-bit value: alpha 128 gives 32896 >> 8 = 128.
    auto channel = [&](double v) { return std::uint32_t(v * 65535.0 + 0.5) >> 8; };
    return channel(a) << 24 | channel(c.r / 255.0 * a) << 16 | channel(c.g / 255.0 * a) << 8 | channel(c.b / 255.0 * a);
}

void composite(base::Bitmap& into, const std::vector<Span>& spans, std::uint32_t src) {
    for (const Span& s : spans) blend(into.row(s.y).data(), s.x, s.x + s.len, src, s.alpha);
}

}  // namespace raster
