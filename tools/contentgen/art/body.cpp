#include "body.hpp"

#include <algorithm>
#include <utility>

namespace gen::art::body {

namespace {

using Table = std::vector<std::pair<double, double>>;

// Interpolates between rows and holds the end values outside them. Rows must be in rising order of
// y with no repeats, since their difference is a divisor. In kTrunk, y 214 is halfway from 200 to
// 228, which gives 189.
double lerp_table(const Table& t, double y) {
    if (y <= t.front().first) return t.front().second;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (y <= t[i].first) {
            double k = (y - t[i - 1].first) / (t[i].first - t[i - 1].first);
            return t[i - 1].second + k * (t[i].second - t[i - 1].second);
        }
    return t.back().second;
}

const Table kTrunk = {{148, 168}, {152, 184}, {157, 197}, {166, 199}, {182, 196},
                      {200, 192}, {228, 186}, {248, 193}, {262, 198}, {282, 197}};
const Table kLegOut = {{262, 198}, {300, 196}, {330, 191}, {360, 186}, {392, 188}, {420, 182}, {434, 179}};
// Starts at 288, where the legs part; above that there is no inner edge, and leg_band() relies on
// this.
const Table kLegIn = {{288, 161}, {300, 161.5}, {330, 163}, {360, 164}, {392, 163}, {420, 165}, {434, 166}};

// Shoulder, elbow and wrist of the right arm, outer and inner edge.
// The arms hang a little away from the body, so the hands clear the hips
// and the skirts.
const Point kArmOut[3] = {{204, 164}, {220.5, 226}, {240, 282}};
const Point kArmIn[3] = {{193, 182}, {206.5, 229}, {229, 287}};

// Each half of t covers one bone, whatever its length. On the outer edge t 0.25 is halfway from
// shoulder to elbow, (211.5, 195). At t 1 the index stays 1 and k is 1, so the wrist is reached
// without reading past the three points.
Point arm_at(const Point* e, double t) {
    t = std::clamp(t, 0.0, 1.0);
    int i = t < 0.5 ? 0 : 1;
    double k = (t - 0.5 * i) / 0.5;
    return {e[i].x + k * (e[i + 1].x - e[i].x), e[i].y + k * (e[i + 1].y - e[i].y)};
}

// Both ends plus the table rows between them. Rows within 4 of an end are dropped so that knots
// don't crowd there: kTrunk from 150 to 200 gives 150, 157, 166, 182, 200.
std::vector<double> heights(const Table& t, double y0, double y1) {
    std::vector<double> ys{y0};
    for (auto& row : t)
        if (row.first > y0 + 4 && row.first < y1 - 4) ys.push_back(row.first);
    ys.push_back(y1);
    return ys;
}

}  // namespace

double trunk_x(double y) { return lerp_table(kTrunk, y); }
double leg_out(double y) { return lerp_table(kLegOut, y); }
double leg_in(double y) { return lerp_table(kLegIn, y); }
Point arm_out(double t) { return arm_at(kArmOut, t); }
Point arm_in(double t) { return arm_at(kArmIn, t); }
double arm_out_x(double y) { return lerp_table({{164, 204}, {226, 220.5}, {282, 240}}, y); }
double arm_in_x(double y) { return lerp_table({{182, 193}, {229, 206.5}, {287, 229}}, y); }
double arm_t(double y) { return std::clamp((y - 173) / (284.5 - 173), 0.0, 1.0); }

Point hand_at(double u, double v) {
    // Along the forearm's line: u across (outward positive), v down the hand.
    const double dx = 0.35, dy = 0.937;
    // The two axes are at right angles and of about unit length, so hand measures keep their size.
    // Ten down the hand moves (3.5, 9.37) from the wrist, ten outward (9.37, -3.5).
    return {kWrist.x + v * dx + u * dy, kWrist.y + v * dy - u * dx};
}

Outline hand_right() {
    // Relaxed, the back of the hand to us: four fingers slightly curled with
    // the thumb in front on the inner side.
    static const double k[][3] = {{6, 0, 1},      {7.8, 7, 0},     {8.4, 14, 0},    {7.8, 20, 0},    {6.3, 23.6, 0},
                                  {4.6, 24.2, 0}, {2.9, 26.4, 0},  {1.1, 26.4, 0},  {-0.8, 27.8, 0}, {-2.7, 26.8, 0},
                                  {-4.4, 26, 0},  {-5.9, 23.4, 0}, {-6.4, 19.5, 1}, {-8.4, 18.6, 0}, {-9.3, 14.8, 0},
                                  {-8.6, 9.5, 0}, {-6, 0, 1}};
    Outline o;
    for (auto& r : k) {
        Point p = hand_at(r[0], r[1]);
        o.push_back({p.x, p.y, r[2] != 0});
    }
    return o;
}

// Lines for both hands in one path. The left is mirrored about kMid after hand_at() has tilted the
// point, so the tilt is mirrored too. Each finger line starts 0.6 inside a knot of hand_right()
// and runs 5 back towards the wrist, so the two tables belong together.
std::string finger_lines() {
    std::string d;
    for (int side : {1, -1}) {
        auto at = [side](double u, double v) {
            Point p = hand_at(u, v);
            return Point{kMid + side * (p.x - kMid), p.y};
        };
        for (auto& f : {std::pair{4.6, 23.6}, std::pair{1.1, 25.8}, std::pair{-2.7, 26.2}})
            d += Pen().M(at(f.first, f.second)).L(at(f.first + 0.1, f.second - 5)).str();
        // The thumb's edge over the palm.
        d += Pen().M(at(-6.2, 19)).Q(at(-5, 16), at(-5.2, 12)).str();
    }
    return d;
}

Outline head_half() { return {{160, kHeadTop}, {184, 54}, {196, 74}, {198, 98}, {193, 116}, {180, 131}, {160, kChin}}; }

Outline trunk_half() {
    // The neck is part of the trunk, so no line runs across its foot.
    return {{160, 124}, {169, 124}, {168.5, 139}, {174, 148}, {184, 151}, {197, 157}, {199, 166}, {196, 182},
            {192, 200}, {186, 228}, {193, 248},   {198, 262}, {197, 281}, {176, 289}, {160, 294}};
}

Outline leg_right() {
    // The foot turns a little outward: ankle bone, instep, a rounded toe
    // box wider than the heel, the big toe on the inner side.
    return {{172, 268}, {198, 262},   {196, 300},   {191, 330}, {186, 360}, {188, 392},   {182, 420},   {179.5, 432},
            {182, 438}, {185, 447},   {188.5, 456}, {187, 462}, {180, 465}, {171, 465.5}, {165.5, 463}, {163.5, 456},
            {164, 446}, {165.5, 436}, {165, 420},   {163, 392}, {164, 360}, {163, 330},   {161.5, 300}, {161, 286}};
}

Outline arm_right() {
    Outline o{{186, 152}, {199, 154}, {204, 164}, {kArmOut[1].x, kArmOut[1].y}, {kArmOut[2].x, kArmOut[2].y, true}};
    for (const Knot& k : hand_right()) o.push_back(k);
    o.push_back({kArmIn[2].x, kArmIn[2].y, true});
    o.push_back({kArmIn[1].x, kArmIn[1].y});
    o.push_back({kArmIn[0].x, kArmIn[0].y});
    o.push_back({188, 168});
    return o;
}

Outline upper_contour_right() {
    return {{205, 164}, {197, 157}, {184, 151}, {172, 148}, {169, 140}, {169, 128},
            {180, 131}, {193, 116}, {198, 98},  {196, 74},  {184, 54},  {160, kHeadTop}};
}

// From the middle line out to the side, down, and back to the middle. The comparison with y0 and
// y1 can be exact because heights() passes both through unchanged. From 200 to 228 with widen 2
// the side runs from (194, 200) to (188, 228).
Outline trunk_band_half(double y0, double y1, double widen) {
    Outline o{{160, y0}};
    for (double y : heights(kTrunk, y0, y1)) {
        bool end = y == y0 || y == y1;
        o.push_back({trunk_x(y) + widen, y, end});
    }
    o.push_back({160, y1});
    return o;
}

Outline leg_band(double y0, double y1, double widen) {
    Outline o;
    auto outs = heights(kLegOut, y0, y1);
    for (double y : outs) o.push_back({leg_out(y) + widen, y, y == y0 || y == y1});
    // A band that starts higher than 288 has its inner edge begin there, so the inner side is
    // shorter than the outer. y1 must lie below that height on the figure.
    auto ins = heights(kLegIn, std::max(y0, 288.0), y1);
    for (auto it = ins.rbegin(); it != ins.rend(); ++it)
        o.push_back({leg_in(*it) - widen, *it, *it == ins.front() || *it == y1});
    return o;
}

Outline arm_band(double t0, double t1, double widen) {
    Outline o;
    std::vector<double> ts{t0};
    // The elbow gets a knot only when the band passes it by more than 0.05 on both sides; a longer
    // band without it would cut straight across the bend.
    if (t0 < 0.45 && t1 > 0.55) ts.push_back(0.5);
    ts.push_back(t1);
    for (std::size_t i = 0; i < ts.size(); ++i) {
        Point p = arm_out(ts[i]);
        o.push_back({p.x + widen, p.y, i == 0 || i + 1 == ts.size()});
    }
    for (std::size_t i = ts.size(); i-- > 0;) {
        Point p = arm_in(ts[i]);
        o.push_back({p.x - widen, p.y, i == 0 || i + 1 == ts.size()});
    }
    return o;
}

Color skin(int n) {
    // Light to deep in even steps, each a rosy, a warm or an olive undertone
    // in turn, so that neighbours differ by at least 8 (CIE76) and the
    // deepest stays clear of the darkest hair.
    static const std::uint32_t ramp[16] = {0xffdfd2, 0xffd1b5, 0xe8c8a1, 0xe0baac, 0xdead90, 0xc8a77d,
                                           0xbf9889, 0xbc8a6b, 0xa48357, 0x9c7465, 0x986747, 0x81613c,
                                           0x7b5647, 0x774a2d, 0x5f4529, 0x61361f};
    return rgb(ramp[(n - 1) % 16]);
}

}  // namespace gen::art::body
