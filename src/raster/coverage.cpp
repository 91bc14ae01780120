#include "raster/coverage.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "raster/budget.hpp"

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

// std::floor and std::ceil of a value well within an int (a column or row
// of the clip), as ints: the same results, without the library calls that
// plain SSE2 makes of them in the inner loops.
inline int floor_int(double v) {
    const int i = int(v);
    return i - (double(i) > v);
}
inline int ceil_int(double v) {
    const int i = int(v);
    return i + (double(i) < v);
}

// An overlapping row with more pieces than this, or more places where they
// cross or end than this many a piece, is sampled: cutting it where they
// cross takes the square of their number, and each band all of them. (The
// pack's strokes have up to 74, and under three places a piece.)
constexpr std::size_t kExactPieces = 128;
constexpr std::size_t kExactCutsPerPiece = 4;
// The lines across a sampled row: fewer the more pieces it has, so that a
// row costs about the same (a sort of its pieces a line).
int sampled_lines(std::size_t pieces) { return pieces > 512 ? 4 : pieces > 256 ? 8 : 16; }
// A fill's lines kept between fills.
constexpr std::size_t kKeptLines = 1 << 14;

}  // namespace

bool Coverage::spans(const Outline& outline, FillRule rule, const PixelBox& bounds, std::vector<Span>& out,
                     const std::vector<double>* overlaps) {
    out.clear();
    if (bounds.empty() || outline.points.empty()) return true;
    if (outline.points.size() > kMostOutlinePoints) return false;
    // Rows and columns the outline reaches, within the bounds.
    double x0 = outline.points[0].x, x1 = x0, y0 = outline.points[0].y, y1 = y0;
    for (const auto& p : outline.points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const PixelBox& b = bounds;
    if (!(x0 < b.x1 && x1 > b.x0 && y0 < b.y1 && y1 > b.y0)) return true;  // outside, or not a number
    // Left of the bounds still winds what lies right: the left side stays.
    // Cut to the bounds before the conversion: a huge zoom's outline lies
    // past what an int holds.
    PixelBox clip{b.x0, int(std::max(double(b.y0), std::floor(y0))), int(std::min(double(b.x1), std::ceil(x1))),
                  int(std::min(double(b.y1), std::ceil(y1)))};
    if (sweep_within(outline, rule, clip, out, overlaps)) return true;
    out.clear();
    return false;
}

bool Coverage::sweep_within(const Outline& outline, FillRule rule, const PixelBox& clip, std::vector<Span>& out,
                            const std::vector<double>* overlaps) {
    if (clip.empty() || outline.empty()) return true;
    clip_ = clip;
    cells_ = 0;
    const std::size_t height = std::size_t(clip.y1 - clip.y0), width = std::size_t(clip.x1 - clip.x0);
    any_overlaps_ = false;
    if (overlaps && rule == FillRule::NonZero && overlaps->size() >= 2) {
        overlapping_.assign(height, 0);
        for (std::size_t i = 0; i + 1 < overlaps->size(); i += 2) {
            double a = (*overlaps)[i], b = (*overlaps)[i + 1];
            if (!(b > clip.y0 && a < clip.y1)) continue;
            int r0 = std::max(clip.y0, int(std::floor(a))), r1 = std::min(clip.y1, int(std::ceil(b)));
            for (int r = r0; r < r1; ++r) overlapping_[std::size_t(r - clip.y0)] = 1;
            any_overlaps_ = any_overlaps_ || r1 > r0;
        }
    }
    lines_.clear();
    top_ = clip.y1, bottom_ = clip.y0;
    std::uint32_t begin = 0;
    for (std::uint32_t end : outline.ends) {
        for (std::uint32_t i = begin; i < end; ++i) {
            const stage::Point& p = outline.points[i];
            const stage::Point& q = outline.points[i + 1 < end ? i + 1 : begin];
            edge(p.x, p.y, q.x, q.y);
        }
        begin = end;
    }
    if (lines_.empty()) return true;
    order_lines();
    if (cells_in_row_.size() < width) {
        cells_in_row_.assign(width, Cell{});
        touched_.assign((width + 63) / 64, 0);
    }
    lo_word_ = int(touched_.size()), hi_word_ = -1;
    active_.clear();
    bool within = true;
    for (int r = top_; r < bottom_ && within; ++r) {
        row(r);
        within = cells_ <= kMostCells;
        if (within) sweep_row(r, rule, out);
        else clear_row();
    }
    // A very large fill's lines are not kept for the next.
    if (lines_.capacity() > kKeptLines) {
        std::vector<Line>().swap(lines_);
        std::vector<std::uint32_t>().swap(by_row_);
    }
    return within;
}

// The lines by first row, each row's in outline order (a counting sort).
void Coverage::order_lines() {
    const std::size_t height = std::size_t(clip_.y1 - clip_.y0);
    row_start_.assign(height + 1, 0);
    for (const Line& l : lines_) ++row_start_[std::size_t(l.first - clip_.y0) + 1];
    for (std::size_t r = 0; r < height; ++r) row_start_[r + 1] += row_start_[r];
    by_row_.resize(lines_.size());
    for (std::uint32_t i = 0; i < lines_.size(); ++i)
        by_row_[row_start_[std::size_t(lines_[i].first - clip_.y0)]++] = i;
    // Each row's start moved to the next row's: shift back.
    for (std::size_t r = height; r > 0; --r) row_start_[r] = row_start_[r - 1];
    row_start_[0] = 0;
}

// Adds row r's pieces of the lines reaching it to its cells, in outline
// order, as the rows before left them.
void Coverage::row(int r) {
    // The lines reaching r: those of the rows above that go on, and those
    // that start here, merged in outline order.
    const std::size_t at = std::size_t(r - clip_.y0);
    const std::uint32_t* fresh = by_row_.data() + row_start_[at];
    const std::uint32_t* fresh_end = by_row_.data() + row_start_[at + 1];
    if (fresh == fresh_end) {
        // Most rows start no line: those that end go, in place.
        std::size_t n = 0;
        for (std::uint32_t k : active_)
            if (lines_[k].last >= r) active_[n++] = k;
        active_.resize(n);
    } else {
        next_active_.clear();
        std::size_t i = 0;
        while (i < active_.size() || fresh != fresh_end) {
            std::uint32_t k;
            if (fresh == fresh_end || (i < active_.size() && active_[i] < *fresh)) k = active_[i++];
            else k = *fresh++;
            if (lines_[k].last >= r) next_active_.push_back(k);
        }
        active_.swap(next_active_);
    }
    const bool overlapping = any_overlaps_ && overlapping_[at];
    if (overlapping) pieces_.clear();
    cells_ += active_.size();
    for (std::uint32_t k : active_) {
        const Line& l = lines_[k];
        double ya = std::max(l.y0, double(r)), yb = std::min(l.y1, double(r + 1));
        if (yb <= ya) continue;
        double xa = ya == l.y0 ? l.x0 : l.x0 + (ya - l.y0) * l.dxdy;
        double xb = yb == l.y1 ? l.x1 : l.x0 + (yb - l.y0) * l.dxdy;
        if (overlapping) {
            pieces_.push_back({xa, ya, xb, yb, l.dir, 0, 0, 0, 0});
            continue;
        }
        row_piece(xa, xb, (yb - ya) * double(l.dir));
    }
    if (!overlapping || pieces_.empty()) return;
    if (pieces_.size() > kExactPieces || !overlapping_row(r, pieces_)) sampled_row(r, pieces_);
}

bool Coverage::overlapping_row(int r, std::vector<Piece>& pieces) {
    const double top = r, bottom = r + 1.0;
    cuts_.clear();
    cuts_.push_back(top);
    cuts_.push_back(bottom);
    for (const Piece& p : pieces) {
        if (p.ya > top) cuts_.push_back(p.ya);
        if (p.yb < bottom) cuts_.push_back(p.yb);
    }
    // Where two edges cross, their order changes.
    const std::size_t most = kExactCutsPerPiece * (pieces.size() + 1);
    cells_ += pieces.size() * pieces.size() / 2;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece &p = pieces[i], &q = pieces[j];
            double u = std::max(p.ya, q.ya), v = std::min(p.yb, q.yb);
            if (!(v > u)) continue;
            double d0 = p.x_at(u) - q.x_at(u), d1 = p.x_at(v) - q.x_at(v);
            if ((d0 < 0 && d1 > 0) || (d0 > 0 && d1 < 0)) cuts_.push_back(u + (v - u) * (d0 / (d0 - d1)));
            if (cuts_.size() > most) return false;
        }
    cells_ += cuts_.size() * pieces.size();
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
    return true;
}

// Many pieces: the row's coverage on a few lines across it, each exact
// along x, where the winding goes between none and some.
void Coverage::sampled_row(int r, const std::vector<Piece>& pieces) {
    const int lines = sampled_lines(pieces.size());
    const double h = 1.0 / lines;
    // A line's sort takes about n log n steps.
    cells_ += std::size_t(lines) * pieces.size() * std::size_t(std::bit_width(pieces.size()));
    if (cells_ > kMostCells) return;
    for (int s = 0; s < lines; ++s) {
        const double y = r + (s + 0.5) * h;
        crossings_.clear();
        for (const Piece& p : pieces)
            if (p.ya <= y && y < p.yb) crossings_.push_back({p.x_at(y), p.dir});
        std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int w = 0;
        double from = 0;
        for (const Crossing& c : crossings_) {
            int before = w;
            w += c.dir;
            if (before == 0 && w != 0) {
                from = c.x;
            } else if (before != 0 && w == 0) {
                // A strip h high from `from` to here: its two sides.
                row_piece(from, from, h);
                row_piece(c.x, c.x, -h);
            }
        }
        // Edges right of the clip are left out: a strip still open runs on
        // to the clip's right side.
        if (w != 0) row_piece(from, from, h);
    }
}

void Coverage::flush(int, Piece& p) {
    if (p.run_sign == 0) return;
    double h = p.run_v - p.run_u;
    row_piece(p.x_at(p.run_u), p.x_at(p.run_v), p.run_sign > 0 ? h : -h);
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

// An edge within the clip's rows and not right of it, kept for the rows it
// reaches.
void Coverage::inside(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    int dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1), std::swap(y0, y1);
        dir = -1;
    }
    const double dxdy = (x1 - x0) / (y1 - y0);
    int first = floor_int(y0), last = ceil_int(y1) - 1;
    first = std::max(first, clip_.y0), last = std::min(last, clip_.y1 - 1);
    if (last < first) return;
    top_ = std::min(top_, first), bottom_ = std::max(bottom_, last + 1);
    lines_.push_back({x0, y0, x1, y1, dxdy, first, last, dir});
}

inline void Coverage::add(int x, double cover, double area) {
    if (x >= clip_.x1) return;
    // A piece's x taken along it may round a hair past the clip's left side.
    if (x < clip_.x0) x = clip_.x0;
    const std::size_t i = std::size_t(x - clip_.x0);
    cells_in_row_[i].cover += cover;
    cells_in_row_[i].area += area;
    const int word = int(i >> 6);
    touched_[std::size_t(word)] |= std::uint64_t(1) << (i & 63);
    lo_word_ = std::min(lo_word_, word), hi_word_ = std::max(hi_word_, word);
}

// Marks columns [a, b) from clip_.x0 touched.
void Coverage::touch(int a, int b) {
    const int wa = a >> 6, wb = (b - 1) >> 6;
    for (int w = wa; w <= wb; ++w) {
        std::uint64_t bits = ~std::uint64_t(0);
        if (w == wa) bits &= ~std::uint64_t(0) << (a & 63);
        if (w == wb) bits &= ~std::uint64_t(0) >> (63 - ((b - 1) & 63));
        touched_[std::size_t(w)] |= bits;
    }
    lo_word_ = std::min(lo_word_, wa), hi_word_ = std::max(hi_word_, wb);
}

// A straight piece of edge within the row under way, from x `xa` to `xb`,
// `dy` its signed height.
void Coverage::row_piece(double xa, double xb, double dy) {
    double lo = std::min(xa, xb), hi = std::max(xa, xb);
    int c0 = floor_int(lo);
    int c1 = ceil_int(hi) - 1;
    if (c1 <= c0) {  // within one pixel, or a vertical piece on a pixel's left side
        double fx = (lo + hi) / 2 - c0;
        add(c0, dy, dy * (1 - fx));
        return;
    }
    cells_ += std::size_t(c1 - c0);
    if (cells_ > kMostCells) return;  // the fill is refused at the row's end
    const double per_x = dy / (hi - lo);
    // The first and last pixels partly, those between whole (those past the
    // clip's right side left out).
    double e = c0 + 1.0, part = (e - lo) * per_x;
    add(c0, part, part * (1 - ((lo + e) / 2 - c0)));
    const double whole = per_x, half = whole * 0.5;
    const int from = c0 + 1 - clip_.x0, to = std::min(c1, clip_.x1) - clip_.x0;
    if (from < to) {
        Cell* cell = cells_in_row_.data() + from;
        for (int c = from; c < to; ++c, ++cell) cell->cover += whole, cell->area += half;
        touch(from, to);
    }
    double s0 = double(c1);
    part = (hi - s0) * per_x;
    add(c1, part, part * (1 - (s0 + hi) / 2 + c1));
}

// The row's cells in order of x, by the running sum of their covers, as
// spans; the cells are left empty.
void Coverage::sweep_row(int y, FillRule rule, std::vector<Span>& out) {
    if (hi_word_ < lo_word_) return;
    auto emit = [&](int x, int len, std::uint8_t a) {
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
    double acc = 0;
    int next = -1;  // the column after the last cell, from clip_.x0
    for (int w = lo_word_; w <= hi_word_; ++w) {
        std::uint64_t bits = touched_[std::size_t(w)];
        if (!bits) continue;
        touched_[std::size_t(w)] = 0;
        do {
            const int i = w * 64 + std::countr_zero(bits);
            bits &= bits - 1;
            if (next >= 0) emit(clip_.x0 + next, i - next, alpha_of(acc, rule));
            Cell& cell = cells_in_row_[std::size_t(i)];
            emit(clip_.x0 + i, 1, alpha_of(acc + cell.area, rule));
            acc += cell.cover;
            cell = Cell{};
            next = i + 1;
        } while (bits);
    }
    emit(clip_.x0 + next, clip_.x1 - clip_.x0 - next, alpha_of(acc, rule));
    lo_word_ = int(touched_.size()), hi_word_ = -1;
}

// Leaves the cells empty for the next fill.
void Coverage::clear_row() {
    for (int w = lo_word_; w <= hi_word_; ++w) {
        std::uint64_t bits = touched_[std::size_t(w)];
        touched_[std::size_t(w)] = 0;
        for (; bits; bits &= bits - 1) {
            const std::size_t i = std::size_t(w) * 64 + std::size_t(std::countr_zero(bits));
            cells_in_row_[i] = Cell{};
        }
    }
    lo_word_ = int(touched_.size()), hi_word_ = -1;
}

}  // namespace raster
