/*
 * Turns a path of moves, lines, cubics and closes into polylines in device space, appended to an
 * Outline whose `ends` holds the index just past each contour's last point. Points are mapped by
 * the matrix before any curve is split, so the tolerance is measured in device units. Cubics are
 * halved recursively until flat, and contours left with fewer than two points are taken out again
 * as they end.
 */
#include "render/flatten.hpp"

namespace render {

namespace {

using stage::Point;

Point map(const cairo_matrix_t& m, Point p) {
    return {m.xx * p.x + m.xy * p.y + m.x0, m.yx * p.x + m.yy * p.y + m.y0};
}

// The squared distance of the inner control points from the chord a-d,
// measured to its nearest point on the segment.
double error_squared(Point a, Point b, Point c, Point d) {
    double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    // With a and d equal there is no chord to project on, and b and c keep their plain distance
    // from a.
    if (a.x != d.x || a.y != d.y) {
        double dx = d.x - a.x, dy = d.y - a.y, v = dx * dx + dy * dy;
        auto towards = [&](double& px, double& py) {
            // For a (0,0) and d (10,0), b (4,3) has u 40 of v 100 and leaves (0,3), squared 9; b
            // (12,3) has u 120, past the end, and is measured from d as (2,3), squared 13.
            double u = px * dx + py * dy;
            if (u <= 0) return;
            if (u >= v) {
                px -= dx, py -= dy;
            } else {
                px -= u / v * dx, py -= u / v * dy;
            }
        };
        towards(bx, by);
        towards(cx, cy);
    }
    double be = bx * bx + by * by, ce = cx * cx + cy * cy;
    return be > ce ? be : ce;
}

Point mid(Point p, Point q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }

// Halves until flat enough; bounded depth, so a curve with a far control
// point costs at most 2^kDeepest lines.
constexpr int kDeepest = 16;

void cubic(Point a, Point b, Point c, Point d, double tol2, int depth, std::vector<Point>& out) {
    // Negated so that a NaN error counts as flat and ends the halving. Only d is added: a is
    // already the last point in `out`.
    if (depth >= kDeepest || !(error_squared(a, b, c, d) >= tol2)) {
        out.push_back(d);
        return;
    }
    Point ab = mid(a, b), bc = mid(b, c), cd = mid(c, d);
    Point abc = mid(ab, bc), bcd = mid(bc, cd), m = mid(abc, bcd);
    cubic(a, ab, abc, m, tol2, depth + 1, out);
    cubic(m, bcd, cd, d, tol2, depth + 1, out);
}

}  // namespace

void flatten(const stage::Path& path, const cairo_matrix_t& m, double tolerance, Outline& out) {
    // `out` may hold contours from earlier calls; nothing before `start` is touched.
    std::size_t start = out.points.size();
    bool open = false;  // a contour has its first point
    Point first{}, last{};
    auto end_contour = [&] {
        // A lone move, or the point a close leaves waiting, is dropped here.
        if (open && out.points.size() - start >= 2)
            out.ends.push_back(std::uint32_t(out.points.size()));
        else
            out.points.resize(start);
        start = out.points.size();
        open = false;
    };
    auto begin = [&](Point p) {
        end_contour();
        out.points.push_back(p);
        first = last = p;
        open = true;
    };
    const double tol2 = tolerance * tolerance;
    for (const auto& c : path.cmds) {
        switch (c.op) {
            case stage::PathOp::Move: begin(map(m, c.p[0])); break;
            case stage::PathOp::Line: {
                Point p = map(m, c.p[0]);
                if (!open) {
                    begin(p);
                    break;
                }
                out.points.push_back(p);
                last = p;
                break;
            }
            case stage::PathOp::Cubic: {
                Point b = map(m, c.p[0]), cc = map(m, c.p[1]), d = map(m, c.p[2]);
                // Without a current point the curve starts at its own first control point, which
                // also sets `last` for the call below.
                if (!open) begin(b);
                cubic(last, b, cc, d, tol2, 0, out.points);
                last = d;
                break;
            }
            case stage::PathOp::Close:
                // The next drawing command starts where this contour did.
                if (open) {
                    Point at = first;
                    // The start is not repeated at the contour's end: a move, two lines and a
                    // close give three points.
                    end_contour();
                    out.points.push_back(at);
                    first = last = at;
                    open = true;
                }
                break;
        }
    }
    end_contour();
}

}  // namespace render
