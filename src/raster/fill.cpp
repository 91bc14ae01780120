/*
 * Gathers the polygons' edges into one list, then works down the bitmap a pixel row at a time.
 * Each sample line through a row collects its crossings with the edges, and the stretches the rule
 * counts as inside add to a coverage buffer that is cleared for each row. That coverage then
 * scales the paint, which is blended into 32-bit premultiplied pixels with alpha in the top byte,
 * then red, green and blue.
 */
#include "raster/fill.hpp"

#include <algorithm>
#include <cmath>

namespace raster {

namespace {

constexpr int kSub = 4;  // sub-scanlines per pixel row

// Stored with y0 < y1; dir is 1 when the polygon ran towards larger y and -1 when the ends were
// swapped.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

struct Crossing {
    double x;
    int dir;
};

// Adds `weight` times the part of [a, b) that lies in each cell.
void span(std::vector<float>& cov, int x0, double a, double b, float weight) {
    // With x0 = 10 and weight 0.25, the span 10.25 to 12.5 adds 0.1875 to cell 10, 0.25 to cell 11
    // and 0.125 to cell 12.
    int n = int(cov.size());
    a = std::max(a, double(x0));
    b = std::min(b, double(x0 + n));
    if (b <= a) return;
    int ia = int(std::floor(a)), ib = int(std::floor(b));
    if (ia == ib) {
        cov[ia - x0] += weight * float(b - a);
        return;
    }
    cov[ia - x0] += weight * float(ia + 1 - a);
    for (int i = ia + 1; i < ib; ++i) cov[i - x0] += weight;
    // When b was clamped to the right border, ib is one past the last cell and nothing is left to
    // add.
    if (ib - x0 < n) cov[ib - x0] += weight * float(b - ib);
}

std::uint8_t byte(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

void fill(base::Bitmap& into, const std::vector<Polygon>& polys, Rule rule, const Paint& paint, const Window& w) {
    std::vector<Edge> edges;
    double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
    for (const auto& p : polys) {
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            const auto& a = p[j];
            const auto& b = p[i];
            // One non-finite point drops the whole fill, before the bounds are turned into
            // integers.
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
            minx = std::min({minx, a.x, b.x}), maxx = std::max({maxx, a.x, b.x});
            miny = std::min({miny, a.y, b.y}), maxy = std::max({maxy, a.y, b.y});
            // A level edge would divide by zero at the crossing; its ends still count in the
            // bounds.
            if (a.y == b.y) continue;
            edges.push_back(a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1});
        }
    }
    if (edges.empty()) return;
    int x0 = std::max({0, w.x0, int(std::floor(minx))}), x1 = std::min({into.width(), w.x1, int(std::ceil(maxx)) + 1});
    int y0 = std::max({0, w.y0, int(std::floor(miny))}), y1 = std::min({into.height(), w.y1, int(std::ceil(maxy)) + 1});
    if (x0 >= x1 || y0 >= y1) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    std::vector<float> cov(std::size_t(x1 - x0));
    std::vector<Crossing> xs;
    const float weight = 1.0f / kSub;
    for (int y = y0; y < y1; ++y) {
        std::fill(cov.begin(), cov.end(), 0.0f);
        bool any = false;
        for (int s = 0; s < kSub; ++s) {
            double sy = y + (s + 0.5) / kSub;
            xs.clear();
            for (const auto& e : edges) {
                // The edges are sorted by y0, so the rest start lower still.
                if (e.y0 > sy) break;
                // The lower end is excluded, so a vertex between two edges running the same way is
                // crossed once, not twice.
                if (sy >= e.y1) continue;
                xs.push_back({e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
            }
            if (xs.size() < 2) continue;
            std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            int wind = 0;
            for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].dir;
                bool inside = rule == Rule::NonZero ? wind != 0 : (wind & 1) != 0;
                if (inside) {
                    span(cov, x0, xs[i].x, xs[i + 1].x, weight);
                    any = true;
                }
            }
        }
        if (!any) continue;
        auto row = into.row(y);
        for (int x = x0; x < x1; ++x) {
            float c = std::min(cov[x - x0], 1.0f);
            if (c <= 0.0f) continue;
            Rgba p = paint(x + 0.5, y + 0.5);
            double sa = p.a * c;
            if (sa <= 0) continue;
            std::uint32_t d = row[x];
            double da = (d >> 24) / 255.0, dr = ((d >> 16) & 255) / 255.0, dg = ((d >> 8) & 255) / 255.0,
                   db = (d & 255) / 255.0, k = 1 - sa;
            // Opaque red at coverage 0.5 over opaque white: k is 0.5, red stays 255, green and
            // blue become 128.
            row[x] = (std::uint32_t(byte(sa + da * k)) << 24) | (std::uint32_t(byte(p.r * c + dr * k)) << 16) |
                     (std::uint32_t(byte(p.g * c + dg * k)) << 8) | byte(p.b * c + db * k);
        }
    }
}

}  // namespace raster
