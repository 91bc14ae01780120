#include "pose.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "body.hpp"

namespace gen::art::pose {

namespace {

using namespace body;
using Warp = std::function<Point(Point)>;

double smoothstep(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Point rotate(Point p, Point c, double deg) {
    double r = deg * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
    double dx = p.x - c.x, dy = p.y - c.y;
    return {c.x + cs * dx - sn * dy, c.y + sn * dx + cs * dy};
}

Matrix rotation(Point c, double deg) {
    return Matrix::translate(c.x, c.y) * Matrix::place(0, 0, 1, 1, deg) * Matrix::translate(-c.x, -c.y);
}

const Point kNeck{kMid, 150};

// How much a point (in the right side's coordinates) belongs to the arm: all
// of it from just inside the arm's inner edge outward, nothing of the trunk,
// the hips or a skirt beside it, nothing above the shoulder or below the hand.
double arm_weight(Point p) {
    double y = p.y;
    double inner = y <= 182 ? 194 : y <= 287 ? arm_in_x(y) : 229 + (y - 287) * 0.1;
    double hi = inner - 1.5;
    double gap = inner - (trunk_x(std::min(y, 282.0)) + 3);
    double lo = hi - std::clamp(gap - 2, 2.0, 9.0);
    return smoothstep(lo, hi, p.x) * smoothstep(146, 158, y) * (1 - smoothstep(312, 324, y));
}

// The arm's move (right side's coordinates): the forearm turns at the elbow,
// then the whole arm at the shoulder.
Point arm_move(Point p, const Side& s) {
    double ax = kWrist.x - kShoulder.x, ay = kWrist.y - kShoulder.y;
    double t = ((p.x - kShoulder.x) * ax + (p.y - kShoulder.y) * ay) / (ax * ax + ay * ay);
    double f = smoothstep(0.3, 0.72, t);  // a soft bend, not a kink
    Point e = rotate(p, kElbow, s.elbow_in);
    Point q{p.x + f * (e.x - p.x), p.y + f * (e.y - p.y)};
    return rotate(q, kShoulder, -s.arm_out);
}

// The trunk and legs move only sideways, so hems and waistbands stay level.
double body_dx(Point p) {
    double y = p.y;
    if (y <= kHipY) return kHipSway * smoothstep(200, kHipY, y);
    double t = std::clamp((y - kHipY) / (kAnkleY - kHipY), 0.0, 1.0);
    auto leg = [&](const Side& s, double side) {
        double dx = kHipSway * (1 - t) + side * (s.knee_dx * 4 * t * (1 - t) + s.ankle_dx * t);
        double below = y - (kAnkleY - 2);  // the foot turns out below the ankle
        if (below > 0) dx += side * s.toe_out * (below > 8 ? below - 4 : below * below / 16);
        return dx;
    };
    double b = smoothstep(157.5, 162.5, p.x);
    return (1 - b) * leg(kPoseLeft, -1) + b * leg(kPoseRight, 1);
}

// The hip and shoulder lines tilt against each other, with the trunk bending
// between them; the legs take the tilt back out by the ankles, so the feet
// stay on the ground. A shear, straight across at every height: hems and
// waistbands stay straight lines that follow the hips.
double body_dy(Point p) {
    const double ts = std::tan(kShoulderTilt * M_PI / 180), th = std::tan(kHipTilt * M_PI / 180);
    double k = -ts + (ts + th) * smoothstep(168, 252, p.y);
    return k * (1 - smoothstep(kHipY, kAnkleY, p.y)) * (p.x - kMid);
}

// The arms ride on the shoulders (side 1 the right, -1 the left).
double arm_dy(int side) { return -std::tan(kShoulderTilt * M_PI / 180) * side * (kShoulder.x - kMid); }

Point mix(Point a, Point b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }
double gap(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

Point bezier(Point a, Point b, Point c, Point d, double t) {
    Point ab = mix(a, b, t), bc = mix(b, c, t), cd = mix(c, d, t);
    return mix(mix(ab, bc, t), mix(bc, cd, t), t);
}

// A cubic put through the warp, split where the bent curve would stray from
// the bent points by more than a third of a pixel.
void cubic(Pen& pen, const Warp& w, Point a, Point b, Point c, Point d, int depth) {
    Point A = w(a), B = w(b), C = w(c), D = w(d);
    if (depth < 4 && gap(w(bezier(a, b, c, d, 0.5)), bezier(A, B, C, D, 0.5)) > 0.33) {
        Point ab = mix(a, b, 0.5), bc = mix(b, c, 0.5), cd = mix(c, d, 0.5);
        Point abc = mix(ab, bc, 0.5), bcd = mix(bc, cd, 0.5), m = mix(abc, bcd, 0.5);
        cubic(pen, w, a, ab, abc, m, depth + 1);
        cubic(pen, w, m, bcd, cd, d, depth + 1);
        return;
    }
    pen.C(B, C, D);
}

// Bent outlines keep to whole pixels, as the outlines drawn for the upright
// figure do; held things keep their half pixels.
void bend_item(DrawItem& it, const Warp& w, double grid) {
    Rect box = it.kind == stage::ItemKind::Path ? it.bounds : Rect{it.x, it.y, it.w, it.h};
    if (it.kind == stage::ItemKind::Path) {
        Pen pen(grid);
        Point at{0, 0}, start{0, 0};
        for (const stage::PathCmd& c : it.path.cmds) switch (c.op) {
                case stage::PathOp::Move:
                    pen.M(w(c.p[0]));
                    at = start = c.p[0];
                    break;
                case stage::PathOp::Line: {
                    Point a = at, b = c.p[0];
                    if (gap(w(mix(a, b, 0.5)), mix(w(a), w(b), 0.5)) > 0.33)
                        cubic(pen, w, a, mix(a, b, 1 / 3.0), mix(a, b, 2 / 3.0), b, 0);
                    else pen.L(w(b));
                    at = b;
                    break;
                }
                case stage::PathOp::Cubic:
                    cubic(pen, w, at, c.p[0], c.p[1], c.p[2], 0);
                    at = c.p[2];
                    break;
                case stage::PathOp::Close:
                    pen.Z();
                    at = start;
                    break;
            }
        DrawItem n = path(pen.str(), Color{});
        it.path_data = n.path_data;
        it.path = n.path;
        it.bounds = n.bounds;
    } else {
        Point c{it.x + it.w / 2, it.y + it.h / 2}, d = w(c);
        it.x += d.x - c.x, it.y += d.y - c.y;
    }
    if (auto& g = it.paint.gradient) {
        // Only a changing axis is written; the other stays at 0.
        if (g->radial) {
            Point c = w({g->x0, g->y0});
            g->x0 = c.x, g->y0 = c.y;
        } else {
            double cx = box.x + box.w / 2, cy = box.y + box.h / 2;
            if (g->x0 != g->x1) g->x0 = w({g->x0, cy}).x, g->x1 = w({g->x1, cy}).x;
            if (g->y0 != g->y1) g->y0 = w({cx, g->y0}).y, g->y1 = w({cx, g->y1}).y;
        }
    }
}

bool identity(const Matrix& m) { return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0; }

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "contentgen: %s\n", why.c_str());
    std::exit(1);
}

}  // namespace

Point at(Point p) {
    double h = 1 - smoothstep(132, 152, p.y);  // the head and the top of the neck
    Point q = p;
    if (h < 1) {
        int side = p.x < kMid ? -1 : 1;
        Point r{side > 0 ? p.x : 2 * kMid - p.x, p.y};
        double a = arm_weight(r);
        Point body{p.x + body_dx(p), p.y + body_dy(p)};
        if (a > 0) {
            Point m = arm_move(r, side > 0 ? kPoseRight : kPoseLeft);
            q = mix(body, {side > 0 ? m.x : 2 * kMid - m.x, m.y + arm_dy(side)}, a);
        } else {
            q = body;
        }
    }
    if (h > 0) q = mix(q, rotate(p, kNeck, kHeadTilt), h);
    return q;
}

Matrix hand(int side) {
    const Side& s = side > 0 ? kPoseRight : kPoseLeft;
    Matrix m = Matrix::translate(0, arm_dy(side)) * rotation(kShoulder, -s.arm_out) * rotation(kElbow, s.elbow_in);
    Point c = m.apply(kHand);
    // Held things hang or float upright: they go where the hand's middle
    // goes without turning with the forearm, which would also tip a long
    // one (a balloon on its string) far out to the side.
    return Matrix::translate(side * (c.x - kHand.x), c.y - kHand.y);
}

void apply(Pack& pack, Items& items, Hold how, std::set<std::string>& bent) {
    if (how == Hold::Still) return;
    if (how != Hold::Bend) {
        Matrix m = hand(how == Hold::RightHand ? 1 : -1);
        for (DrawItem& it : items)
            if (it.kind == stage::ItemKind::Use) {
                if (bent.count(it.symbol)) fail("art " + it.symbol + " is both worn and held");
                bent.insert("held:" + it.symbol);
                it.transform = m * it.transform;
            } else {
                bend_item(
                    it, [&m](Point p) { return m.apply(p); }, 0.5);
            }
        return;
    }
    for (DrawItem& it : items) {
        if (it.kind != stage::ItemKind::Use) {
            bend_item(it, at, 1);
            continue;
        }
        // Shared art is drawn in the figure's own place; it is bent once.
        if (!identity(it.transform)) fail("art " + it.symbol + " is moved, so it cannot be bent into the pose");
        if (bent.count("held:" + it.symbol)) fail("art " + it.symbol + " is both worn and held");
        if (!bent.insert(it.symbol).second) continue;
        Symbol* s = &pack.symbols.at(it.symbol);
        for (auto& f : s->frames) apply(pack, f.items, how, bent);
    }
}

}  // namespace gen::art::pose
