#include "raster/stroker.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "raster/budget.hpp"
#include "raster/rules.hpp"

namespace raster {

namespace {

// Device coordinates in 1/256 pixel, as cairo keeps a path: rounding each
// point and each offset the way it does makes the same polygon.
struct Fx {
    std::int32_t x = 0, y = 0;
    bool operator==(const Fx& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Fx& o) const { return !(*this == o); }
};

constexpr double kFxOne = 256;
// Scratch points and commands kept between strokes.
constexpr std::size_t kKeptScratch = std::size_t(1) << 16;
constexpr double kPi = 3.14159265358979323846;

// Rounded to the nearest 1/256, ties to even, by the sum's rounding: the
// low word of the mantissa then holds the fixed-point value (as cairo
// rounds, without a call).
std::int32_t to_fx(double d) {
    constexpr double kMagic = double(1ll << (52 - 8)) * 1.5;
    double t = d + kMagic;
    std::uint64_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    return std::int32_t(std::uint32_t(bits));
}
double from_fx(std::int32_t f) { return f / kFxOne; }
// Wrapping, as cairo's fixed point does, so that far-off points give a
// wrong shape rather than undefined behaviour.
std::int32_t wrap(std::int64_t v) { return std::int32_t(std::uint32_t(std::uint64_t(v))); }
Fx operator+(Fx a, Fx b) { return {wrap(std::int64_t(a.x) + b.x), wrap(std::int64_t(a.y) + b.y)}; }
Fx operator-(Fx a, Fx b) { return {wrap(std::int64_t(a.x) - b.x), wrap(std::int64_t(a.y) - b.y)}; }

// Orders directions by angle; anti-parallel ones are told apart so that a
// path turning straight back still has a side to turn to.
int slope_compare(Fx a, Fx b) {
    std::int64_t l = std::int64_t(a.y) * b.x, r = std::int64_t(b.y) * a.x;
    if (l != r) return l < r ? -1 : 1;
    bool za = a.x == 0 && a.y == 0, zb = b.x == 0 && b.y == 0;
    if (za && zb) return 0;
    if (za) return 1;
    if (zb) return -1;
    if ((a.x ^ b.x) < 0 || (a.y ^ b.y) < 0) return (a.x > 0 || (a.x == 0 && a.y < 0)) ? 1 : -1;
    return 0;
}

int cross_sign(double dx1, double dy1, double dx2, double dy2) {
    double c = dx1 * dy2 - dx2 * dy1;
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// Unit length in place (exactly so along the axes); the old length.
double normalize(double& dx, double& dy) {
    if (dx == 0) {
        double m = std::abs(dy);
        dy = dy > 0 ? 1 : -1;
        return m;
    }
    if (dy == 0) {
        double m = std::abs(dx);
        dx = dx > 0 ? 1 : -1;
        return m;
    }
    double m = std::sqrt(dx * dx + dy * dy);
    dx /= m, dy /= m;
    return m;
}

void distance(const stage::Matrix& m, double& dx, double& dy) {
    double x = m.a * dx + m.c * dy, y = m.b * dx + m.d * dy;
    dx = x, dy = y;
}

// The linear part of m's inverse, rounded as cairo inverts (a scale alone
// by its reciprocals, else the adjoint times one over the determinant);
// false when there is none.
bool invert(const stage::Matrix& m, stage::Matrix& inv) {
    inv = {};
    if (m.c == 0. && m.b == 0.) {
        if (m.a != 1.) {
            if (m.a == 0.) return false;
            inv.a = 1. / m.a;
        }
        if (m.d != 1.) {
            if (m.d == 0.) return false;
            inv.d = 1. / m.d;
        }
        return true;
    }
    double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || det == 0) return false;
    double k = 1 / det;
    inv = {m.d * k, -m.b * k, -m.c * k, m.a * k, 0, 0};
    return true;
}

// The path as cairo stores it: lines that go nowhere dropped, a line that
// carries on in the same direction merged into the one before, the line
// back to the start before a close left to the close.
enum class Op : std::uint8_t { Move, Line, Curve, Close };
struct FxCmd {
    Op op;
    Fx p[3];
};

class FixedPath {
public:
    explicit FixedPath(std::vector<FxCmd>& cmds) : cmds_(cmds) { cmds_.clear(); }

    void move_to(Fx p) {
        needs_move_ = true;
        has_current_ = true;
        current_ = last_move_ = p;
    }
    void line_to(Fx p) {
        if (!has_current_) return move_to(p);
        apply_move();
        if (last() != Op::Move && p == current_) return;
        if (last() == Op::Line) {
            Fx before = penultimate();
            if (before == current_) {
                cmds_.pop_back();
            } else {
                Fx prev = current_ - before, self = p - current_;
                bool same = std::int64_t(prev.y) * self.x == std::int64_t(self.y) * prev.x;
                bool backwards = ((prev.x ^ self.x) | (prev.y ^ self.y)) < 0;
                if (same && !backwards) cmds_.pop_back();
            }
        }
        current_ = p;
        cmds_.push_back({Op::Line, {p, {}, {}}});
    }
    void curve_to(Fx a, Fx b, Fx c) {
        if (has_current_ && current_ == c && a == c && b == c) return line_to(c);
        if (!has_current_) move_to(a);
        apply_move();
        if (last() == Op::Line && penultimate() == current_) cmds_.pop_back();
        current_ = c;
        cmds_.push_back({Op::Curve, {a, b, c}});
    }
    void close() {
        if (!has_current_) return;
        line_to(last_move_);
        if (last() == Op::Line) cmds_.pop_back();
        needs_move_ = true;
        cmds_.push_back({Op::Close, {}});
    }

private:
    Op last() const { return cmds_.empty() ? Op::Close : cmds_.back().op; }
    // The point before the last command's end.
    Fx penultimate() const {
        const FxCmd& c = cmds_[cmds_.size() - 2];
        return c.op == Op::Curve ? c.p[2] : c.p[0];
    }
    void apply_move() {
        if (!needs_move_) return;
        needs_move_ = false;
        cmds_.push_back({Op::Move, {current_, {}, {}}});
    }

    std::vector<FxCmd>& cmds_;
    bool has_current_ = false, needs_move_ = false;
    Fx current_, last_move_;
};

// The two offset points across the path at one place along it.
struct Face {
    Fx point, cw, ccw;
    Fx dev_vector;          // direction, unnormalised
    double sx = 0, sy = 0;  // direction, unit
};

bool clockwise(const Face& in, const Face& out) { return slope_compare(in.dev_vector, out.dev_vector) < 0; }

// How many corners cairo gives its round pen: one means the pen is a point
// and the stroke draws nothing.
int pen_corners(double radius, double tolerance, const stage::Matrix& m) {
    // The longest axis of the ellipse a circle of `radius` maps to.
    double i = m.a * m.a + m.b * m.b, j = m.c * m.c + m.d * m.d;
    double f = 0.5 * (i + j), g = 0.5 * (i - j), h = m.a * m.c + m.b * m.d;
    double major = radius * std::sqrt(f + std::hypot(g, h));
    if (tolerance >= 4 * major) return 1;
    if (tolerance >= major) return 4;
    int n = int(std::ceil(2 * kPi / std::acos(1 - tolerance / major)));
    if (n % 2) ++n;
    return n < 4 ? 4 : n;
}

// A cubic's four points.
struct Knots {
    Fx a, b, c, d;
};

struct Scratch {
    std::vector<FxCmd> cmds;
    std::vector<Fx> cw, ccw, pen;
    std::vector<Knots> todo;
};

class Stroker {
public:
    Stroker(double width, const stage::Matrix& m, double tolerance, Scratch& s, Outline& out)
        : m_(m),
          tolerance_(tolerance),
          half_(width / 2),
          cw_(s.cw),
          ccw_(s.ccw),
          pen_(s.pen),
          todo_(s.todo),
          out_(out) {
        cw_.clear(), ccw_.clear(), pen_.clear();
        identity_ = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0;
        if (!invert(m, inverse_)) ok_ = false;
        det_positive_ = m.a * m.d - m.b * m.c >= 0;
        conformal_ = !identity_ && m.a == m.d && m.c == -m.b;
        scaled_half_ = half_ * std::sqrt(m.a * m.a + m.b * m.b);
        // Where a flattened curve turns by more than this (a cosine, from
        // the half width in user space, as cairo has it) it is rounded off.
        cusp_ = 1 - tolerance / half_;
        cusp_ = cusp_ * cusp_ * 2 - 1;
        int corners = pen_corners(half_, tolerance, m);
        // A pen that shrinks to a point draws nothing, straight or curved.
        if (corners <= 1) ok_ = false;
        corners_ = corners;
    }
    bool ok() const { return ok_; }

    // False when the outline would hold more than the drawing budget's
    // points (told command by command: one makes a bounded number).
    bool run(const std::vector<FxCmd>& cmds) {
        for (const auto& c : cmds) {
            if (full()) return false;
            switch (c.op) {
                case Op::Move: move_to(c.p[0]); break;
                case Op::Line: line_to(c.p[0]); break;
                case Op::Curve: curve_to(c.p[0], c.p[1], c.p[2]); break;
                case Op::Close: close(); break;
            }
        }
        caps();
        return !full();
    }

private:
    bool full() const { return out_.points.size() + cw_.size() + ccw_.size() > kMostOutlinePoints; }

    Face face(Fx point, Fx slope) const {
        Face f;
        f.point = point;
        f.dev_vector = slope;
        double sx = from_fx(slope.x), sy = from_fx(slope.y);
        normalize(sx, sy);
        f.sx = sx, f.sy = sy;
        double fx, fy;
        if (conformal_) {
            // A turn and an even scale keep right angles: square to the
            // path on the device is square to it in user space.
            fx = -sy * scaled_half_, fy = sx * scaled_half_;
        } else if (!identity_) {
            // Square to the path in user space, where the pen is round.
            distance(inverse_, sx, sy);
            normalize(sx, sy);
            if (det_positive_) fx = -sy * half_, fy = sx * half_;
            else fx = sy * half_, fy = -sx * half_;
            distance(m_, fx, fy);
        } else {
            fx = -sy * half_, fy = sx * half_;
        }
        Fx off{to_fx(fx), to_fx(fy)};
        f.ccw = point + off;
        f.cw = point - off;
        return f;
    }

    void outer_join(const Face& in, const Face& out, bool cw) {
        if (in.cw == out.cw && in.ccw == out.ccw) return;
        std::vector<Fx>& outer = cw ? cw_ : ccw_;
        Fx from = cw ? in.cw : in.ccw, to = cw ? out.cw : out.ccw;
        Fx p;
        if (miter(in, out, from, to, p)) {
            outer.back() = p;
            return;
        }
        outer.push_back(to);
    }

    void outer_close(const Face& in, const Face& out) {
        if (in.cw == out.cw && in.ccw == out.ccw) return;
        bool cw = clockwise(in, out);
        std::vector<Fx>& outer = cw ? cw_ : ccw_;
        Fx from = cw ? in.cw : in.ccw, to = cw ? out.cw : out.ccw;
        Fx p;
        if (miter(in, out, from, to, p)) {
            outer.back() = p;
            outer.front() = p;
            return;
        }
        outer.push_back(to);
    }

    // Where the outer edges meet, unless the corner is too sharp for the
    // miter limit or the meeting point falls outside the two faces.
    bool miter(const Face& in, const Face& out, Fx from, Fx to, Fx& p) const {
        double dot = in.sx * out.sx + in.sy * out.sy;
        if (!(2 <= kMiterLimit * kMiterLimit * (1 + dot))) return false;
        double x1 = from_fx(from.x), y1 = from_fx(from.y), dx1 = in.sx, dy1 = in.sy;
        double x2 = from_fx(to.x), y2 = from_fx(to.y), dx2 = out.sx, dy2 = out.sy;
        double my = ((x2 - x1) * dy1 * dy2 - y2 * dx2 * dy1 + y1 * dx1 * dy2) / (dx1 * dy2 - dx2 * dy1);
        double mx = std::abs(dy1) >= std::abs(dy2) ? (my - y1) * dx1 / dy1 + x1 : (my - y2) * dx2 / dy2 + x2;
        double ix = from_fx(in.point.x), iy = from_fx(in.point.y);
        double mdx = mx - ix, mdy = my - iy;
        if (cross_sign(x1 - ix, y1 - iy, mdx, mdy) == cross_sign(x2 - ix, y2 - iy, mdx, mdy)) return false;
        p = {to_fx(mx), to_fx(my)};
        return true;
    }

    void inner_join(const Face& in, const Face& out, bool cw) {
        std::vector<Fx>& inner = cw ? ccw_ : cw_;
        inner.push_back(in.point);
        inner.push_back(cw ? out.ccw : out.cw);
    }

    void inner_close(const Face& in, const Face& out) {
        bool cw = clockwise(in, out);
        std::vector<Fx>& inner = cw ? ccw_ : cw_;
        inner.push_back(in.point);
        inner.push_back(cw ? out.ccw : out.cw);
        inner.front() = inner.back();
    }

    void start_faces(const Face& f) {
        if (!has_first_) {
            first_ = f;
            has_first_ = true;
        }
        has_current_ = true;
        cw_.push_back(f.cw);
        ccw_.push_back(f.ccw);
    }

    void move_to(Fx p) {
        caps();
        has_first_ = has_current_ = false;
        first_point_ = p;
        current_.point = p;
    }

    void line_to(Fx p) {
        Fx from = current_.point;
        if (from == p) return;
        Fx slope = p - from;
        Face start = face(from, slope);
        if (has_current_) {
            int turn = slope_compare(current_.dev_vector, start.dev_vector);
            if (turn) {
                outer_join(current_, start, turn < 0);
                inner_join(current_, start, turn < 0);
            }
        } else {
            start_faces(start);
        }
        current_ = start;
        current_.point = p;
        current_.cw = current_.cw + slope;
        current_.ccw = current_.ccw + slope;
        cw_.push_back(current_.cw);
        ccw_.push_back(current_.ccw);
    }

    void curve_to(Fx b, Fx c, Fx d) {
        Fx a = current_.point;
        if (a == b && c == d) return line_to(d);
        Fx initial = a != b ? b - a : a != c ? c - a : a != d ? d - a : Fx{};
        if (initial == Fx{}) return line_to(d);
        Fx final = c != d ? d - c : b != d ? d - b : Fx{};
        if (final == Fx{}) return line_to(d);
        Face f = face(a, initial);
        if (has_current_) {
            bool cw = clockwise(current_, f);
            outer_join(current_, f, cw);
            inner_join(current_, f, cw);
        } else {
            start_faces(f);
        }
        current_ = f;
        last_ = a;
        decompose({a, b, c, d}, tolerance_ * tolerance_);
        spline_to(d, final);
    }

    static Fx half(Fx p, Fx q) {
        return {wrap(p.x + ((std::int64_t(q.x) - p.x) >> 1)), wrap(p.y + ((std::int64_t(q.y) - p.y) >> 1))};
    }

    // How far the control points stray from the chord, squared.
    static double error2(const Knots& k) {
        Fx b = k.b - k.a, c = k.c - k.a;
        double bx = from_fx(b.x), by = from_fx(b.y), cx = from_fx(c.x), cy = from_fx(c.y);
        if (k.a != k.d) {
            Fx d = k.d - k.a;
            double dx = from_fx(d.x), dy = from_fx(d.y), v = dx * dx + dy * dy;
            auto off = [&](double& px, double& py) {
                double u = px * dx + py * dy;
                if (u <= 0) return;
                if (u >= v) {
                    px -= dx, py -= dy;
                } else {
                    px -= u / v * dx, py -= u / v * dy;
                }
            };
            off(bx, by);
            off(cx, cy);
        }
        return std::max(bx * bx + by * by, cx * cx + cy * cy);
    }

    // Halves the curve until each piece is flat enough; each piece's start
    // goes to the outline with the piece's tangent there, first to last.
    void decompose(Knots k, double tol2) {
        // Pieces still to do, the next on top; halving on the grid ends
        // in pieces of one point well before the stack fills.
        constexpr int kDeepest = 64;
        if (todo_.size() < std::size_t(kDeepest)) todo_.resize(kDeepest);
        Knots* todo = todo_.data();
        int n = 0;
        for (;;) {
            if (error2(k) < tol2 || n == kDeepest) {
                if (k.a != last_) {
                    last_ = k.a;
                    spline_to(k.a, k.b - k.a);
                }
                if (n == 0) return;
                k = todo[--n];
                continue;
            }
            Fx ab = half(k.a, k.b), bc = half(k.b, k.c), cd = half(k.c, k.d);
            Fx abbc = half(ab, bc), bccd = half(bc, cd), mid = half(abbc, bccd);
            todo[n++] = {mid, bccd, cd, k.d};
            k = {k.a, ab, abbc, mid};
        }
    }

    // Rounds off the outer side where a flattened curve turns sharply: the
    // pen's corners whose edges lie between the directions `in` and `out`,
    // around `mid`.
    void fan(Fx in, Fx out, Fx mid, bool cw) {
        if (pen_.empty()) {
            // The pen's corners: a circle in user space, turned the same
            // way round in device space whether or not the matrix mirrors.
            for (int k = 0; k < corners_; ++k) {
                double t = 2 * kPi * k / double(corners_);
                if (!det_positive_) t = -t;
                double dx = half_ * std::cos(t), dy = half_ * std::sin(t);
                distance(m_, dx, dy);
                pen_.push_back({to_fx(dx), to_fx(dy)});
            }
        }
        const std::vector<Fx>& v = pen_;
        int n = int(v.size());
        if (n < 2) return;
        auto edge_in = [&](int k) { return v[k] - v[(k + n - 1) % n]; };
        auto edge_out = [&](int k) { return v[(k + 1) % n] - v[k]; };
        // The first corner at or past `in`, then the first past `out`, each
        // found by halving around the pen.
        auto first = [&](auto&& before) {
            int lo = 0, hi = n, i = n >> 1;
            do {
                if (before(i)) lo = i;
                else hi = i;
                i = (lo + hi) >> 1;
            } while (hi - lo > 1);
            if (before(i) && ++i == n) i = 0;
            return i;
        };
        auto last = [&](int i, auto&& after) {
            int lo = i, hi = i + n;
            i = (lo + hi) >> 1;
            do {
                if (after(i % n)) hi = i;
                else lo = i;
                i = (lo + hi) >> 1;
            } while (hi - lo > 1);
            return i % n;
        };
        std::vector<Fx>& outer = cw ? cw_ : ccw_;
        if (cw) {
            int start = first([&](int k) { return slope_compare(edge_in(k), in) < 0; }), stop = start;
            if (slope_compare(out, edge_out(start)) >= 0)
                stop = last(start, [&](int k) { return slope_compare(edge_in(k), out) > 0; });
            for (; start != stop; start = (start + 1) % n) outer.push_back(mid + v[start]);
        } else {
            int start = first([&](int k) { return slope_compare(in, edge_out(k)) < 0; }), stop = start;
            if (slope_compare(edge_in(start), out) <= 0)
                stop = last(start, [&](int k) { return slope_compare(out, edge_out(k)) > 0; });
            for (; start != stop; start = (start + n - 1) % n) outer.push_back(mid + v[start]);
        }
    }

    void spline_to(Fx p, Fx tangent) {
        if (tangent == Fx{}) {
            // A cusp: the pen's half-turn around the point.
            Face back = current_;
            back.dev_vector = {-back.dev_vector.x, -back.dev_vector.y};
            std::swap(back.cw, back.ccw);
            bool cw = clockwise(current_, back);
            fan(current_.dev_vector, back.dev_vector, current_.point, cw);
            current_ = back;
            return;
        }
        Face f = face(p, tangent);
        if (f.sx * current_.sx + f.sy * current_.sy < cusp_) {
            bool cw = clockwise(current_, f);
            Fx step = f.point - current_.point;
            current_.cw = current_.cw + step;
            current_.ccw = current_.ccw + step;
            cw_.push_back(current_.cw);
            ccw_.push_back(current_.ccw);
            fan(current_.dev_vector, f.dev_vector, current_.point, cw);
        }
        cw_.push_back(f.cw);
        ccw_.push_back(f.ccw);
        current_ = f;
    }

    void close() {
        line_to(first_point_);
        if (has_first_ && has_current_) {
            outer_close(current_, first_);
            inner_close(current_, first_);
            emit(cw_, false);
            emit(ccw_, true);
            cw_.clear(), ccw_.clear();
        } else {
            caps();
        }
        has_first_ = has_current_ = false;
    }

    // Ends an open subpath with butt caps: one contour, along the right
    // side, across the end, back along the left side and across the start.
    void caps() {
        if (has_current_ && cw_.size() + ccw_.size() > 0) {
            std::uint32_t begin = std::uint32_t(out_.points.size());
            for (const Fx& p : cw_) out_.points.push_back({from_fx(p.x), from_fx(p.y)});
            for (auto it = ccw_.rbegin(); it != ccw_.rend(); ++it)
                out_.points.push_back({from_fx(it->x), from_fx(it->y)});
            if (out_.points.size() - begin > 2) {
                out_.ends.push_back(std::uint32_t(out_.points.size()));
            } else {
                out_.points.resize(begin);
            }
        }
        cw_.clear(), ccw_.clear();
        has_first_ = has_current_ = false;
    }

    void emit(const std::vector<Fx>& side, bool reversed) {
        if (side.size() < 3) return;
        if (reversed)
            for (auto it = side.rbegin(); it != side.rend(); ++it)
                out_.points.push_back({from_fx(it->x), from_fx(it->y)});
        else
            for (const Fx& p : side) out_.points.push_back({from_fx(p.x), from_fx(p.y)});
        out_.ends.push_back(std::uint32_t(out_.points.size()));
    }

    stage::Matrix m_, inverse_;
    double tolerance_, half_, cusp_ = -1;
    double scaled_half_ = 0;
    bool identity_ = false, conformal_ = false, det_positive_ = true, ok_ = true;
    int corners_ = 4;
    std::vector<Fx>& cw_;
    std::vector<Fx>& ccw_;
    std::vector<Fx>& pen_;  // made when first needed
    std::vector<Knots>& todo_;
    Outline& out_;
    bool has_first_ = false, has_current_ = false;
    Face first_, current_;
    Fx first_point_, last_;
};

Fx to_device(const stage::Matrix& m, stage::Point p) {
    stage::Point d = m.apply(p);
    return {to_fx(d.x), to_fx(d.y)};
}

// The cosine of the turns past which a stroke's sides overlap more than a
// sliver: 120 degrees.
constexpr double kSharp = -0.5;

}  // namespace

double stroke_half_width(double width, const stage::Matrix& m) {
    return width / 2 * std::sqrt(std::max(m.a * m.a + m.b * m.b, m.c * m.c + m.d * m.d));
}

void stroke_overlaps(const stage::Path& path, const stage::Matrix& m, double half, std::vector<double>& rows) {
    rows.clear();
    auto device = [&](stage::Point d) { return stage::Point{m.a * d.x + m.c * d.y, m.b * d.x + m.d * d.y}; };
    auto unit = [](stage::Point d) {
        double l = std::sqrt(d.x * d.x + d.y * d.y);
        return l > 0 && std::isfinite(l) ? stage::Point{d.x / l, d.y / l} : stage::Point{0, 0};
    };
    stage::Point start{}, at{}, first{}, last{};  // last: the direction the path arrived in
    bool have_first = false, have_last = false;
    auto join = [&](stage::Point where, stage::Point in, stage::Point out) {
        double c = in.x * out.x + in.y * out.y;
        if (!(c < kSharp)) return;
        double ratio = std::min(kMiterLimit, 1 / std::sqrt(std::max(1e-4, (1 + c) / 2)));
        double y = m.b * where.x + m.d * where.y + m.ty, reach = (ratio + 1) * half + 1;
        rows.push_back(y - reach);
        rows.push_back(y + reach);
    };
    auto segment = [&](stage::Point in, stage::Point out) {
        in = unit(device(in)), out = unit(device(out));
        if (in.x == 0 && in.y == 0) return;
        if (have_last) join(at, last, in);
        if (!have_first) first = in, have_first = true;
        last = out, have_last = true;
    };
    auto sub = [](stage::Point a, stage::Point b) { return stage::Point{b.x - a.x, b.y - a.y}; };
    for (const auto& c : path.cmds) {
        switch (c.op) {
            case stage::PathOp::Move: start = at = c.p[0], have_first = have_last = false; break;
            case stage::PathOp::Line:
                segment(sub(at, c.p[0]), sub(at, c.p[0]));
                at = c.p[0];
                break;
            case stage::PathOp::Cubic: {
                stage::Point in = sub(at, c.p[0]), out = sub(c.p[1], c.p[2]);
                if (in.x == 0 && in.y == 0) in = sub(at, c.p[1]);
                if (out.x == 0 && out.y == 0) out = sub(c.p[0], c.p[2]);
                segment(in, out);
                at = c.p[2];
                break;
            }
            case stage::PathOp::Close:
                segment(sub(at, start), sub(at, start));
                at = start;
                if (have_first && have_last) join(start, last, first);
                have_first = have_last = false;
                break;
        }
    }
}

bool stroke_outline(const stage::Path& path, double width, const stage::Matrix& m, double tolerance, Outline& out) {
    out.clear();
    if (!(width > 0) || !(tolerance > 0)) return true;
    thread_local Scratch scratch;
    FixedPath fixed(scratch.cmds);
    for (const auto& c : path.cmds) {
        switch (c.op) {
            case stage::PathOp::Move: fixed.move_to(to_device(m, c.p[0])); break;
            case stage::PathOp::Line: fixed.line_to(to_device(m, c.p[0])); break;
            case stage::PathOp::Cubic:
                fixed.curve_to(to_device(m, c.p[0]), to_device(m, c.p[1]), to_device(m, c.p[2]));
                break;
            case stage::PathOp::Close: fixed.close(); break;
        }
    }
    bool within = true;
    {
        Stroker s(width, m, tolerance, scratch, out);
        if (s.ok()) within = s.run(scratch.cmds);
    }
    // What a very large stroke made is not kept for the next.
    if (scratch.cmds.capacity() + scratch.cw.capacity() + scratch.ccw.capacity() > kKeptScratch) scratch = Scratch{};
    if (!within) out.clear();
    return within;
}

}  // namespace raster
