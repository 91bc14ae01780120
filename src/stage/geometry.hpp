// Plain 2D geometry for the display tree: points, rectangles, affine maps.
#pragma once

#include <algorithm>
#include <cmath>

namespace stage {

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    // Phrased as a negation so that a negative or NaN size counts as empty too, not just zero.
    bool empty() const { return !(w > 0 && h > 0); }
    // Half-open: the left and top edges are inside, the right and bottom ones are not, so a point
    // on the edge two adjoining boxes share belongs to just one of them.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Point centre() const { return {x + w / 2, y + h / 2}; }
    Rect united(const Rect& o) const {
        // An empty side adds nothing, not even its position, so a default Rect can start a running
        // union without pulling in the origin.
        if (empty()) return o;
        if (o.empty()) return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(x + w, o.x + o.w), b = std::max(y + h, o.y + o.h);
        return {l, t, r - l, b - t};
    }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // Placement order: scale, then rotate (degrees, clockwise on screen), then move.
    static Matrix place(double x, double y, double sx, double sy, double deg) {
        double r = deg * 3.14159265358979323846 / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        // With sx = 2 and deg = 90, (1, 0) goes to (x, y + 2): right turns to down, as y grows
        // downwards.
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `inner`: (this * inner)(p) = this(inner(p))
    Matrix operator*(const Matrix& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    bool invertible() const { return std::abs(a * d - b * c) > 1e-12; }
    Matrix inverted() const {
        double det = a * d - b * c;
        // A matrix that flattens the plane has no inverse; the zeros returned send every point to
        // the origin, so test invertible() first where that matters.
        if (std::abs(det) < 1e-12) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The move is undone in scaled units: scale 2 with tx = 10 gives ia = 0.5 and tx = -5,
        // taking 10 back to 0.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Rect map(const Rect& r) const {
        // An empty box loses its position here as well as its size.
        if (r.empty()) return {};
        Point p[4] = {apply({r.x, r.y}), apply({r.x + r.w, r.y}), apply({r.x, r.y + r.h}),
                      apply({r.x + r.w, r.y + r.h})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        // A turn or mirror can make any corner the outermost, so all four are compared; the result
        // is the upright box around them, larger than the shape itself when turned (a 10 by 10
        // square at 45 degrees gives about 14.1 by 14.1).
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
};

// The larger of a transform's two axis scales.
inline double axis_scale(const Matrix& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

}  // namespace stage
