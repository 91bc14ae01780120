/*
 * Turns a path of moves, lines and cubics into polygons in device pixels, or counts the segments
 * that would take. Points go through the matrix first, so the tolerance is measured in device
 * pixels. Both passes size a curve with the same step count, which keeps the estimate in line with
 * the polygons. Contours are appended to the outline, after whatever it holds already.
 */
#include "raster/flatten.hpp"

#include <algorithm>
#include <cmath>

namespace raster {

namespace {

using stage::Point;

// Cut into n equal steps in t, n from the curve's largest second
// difference: no step's chord then strays from the curve by more than the
// tolerance (Wang's bound). Cut by control points, a curve strays by at
// most three quarters of the tolerance: the same here. Points by forward
// differences.
int steps(Point a, Point b, Point c, Point d, double tolerance) {
    // The larger x and larger y may come from different ends of the curve, so l can only overstate
    // the bend, never understate it.
    double ddx = std::max(std::abs(a.x - 2 * b.x + c.x), std::abs(b.x - 2 * c.x + d.x));
    double ddy = std::max(std::abs(a.y - 2 * b.y + c.y), std::abs(b.y - 2 * c.y + d.y));
    double l = std::sqrt(ddx * ddx + ddy * ddy);
    double want = std::ceil(std::sqrt(l / tolerance));
    // Compared as doubles before the cast, so a huge or infinite count becomes the cap and NaN
    // becomes 1. With l = 100 and a tolerance of 0.25, want is sqrt(400) = 20 steps; a straight,
    // evenly spaced curve gives l = 0 and one step.
    return want >= kMostCurveSteps ? kMostCurveSteps : want >= 1 ? int(want) : 1;
}

// Does not emit a: the caller must already have it as the contour's latest point.
void cubic(Point a, Point b, Point c, Point d, double tolerance, std::vector<Point>& out) {
    const int n = steps(a, b, c, d, tolerance);
    if (n == 1) {
        out.push_back(d);
        return;
    }
    const double h = 1.0 / n, h2 = h * h, h3 = h2 * h;
    // The polynomial's coefficients: p(t) = a + t*c1 + t^2*c2 + t^3*c3.
    const double c1x = 3 * (b.x - a.x), c1y = 3 * (b.y - a.y);
    const double c2x = 3 * (a.x - 2 * b.x + c.x), c2y = 3 * (a.y - 2 * b.y + c.y);
    const double c3x = d.x - a.x + 3 * (b.x - c.x), c3y = d.y - a.y + 3 * (b.y - c.y);
    double x = a.x, y = a.y;
    double d1x = c1x * h + c2x * h2 + c3x * h3, d1y = c1y * h + c2y * h2 + c3y * h3;
    double d2x = 2 * c2x * h2 + 6 * c3x * h3, d2y = 2 * c2y * h2 + 6 * c3y * h3;
    const double d3x = 6 * c3x * h3, d3y = 6 * c3y * h3;
    for (int i = 1; i < n; ++i) {
        // Position, first difference, then second: each must take the old value of the next, or
        // the points leave the curve.
        x += d1x, y += d1y;
        d1x += d2x, d1y += d2y;
        d2x += d3x, d2y += d3y;
        out.push_back({x, y});
    }
    // The end is pushed as given, not summed, so rounding in the differences cannot shift where
    // the next segment starts.
    out.push_back(d);
}

}  // namespace

std::size_t flattened_segments(const stage::Path& path, const stage::Matrix& m, double tolerance) {
    std::size_t n = 0;
    Point at{}, start{};
    for (const auto& c : path.cmds) {
        switch (c.op) {
            case stage::PathOp::Move: at = start = m.apply(c.p[0]); break;
            case stage::PathOp::Line:
                at = m.apply(c.p[0]);
                ++n;
                break;
            case stage::PathOp::Cubic: {
                Point b = m.apply(c.p[0]), cc = m.apply(c.p[1]), d = m.apply(c.p[2]);
                n += std::size_t(steps(at, b, cc, d, tolerance));
                at = d;
                break;
            }
            case stage::PathOp::Close:
                at = start;
                ++n;
                break;
        }
    }
    return n;
}

void flatten(const stage::Path& path, const stage::Matrix& m, double tolerance, Outline& out) {
    std::size_t start = out.points.size();
    bool open = false;  // a contour has its first point
    Point first{}, last{};
    auto end_contour = [&] {
        // A contour too short to keep is cut back to where it began, so no stray points slip into
        // the next one.
        if (open && out.points.size() - start >= 2) out.ends.push_back(std::uint32_t(out.points.size()));
        else out.points.resize(start);
        start = out.points.size();
        open = false;
    };
    auto begin = [&](Point p) {
        end_contour();
        out.points.push_back(p);
        first = last = p;
        open = true;
    };
    for (const auto& c : path.cmds) {
        switch (c.op) {
            case stage::PathOp::Move: begin(m.apply(c.p[0])); break;
            case stage::PathOp::Line: {
                Point p = m.apply(c.p[0]);
                if (!open) {
                    begin(p);
                    break;
                }
                out.points.push_back(p);
                last = p;
                break;
            }
            case stage::PathOp::Cubic: {
                Point b = m.apply(c.p[0]), cc = m.apply(c.p[1]), d = m.apply(c.p[2]);
                // With no current point, the curve starts at its own first control point.
                if (!open) begin(b);
                cubic(last, b, cc, d, tolerance, out.points);
                last = d;
                break;
            }
            case stage::PathOp::Close:
                // The next drawing command starts where this contour did.
                if (open) {
                    Point at = first;
                    end_contour();
                    // Seeds a new contour at the old start. If nothing is drawn from it, this lone
                    // point is dropped by the next end_contour().
                    out.points.push_back(at);
                    first = last = at;
                    open = true;
                }
                break;
        }
    }
    end_contour();
}

}  // namespace raster
