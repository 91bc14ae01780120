#include "raster/coverage.hpp"

#include <algorithm>
#include <cmath>

namespace raster {

namespace {

inline std::uint8_t alpha_of(double v, FillRule rule) {
    v = std::abs(v);
    if (v > 1) {
        if (rule == FillRule::EvenOdd) {
            v -= 2 * std::floor(v * 0.5);
            if (v > 1) v = 2 - v;
        } else {
            v = 1;
        }
    }
    return std::uint8_t(v * 255 + 0.5);
}

}  // namespace

void Coverage::spans(const Outline& outline, FillRule rule, const PixelBox& bounds, std::vector<Span>& out,
                     const std::vector<double>* overlaps) {
    out.clear();
    if (bounds.empty() || outline.points.empty()) return;
    // Rows and columns the outline reaches, within the bounds.
    double x0 = outline.points[0].x, x1 = x0, y0 = outline.points[0].y, y1 = y0;
    for (const auto& p : outline.points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const PixelBox& b = bounds;
    if (!(x0 < b.x1 && x1 > b.x0 && y0 < b.y1 && y1 > b.y0)) return;  // outside, or not a number
    // Left of the bounds still winds what lies right: the left side stays.
    // Cut to the bounds before the conversion: a huge zoom's outline lies
    // past what an int holds.
    PixelBox clip{b.x0, int(std::max(double(b.y0), std::floor(y0))), int(std::min(double(b.x1), std::ceil(x1))),
                  int(std::min(double(b.y1), std::ceil(y1)))};
    sweep_within(outline, rule, clip, out, overlaps);
}

void Coverage::sweep_within(const Outline& outline, FillRule rule, const PixelBox& clip, std::vector<Span>& out,
                            const std::vector<double>* overlaps) {
    if (clip.empty() || outline.empty()) return;
    clip_ = clip;
    std::size_t height = std::size_t(clip.y1 - clip.y0);
    if (rows_.size() < height) rows_.resize(height);
    top_ = clip.y1, bottom_ = clip.y0;
    any_overlaps_ = false;
    if (overlaps && rule == FillRule::NonZero && overlaps->size() >= 2) {
        if (pieces_.size() < height) pieces_.resize(height);
        overlapping_.assign(height, 0);
        for (std::size_t i = 0; i + 1 < overlaps->size(); i += 2) {
            double a = (*overlaps)[i], b = (*overlaps)[i + 1];
            if (!(b > clip.y0 && a < clip.y1)) continue;
            int r0 = std::max(clip.y0, int(std::floor(a))), r1 = std::min(clip.y1, int(std::ceil(b)));
            for (int r = r0; r < r1; ++r) overlapping_[std::size_t(r - clip.y0)] = 1;
            any_overlaps_ = any_overlaps_ || r1 > r0;
        }
    }
    std::uint32_t begin = 0;
    for (std::uint32_t end : outline.ends) {
        for (std::uint32_t i = begin; i < end; ++i) {
            const stage::Point& p = outline.points[i];
            const stage::Point& q = outline.points[i + 1 < end ? i + 1 : begin];
            edge(p.x, p.y, q.x, q.y);
        }
        begin = end;
    }
    if (any_overlaps_)
        for (int r = top_; r < bottom_; ++r) {
            auto& row = pieces_[std::size_t(r - clip_.y0)];
            if (row.empty()) continue;
            overlapping_row(r, row);
            row.clear();
            if (row.capacity() > kKeptCells) std::vector<Piece>().swap(row);
        }
    sweep(rule, out);
}

void Coverage::overlapping_row(int r, std::vector<Piece>& pieces) {
    const double top = r, bottom = r + 1.0;
    cuts_.clear();
    cuts_.push_back(top);
    cuts_.push_back(bottom);
    for (const Piece& p : pieces) {
        if (p.ya > top) cuts_.push_back(p.ya);
        if (p.yb < bottom) cuts_.push_back(p.yb);
    }
    // Where two edges cross, their order changes.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece &p = pieces[i], &q = pieces[j];
            double u = std::max(p.ya, q.ya), v = std::min(p.yb, q.yb);
            if (!(v > u)) continue;
            double d0 = p.x_at(u) - q.x_at(u), d1 = p.x_at(v) - q.x_at(v);
            if ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0)) cuts_.push_back(u + (v - u) * (d0 / (d0 - d1)));
        }
    std::sort(cuts_.begin(), cuts_.end());
    for (std::size_t c = 0; c + 1 < cuts_.size(); ++c) {
        const double u = cuts_[c], v = cuts_[c + 1];
        if (!(v - u > 1e-9)) continue;
        const double m = (u + v) / 2;
        // The pieces spanning the band, sorted by x at its middle at the
        // front, the rest after.
        std::size_t n = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].ya > m || pieces[i].yb < m) continue;
            Piece q = pieces[i];
            q.mid = q.x_at(m);
            pieces[i] = pieces[n];
            std::size_t j = n;
            for (; j > 0 && pieces[j - 1].mid > q.mid; --j) pieces[j] = pieces[j - 1];
            pieces[j] = q;
            ++n;
        }
        int w = 0;
        for (std::size_t i = 0; i < n; ++i) {
            Piece& p = pieces[i];
            int before = w;
            w += p.dir;
            // Into the shape counts up, out of it down.
            int sign = (before == 0) == (w == 0) ? 0 : before == 0 ? 1 : -1;
            if (sign != 0 && sign == p.run_sign && p.run_v == u) {
                p.run_v = v;
                continue;
            }
            flush(r, p);
            if (sign != 0) p.run_sign = sign, p.run_u = u, p.run_v = v;
        }
    }
    for (Piece& p : pieces) flush(r, p);
}

void Coverage::flush(int row, Piece& p) {
    if (p.run_sign == 0) return;
    double h = p.run_v - p.run_u;
    row_piece(row, p.x_at(p.run_u), p.x_at(p.run_v), p.run_sign > 0 ? h : -h);
    p.run_sign = 0;
}

// Cuts an edge to the clip's rows; what lies left of the clip still winds
// the pixels to its right, so it runs down the clip's left side instead.
// What lies right of the clip covers nothing in it.
void Coverage::edge(double x0, double y0, double x1, double y1) {
    if (y0 == y1 || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    const double top = clip_.y0, bottom = clip_.y1, left = clip_.x0, right = clip_.x1;
    if ((y0 <= top && y1 <= top) || (y0 >= bottom && y1 >= bottom)) return;
    if (x0 >= right && x1 >= right) return;
    auto x_at = [&](double y) { return x0 + (x1 - x0) * ((y - y0) / (y1 - y0)); };
    if (y0 < top || y0 > bottom || y1 < top || y1 > bottom) {
        double a = std::clamp(y0, top, bottom), b = std::clamp(y1, top, bottom);
        double xa = x_at(a), xb = x_at(b);
        x0 = xa, y0 = a, x1 = xb, y1 = b;
        if (y0 == y1 || !std::isfinite(x0) || !std::isfinite(x1)) return;
    }
    // Split where the edge crosses the clip's left and right sides.
    double ys[4], xs[4];
    int n = 0;
    ys[n] = y0, xs[n++] = x0;
    auto cut = [&](double at) {
        if ((x0 < at && x1 > at) || (x0 > at && x1 < at)) {
            double t = (at - x0) / (x1 - x0);
            ys[n] = y0 + (y1 - y0) * t, xs[n++] = at;
        }
    };
    if (x0 < x1) {
        cut(left), cut(right);
    } else {
        cut(right), cut(left);
    }
    ys[n] = y1, xs[n++] = x1;
    for (int i = 0; i + 1 < n; ++i) {
        double xa = xs[i], xb = xs[i + 1];
        if (xa >= right && xb >= right) continue;
        inside(std::max(xa, left), ys[i], std::max(xb, left), ys[i + 1]);
    }
}

// An edge within the clip's rows and not right of it, row by row.
void Coverage::inside(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    double sign = 1;
    if (y0 > y1) {
        std::swap(x0, x1), std::swap(y0, y1);
        sign = -1;
    }
    const double dxdy = (x1 - x0) / (y1 - y0);
    int first = int(std::floor(y0)), last = int(std::ceil(y1)) - 1;
    first = std::max(first, clip_.y0), last = std::min(last, clip_.y1 - 1);
    if (last < first) return;
    top_ = std::min(top_, first), bottom_ = std::max(bottom_, last + 1);
    for (int r = first; r <= last; ++r) {
        double ya = std::max(y0, double(r)), yb = std::min(y1, double(r + 1));
        if (yb <= ya) continue;
        double xa = ya == y0 ? x0 : x0 + (ya - y0) * dxdy;
        double xb = yb == y1 ? x1 : x0 + (yb - y0) * dxdy;
        if (any_overlaps_ && overlapping_[std::size_t(r - clip_.y0)]) {
            pieces_[std::size_t(r - clip_.y0)].push_back({xa, ya, xb, yb, int(sign), 0, 0, 0, 0});
            continue;
        }
        row_piece(r, xa, xb, (yb - ya) * sign);
    }
}

// A straight piece of edge within one pixel row, from x `xa` to `xb`,
// `dy` its signed height.
void Coverage::row_piece(int row, double xa, double xb, double dy) {
    auto& cells = rows_[std::size_t(row - clip_.y0)];
    auto add = [&](int x, double cover, double area) {
        if (x >= clip_.x1) return;
        if (!cells.empty() && cells.back().x == x) {
            cells.back().cover += cover;
            cells.back().area += area;
            return;
        }
        cells.push_back({x, cover, area});
    };
    double lo = std::min(xa, xb), hi = std::max(xa, xb);
    int c0 = int(std::floor(lo));
    int c1 = int(std::ceil(hi)) - 1;
    if (c1 <= c0) {  // within one pixel, or a vertical piece on a pixel's left side
        double fx = (lo + hi) / 2 - c0;
        add(c0, dy, dy * (1 - fx));
        return;
    }
    const double per_x = dy / (hi - lo);
    // The first and last pixels partly, those between whole.
    double e = c0 + 1.0, part = (e - lo) * per_x;
    add(c0, part, part * (1 - ((lo + e) / 2 - c0)));
    const double whole = per_x;
    for (int c = c0 + 1; c < c1; ++c) add(c, whole, whole * 0.5);
    double s0 = double(c1);
    part = (hi - s0) * per_x;
    add(c1, part, part * (1 - (s0 + hi) / 2 + c1));
}

void Coverage::sweep(FillRule rule, std::vector<Span>& out) {
    auto emit = [&](int y, int x, int len, std::uint8_t a) {
        if (a == 0 || len <= 0) return;
        if (!out.empty()) {
            Span& s = out.back();
            if (s.y == y && s.alpha == a && s.x + s.len == x) {
                s.len += len;
                return;
            }
        }
        out.push_back({y, x, len, a});
    };
    for (int y = top_; y < bottom_; ++y) {
        auto& cells = rows_[std::size_t(y - clip_.y0)];
        if (cells.empty()) continue;
        // Few cells a row, mostly in order already.
        for (std::size_t k = 1; k < cells.size(); ++k) {
            if (cells[k - 1].x <= cells[k].x) continue;
            Cell c = cells[k];
            std::size_t j = k;
            for (; j > 0 && cells[j - 1].x > c.x; --j) cells[j] = cells[j - 1];
            cells[j] = c;
        }
        double acc = 0;
        std::size_t i = 0;
        while (i < cells.size()) {
            int x = cells[i].x;
            double cover = 0, area = 0;
            for (; i < cells.size() && cells[i].x == x; ++i) cover += cells[i].cover, area += cells[i].area;
            emit(y, x, 1, alpha_of(acc + area, rule));
            acc += cover;
            int next = i < cells.size() ? cells[i].x : clip_.x1;
            emit(y, x + 1, next - x - 1, alpha_of(acc, rule));
        }
        cells.clear();
        // Every row keeps what it held, so a large shape at 4x would pin
        // megabytes; only rows of common size stay reserved.
        if (cells.capacity() > kKeptCells) std::vector<Cell>().swap(cells);
    }
}

}  // namespace raster
