/*
 * Turns SVG path text into absolute commands and answers geometric questions about them.
 * parse_path drives a Reader through the text and keeps the current point, the subpath's start and
 * the last control point from one command to the next. path_bounds and path_contains both work on
 * the same broken line: cubics are cut into chords with one shared table of weights, and a subpath
 * left open is closed back to its start. Any change to how flatten walks the commands must
 * therefore be made in path_bounds too.
 */
#include "stage/path.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "stage/json.hpp"

namespace stage {

namespace {

// A cursor over text it does not own, so the text must outlive it. The position moves only
// forward, and the tests skip separators before they look.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}
    // The C locale's spaces, tested inline: in wasm isspace() is a call per byte.
    static bool separator(char c) { return c == ' ' || c == ',' || (c >= '\t' && c <= '\r'); }
    void skip() {
        while (i_ < s_.size() && separator(s_[i_])) ++i_;
    }
    bool done() {
        skip();
        return i_ >= s_.size();
    }
    bool at_command() {
        skip();
        return i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]));
    }
    // Looks at one character only. A lone "-" or "." passes, so the caller goes on to number(),
    // which refuses it, and the text is reported as an error instead of quietly ending the run of
    // numbers.
    bool at_number() {
        skip();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    // Checks no bounds and skips nothing: call it only straight after at_command() returned true.
    char command() { return s_[i_++]; }
    // Takes the longest number from here and stops where it can no longer go on, so no separator
    // is needed: "10-5" gives 10 and -5, "1.5.5" gives 1.5 and .5. On failure the cursor stays on
    // the offending character, which is where pos() then points.
    bool number(double& out) {
        skip();
        std::size_t j = i_;
        if (j < s_.size() && (s_[j] == '-' || s_[j] == '+')) ++j;
        bool dot = false, digits = false;
        while (j < s_.size()) {
            char c = s_[j];
            if (std::isdigit(static_cast<unsigned char>(c))) {
                digits = true;
                ++j;
            } else if (c == '.' && !dot) {
                dot = true;
                ++j;
            } else {
                break;
            }
        }
        // The exponent counts only when a digit follows it. In "2e-3" all four characters are
        // taken; in "2e" the number is 2 and the "e" is left for the caller.
        if (digits && j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
            std::size_t k = j + 1;
            if (k < s_.size() && (s_[k] == '-' || s_[k] == '+')) ++k;
            if (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) {
                while (k < s_.size() && std::isdigit(static_cast<unsigned char>(s_[k]))) ++k;
                j = k;
            }
        }
        if (!digits) return false;
        out = json::to_double(s_.substr(i_, j - i_));
        i_ = j;
        return true;
    }
    std::size_t pos() const { return i_; }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

// Each turn of the outer loop takes one letter, and the inner loop takes its groups of numbers.
// Empty text gives an empty path, not an error.
base::Result<Path> parse_path(std::string_view data) {
    Path out;
    Reader rd(data);
    Point cur, start, last_ctrl;
    char prev = 0;
    auto fail = [&](const std::string& what) {
        return base::fail(what + " at character " + std::to_string(rd.pos() + 1));
    };
    while (!rd.done()) {
        if (!rd.at_command()) return fail("expected a path command");
        char cmd = rd.command();
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        bool rel = cmd != up;
        // Takes no numbers, so it is dealt with before the arity. The current point goes back to
        // the subpath's start: after "M10 10 h5 z", a "l1 0" ends at 11,10.
        if (up == 'Z') {
            out.cmds.push_back({PathOp::Close, {}});
            cur = start;
            prev = 'Z';
            continue;
        }
        int arity = 0;
        switch (up) {
            case 'M':
            case 'L':
            case 'T': arity = 2; break;
            case 'H':
            case 'V': arity = 1; break;
            case 'C': arity = 6; break;
            case 'S':
            case 'Q': arity = 4; break;
            default: return fail(std::string("unsupported path command '") + cmd + "'");
        }
        bool first = true;
        // A letter serves as many full groups as follow it: "L1 2 3 4" is two lines. It needs at
        // least one, and a group cut short is an error.
        do {
            double v[6];
            for (int k = 0; k < arity; ++k)
                if (!rd.number(v[k])) return fail(std::string("expected a number for '") + cmd + "'");
            // Taken anew for each group, so relative groups chain: from 0,0 "l1 0 1 0" ends at
            // 2,0. Within a group all points are relative to the same base.
            Point base = rel ? cur : Point{0, 0};
            auto pt = [&](int k) { return Point{base.x + v[k], base.y + v[k + 1]}; };
            char op = up;
            if (up == 'M' && !first) op = 'L';  // extra pairs after M are lines
            switch (op) {
                case 'M':
                    cur = start = pt(0);
                    out.cmds.push_back({PathOp::Move, {cur}});
                    break;
                case 'L':
                    cur = pt(0);
                    out.cmds.push_back({PathOp::Line, {cur}});
                    break;
                case 'H':
                    // H and V read a single number, so pt(), which also reads the next slot of v,
                    // must not be used for them.
                    cur = {rel ? cur.x + v[0] : v[0], cur.y};
                    out.cmds.push_back({PathOp::Line, {cur}});
                    break;
                case 'V':
                    cur = {cur.x, rel ? cur.y + v[0] : v[0]};
                    out.cmds.push_back({PathOp::Line, {cur}});
                    break;
                case 'C': {
                    Point c1 = pt(0), c2 = pt(2), e = pt(4);
                    out.cmds.push_back({PathOp::Cubic, {c1, c2, e}});
                    last_ctrl = c2;
                    cur = e;
                    break;
                }
                case 'S': {
                    // The first control mirrors the previous cubic's second one through the
                    // current point: with cur 10,0 and last_ctrl 8,4 it is 12,-4. After anything
                    // but C or S there is nothing to mirror, and it falls on cur.
                    Point c1 = (prev == 'C' || prev == 'S') ? Point{2 * cur.x - last_ctrl.x, 2 * cur.y - last_ctrl.y}
                                                            : cur;
                    Point c2 = pt(0), e = pt(2);
                    out.cmds.push_back({PathOp::Cubic, {c1, c2, e}});
                    last_ctrl = c2;
                    cur = e;
                    break;
                }
                case 'Q':
                case 'T': {
                    // T mirrors only a control left by Q or T, since last_ctrl from a cubic means
                    // something else.
                    Point q = op == 'Q'                      ? pt(0)
                              : (prev == 'Q' || prev == 'T') ? Point{2 * cur.x - last_ctrl.x, 2 * cur.y - last_ctrl.y}
                                                             : cur;
                    Point e = op == 'Q' ? pt(2) : pt(0);
                    // Quadratic as cubic.
                    Point c1{cur.x + 2.0 / 3 * (q.x - cur.x), cur.y + 2.0 / 3 * (q.y - cur.y)};
                    // Each control lies two thirds of the way from its end to q: from 0,0 with q
                    // at 3,3 and e at 6,0 the controls are 2,2 and 4,2.
                    Point c2{e.x + 2.0 / 3 * (q.x - e.x), e.y + 2.0 / 3 * (q.y - e.y)};
                    out.cmds.push_back({PathOp::Cubic, {c1, c2, e}});
                    // Keeps the quadratic's own control, not the cubic ones derived from it,
                    // because a following T mirrors that.
                    last_ctrl = q;
                    cur = e;
                    break;
                }
            }
            if (out.cmds.size() == 1 && out.cmds[0].op != PathOp::Move) return fail("a path must start with M");
            // Set for every group, so the second group of one S or T mirrors the control of the
            // first.
            prev = op;
            first = false;
        } while (rd.at_number());
    }
    return out;
}

namespace {

// A cubic is flattened into this many lines.
constexpr int kCubicSteps = 12;

// The Bernstein weights of the cubic at t = 1/12 to 12/12; t = 0 is left out, being the end of the
// line before. Row 5 (t = 1/2) is 1/8, 3/8, 3/8, 1/8. The last row is exactly 0, 0, 0, 1, so a
// finite curve ends on its end point without rounding.
struct CubicWeights {
    double w[kCubicSteps][4];
    constexpr CubicWeights() : w() {
        for (int i = 1; i <= kCubicSteps; ++i) {
            double t = double(i) / kCubicSteps, u = 1 - t;
            w[i - 1][0] = u * u * u;
            w[i - 1][1] = 3 * u * u * t;
            w[i - 1][2] = 3 * u * t * t;
            w[i - 1][3] = t * t * t;
        }
    }
};
constexpr CubicWeights kWeights;
constexpr const auto& kCubicWeights = kWeights.w;

// Hands over the lines in path order. Every subpath comes out closed, which counting crossings
// relies on: 0,0 to 4,0 to 4,4 gives a third line back to 0,0.
template <class F>
void flatten(const Path& path, F&& segment) {
    Point cur, start;
    for (auto& c : path.cmds) {
        switch (c.op) {
            case PathOp::Move:
                if (cur.x != start.x || cur.y != start.y) segment(cur, start);  // implicit close
                cur = start = c.p[0];
                break;
            case PathOp::Line:
                segment(cur, c.p[0]);
                cur = c.p[0];
                break;
            case PathOp::Cubic: {
                // a moves on chord by chord, while cur must stay at the cubic's start until the
                // loop ends, as every weighted sum uses it.
                Point a = cur;
                for (const auto& k : kCubicWeights) {
                    // Grouped as (((3 u) u) t) p: the same roundings as
                    // the polynomial written out, with its weights computed once.
                    Point b{k[0] * cur.x + k[1] * c.p[0].x + k[2] * c.p[1].x + k[3] * c.p[2].x,
                            k[0] * cur.y + k[1] * c.p[0].y + k[2] * c.p[1].y + k[3] * c.p[2].y};
                    segment(a, b);
                    a = b;
                }
                cur = c.p[2];
                break;
            }
            case PathOp::Close:
                segment(cur, start);
                cur = start;
                break;
        }
    }
    if (cur.x != start.x || cur.y != start.y) segment(cur, start);
}

// Whether every point flattened from the cubic lies strictly inside the
// box so far, so that none can widen it. Each point weighs the four control
// points, the weights at least 0 and summing to 1 up to a few roundings, so
// it lies in their box give or take far less than the margin. A value that
// is not finite never passes.
bool hull_inside(Point from, const PathCmd& c, double l, double t, double r, double b) {
    // One test for eight values: a NaN or an infinity carries through the sum. Finite values that
    // overflow it fail too, which only costs the full evaluation.
    if (!std::isfinite(from.x + from.y + c.p[0].x + c.p[0].y + c.p[1].x + c.p[1].y + c.p[2].x + c.p[2].y)) return false;
    double x0 = std::min({from.x, c.p[0].x, c.p[1].x, c.p[2].x}), x1 = std::max({from.x, c.p[0].x, c.p[1].x, c.p[2].x});
    double y0 = std::min({from.y, c.p[0].y, c.p[1].y, c.p[2].y}), y1 = std::max({from.y, c.p[0].y, c.p[1].y, c.p[2].y});
    double m = 1e-9 * (1 + std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1)}));
    return x0 - m > l && x1 + m < r && y0 - m > t && y1 + m < b;
}

}  // namespace

// A NaN fails the comparison and so counts as out of range. Exactly kMaxPathCoordinate passes, and
// so does an empty path.
bool points_in_range(const Path& path) {
    bool fine = true;
    for (const PathCmd& c : path.cmds)
        for (const Point& q : c.p) {
            fine &= std::abs(q.x) <= kMaxPathCoordinate;
            fine &= std::abs(q.y) <= kMaxPathCoordinate;
        }
    return fine;
}

// A point counts only as the end of a line, so a lone "M5 5" leaves the result an empty Rect,
// while "M5 5 Z" gives a box of no size at 5,5.
Rect path_bounds(const Path& path) {
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    auto add = [&](Point p) {
        // The first point sets all four edges; otherwise the initial zeros would stretch every box
        // to the origin.
        if (!any) {
            l = r = p.x;
            t = b = p.y;
            any = true;
        }
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    };
    // The ends of the lines flatten() gives, each taken once (a line starts
    // where the one before it ended): the same box for half the work.
    Point cur, start;
    for (auto& c : path.cmds) {
        switch (c.op) {
            case PathOp::Move:
                if (cur.x != start.x || cur.y != start.y) add(cur), add(start);  // implicit close
                cur = start = c.p[0];
                break;
            case PathOp::Line:
                add(cur), add(c.p[0]);
                cur = c.p[0];
                break;
            case PathOp::Cubic:
                add(cur);
                // cur is added first, so the box holds at least one point here. A cubic starting
                // on the box's edge fails the strict test and is evaluated in full.
                if (hull_inside(cur, c, l, t, r, b)) {
                    cur = c.p[2];
                    break;
                }
                for (const auto& k : kCubicWeights)
                    add({k[0] * cur.x + k[1] * c.p[0].x + k[2] * c.p[1].x + k[3] * c.p[2].x,
                         k[0] * cur.y + k[1] * c.p[0].y + k[2] * c.p[1].y + k[3] * c.p[2].y});
                cur = c.p[2];
                break;
            case PathOp::Close:
                add(cur), add(start);
                cur = start;
                break;
        }
    }
    if (cur.x != start.x || cur.y != start.y) add(cur), add(start);
    return any ? Rect{l, t, r - l, b - t} : Rect{};
}

static_assert(kShapeFill == FillRule::EvenOdd, "path_contains counts crossings by parity");

// Counts the lines crossed by a ray going right from p. In a square from 0,0 to 4,4, the point 2,2
// crosses only the side at x = 4: one flip, inside.
bool path_contains(const Path& path, Point p) {
    bool inside = false;
    flatten(path, [&](Point a, Point b) {
        // Half open on purpose: a corner level with p counts for just one of two lines passing
        // through it, and a level line never gets in, so the division below cannot be by zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    });
    return inside;
}

}  // namespace stage
