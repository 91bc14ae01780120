// A path's box must be the box of every point its flattened lines pass
// through, to the bit, whatever the bounds skip on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/path.hpp"

namespace {

// Every end of every flattened line (12 per cubic), weighed as the
// flattener weighs them.
stage::Rect every_point_box(const stage::Path& path) {
    // Both ends of each line are gathered first and the box is taken over them at the end, with
    // nothing skipped, as a plain measure for path_bounds.
    std::vector<stage::Point> pts;
    stage::Point cur, start;
    auto line = [&](stage::Point a, stage::Point b) { pts.push_back(a), pts.push_back(b); };
    for (auto& c : path.cmds) {
        switch (c.op) {
            case stage::PathOp::Move:
                // An open subpath is closed by a line back to its start when the next one begins,
                // and again after the last command.
                if (cur.x != start.x || cur.y != start.y) line(cur, start);
                cur = start = c.p[0];
                break;
            case stage::PathOp::Line:
                line(cur, c.p[0]);
                cur = c.p[0];
                break;
            case stage::PathOp::Cubic: {
                // The running end moves along in a, while cur stays at the curve's start, which
                // the weights need for all 12 steps.
                stage::Point a = cur;
                for (int i = 1; i <= 12; ++i) {
                    double t = double(i) / 12, u = 1 - t;
                    // Keep the order of these products: another order can round differently and
                    // break the match to the bit. At step 6 the weights are 0.125, 0.375, 0.375
                    // and 0.125.
                    double k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
                    stage::Point b{k0 * cur.x + k1 * c.p[0].x + k2 * c.p[1].x + k3 * c.p[2].x,
                                   k0 * cur.y + k1 * c.p[0].y + k2 * c.p[1].y + k3 * c.p[2].y};
                    line(a, b);
                    a = b;
                }
                // The given end point is taken, not the computed one, so a NaN in a control point
                // does not reach the lines that follow.
                cur = c.p[2];
                break;
            }
            case stage::PathOp::Close:
                line(cur, start);
                cur = start;
                break;
        }
    }
    if (cur.x != start.x || cur.y != start.y) line(cur, start);
    if (pts.empty()) return {};
    double l = pts[0].x, r = l, t = pts[0].y, b = t;
    // With a NaN coordinate the comparisons are false and the value so far stays, so such a point
    // widens nothing unless it is the first.
    for (auto& p : pts) l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
    return {l, t, r - l, b - t};
}

// Stricter than ==: 0.0 and -0.0 differ here, while two NaNs of the same bits match.
bool same_bits(const stage::Rect& a, const stage::Rect& b) {
    double x[4] = {a.x, a.y, a.w, a.h}, y[4] = {b.x, b.y, b.w, b.h};
    return std::memcmp(x, y, sizeof x) == 0;
}

// Returns an empty path after a failed parse, so the test is marked failed but goes on.
stage::Path parsed(const std::string& d) {
    auto p = stage::parse_path(d);
    EXPECT_TRUE(p.ok()) << d << ": " << p.error();
    return p.ok() ? p.value() : stage::Path{};
}

// Checks both a fresh path_bounds and the bounds stored at load.
TEST(PathBounds, EveryPathOfThePackToTheBit) {
    auto res = stage::load_pack(AVATAR_PACK_DIR, shell::reached());
    ASSERT_TRUE(res.ok()) << res.message();
    int paths = 0;
    for (auto& [name, s] : res.pack->symbols)
        for (auto& f : s.frames)
            for (auto& it : f.items)
                if (it.kind == stage::ItemKind::Path) {
                    ++paths;
                    ASSERT_TRUE(same_bits(stage::path_bounds(it.path), every_point_box(it.path))) << name;
                    ASSERT_TRUE(same_bits(it.bounds, every_point_box(it.path))) << name;
                }
    EXPECT_GT(paths, 1000);
}

TEST(PathBounds, CurvesInsideAtAndPastTheBoxSoFar) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    stage::Path with_nan = parsed("M0 0 L100 0 L100 100 C10 10 20 20 30 30");
    // Makes the x of all 12 computed points NaN while their y stays a number.
    with_nan.cmds.back().p[1].x = nan;
    // Near 1e15 neighbouring doubles are 0.125 apart, so rounding is coarse as the curve comes
    // back to 3,3.
    stage::Path huge = parsed("M0 0 L1e15 0 L1e15 1e15 C1 1 2 2 3 3");
    const std::vector<stage::Path> cases = {
        parsed("M0 0 L100 0 L100 100 L0 100 Z M10 10 C20 20 30 30 40 40"),      // well inside
        parsed("M0 0 L100 0 L100 100 L0 100 Z M0 0 C0 50 100 50 100 100"),      // touches the edges
        parsed("M0 0 L100 0 L100 100 L0 100 Z M50 50 C150 50 150 60 60 60"),    // ends inside, bulges past
        parsed("M0 0 L100 0 L100 100 C99.9999999999 50 0.0000000001 50 50 0"),  // within a hair
        parsed("M0.1 0.2 C0.3 0.7 0.3333333 0.9 0.4 0.1"),                      // the first curve
        parsed("M5 5 C5 5 5 5 5 5 C5 5 5 5 5 5"),                               // no area
        with_nan,
        huge,
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(same_bits(stage::path_bounds(cases[i]), every_point_box(cases[i]))) << "case " << i;
}

}  // namespace
