/*
 * Turns a control's name into a small glyph made of drawing items. control_icon looks the name up
 * in kIcons and calls that row's function with the target square and the ink. The function works
 * in fractions of the side, which Square maps to real coordinates, and returns its items in
 * painting order. label_button adds them to the button's frame and centres the words alone when
 * the result is empty, so a new icon needs both a function and a row.
 */
#include "icons.hpp"

#include <cmath>

#include "art/pen.hpp"

namespace gen {

namespace {

using art::circle;
using art::num;
using art::oval;
using art::Pen;

// Each icon is drawn in a unit square (0..1 both ways) by a pen that maps
// it into the control's square.
struct Square {
    double x, y, s;
    // The v axis runs downward: in a square of side 20 at (10, 4), (0.5, 0.28) lands on (20, 9.6).
    stage::Point at(double u, double v) const { return {x + u * s, y + v * s}; }
    // Scales without adding the origin, so it suits radii and stroke widths, which then grow with
    // the icon.
    double len(double u) const { return u * s; }
};

using Draw = std::vector<DrawItem> (*)(const Square& q, Color ink);

// Joins the points in the order given and closes the outline, so callers do not repeat the first
// point.
std::string poly(const Square& q, std::initializer_list<stage::Point> pts) {
    Pen p(0.5);
    bool first = true;
    for (auto& pt : pts) {
        first ? p.M(q.at(pt.x, pt.y)) : p.L(q.at(pt.x, pt.y));
        first = false;
    }
    return p.Z().str();
}

std::vector<DrawItem> body(const Square& q, Color ink) {
    // The head reaches down to 0.28 + 0.2 = 0.48 and the shoulders start at 0.52, which leaves a
    // thin gap between them.
    auto c = q.at(0.5, 0.28);
    return {
        path(circle(c.x, c.y, q.len(0.2)), ink),
        path(
            Pen(0.5).M(q.at(0.12, 1)).Q(q.at(0.14, 0.52), q.at(0.5, 0.52)).Q(q.at(0.86, 0.52), q.at(0.88, 1)).Z().str(),
            ink)};
}

std::vector<DrawItem> dress(const Square& q, Color ink) {
    return {path(poly(q, {{0.36, 0.04}, {0.64, 0.04}, {0.62, 0.4}, {0.9, 1}, {0.1, 1}, {0.38, 0.4}}), ink)};
}

std::vector<DrawItem> shoe(const Square& q, Color ink) {
    // One outline runs over the instep to the toe, back along the sole at 0.88 and down round the
    // heel, which ends lower, at 0.98.
    return {path(Pen(0.5)
                     .M(q.at(0.08, 0.3))
                     .L(q.at(0.2, 0.3))
                     .Q(q.at(0.42, 0.68), q.at(0.96, 0.72))
                     .L(q.at(0.96, 0.88))
                     .L(q.at(0.3, 0.88))
                     .L(q.at(0.22, 0.62))
                     .L(q.at(0.2, 0.98))
                     .L(q.at(0.1, 0.98))
                     .Z()
                     .str(),
                 ink)};
}

std::vector<DrawItem> glasses(const Square& q, Color ink) {
    // The lenses end at 0.48 and 0.52, while the bridge runs from 0.46 to 0.54, so its ends
    // overlap them and no gap shows.
    auto l = q.at(0.26, 0.55), r = q.at(0.74, 0.55);
    return {path(oval(l.x, l.y, q.len(0.22), q.len(0.17)) + " " + oval(r.x, r.y, q.len(0.22), q.len(0.17)), ink),
            stroke_path(Pen(0.5).M(q.at(0.46, 0.5)).Q(q.at(0.5, 0.42), q.at(0.54, 0.5)).str(), ink, q.len(0.08)),
            stroke_path(Pen(0.5).M(q.at(0.05, 0.5)).L(q.at(0.02, 0.3)).M(q.at(0.95, 0.5)).L(q.at(0.98, 0.3)).str(), ink,
                        q.len(0.07))};
}

// A turning arrow: the figure put back as it was.
std::vector<DrawItem> reset(const Square& q, Color ink) {
    auto c = q.at(0.5, 0.55);
    const double r = q.len(0.36);
    Pen arc(0.5);
    arc.M({c.x - r, c.y});
    // Nine chords of 30 degrees make three quarters of a circle. With y downward the arc goes from
    // the left over the top and the right to the bottom; i = 3 is the top. The arrowhead sits on
    // the starting end, at u = 0.5 - 0.36 = 0.14, and points down.
    for (int i = 1; i <= 9; ++i) {
        double a = M_PI + i * (1.5 * M_PI) / 9;
        arc.L({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return {stroke_path(arc.str(), ink, q.len(0.13)), path(poly(q, {{0.0, 0.42}, {0.3, 0.42}, {0.14, 0.72}}), ink)};
}

std::vector<DrawItem> dots(const Square& q, Color ink) {
    std::string d;
    // One element has to name std::pair, or the braced list has no type to deduce. The circles are
    // joined into one path, so the icon stays a single item.
    for (auto [u, v] : {std::pair{0.25, 0.3}, {0.75, 0.3}, {0.5, 0.55}, {0.25, 0.8}, {0.75, 0.8}}) {
        auto c = q.at(u, v);
        d += circle(c.x, c.y, q.len(0.12)) + " ";
    }
    return {path(d, ink)};
}

std::vector<DrawItem> picture(const Square& q, Color ink) {
    // Half the stroke falls outside its line, so the frame covers 0.015 to 0.105 on the left and
    // stays within the square; the hills start at 0.14, clear of it.
    return {stroke_path(poly(q, {{0.06, 0.14}, {0.94, 0.14}, {0.94, 0.92}, {0.06, 0.92}}), ink, q.len(0.09)),
            path(poly(q, {{0.14, 0.84}, {0.4, 0.48}, {0.58, 0.7}, {0.7, 0.56}, {0.86, 0.84}}), ink),
            path(circle(q.at(0.7, 0.34).x, q.at(0.7, 0.34).y, q.len(0.09)), ink)};
}

std::vector<DrawItem> notes(const Square& q, Color ink) {
    // Each head's right edge meets the right edge of its stem: 0.26 + 0.16 = 0.42 and 0.74 + 0.16
    // = 0.9. Move a head and its stem together.
    auto a = q.at(0.26, 0.82), b = q.at(0.74, 0.72);
    return {path(oval(a.x, a.y, q.len(0.16), q.len(0.12)) + " " + oval(b.x, b.y, q.len(0.16), q.len(0.12)), ink),
            path(poly(q, {{0.36, 0.82},
                          {0.36, 0.18},
                          {0.9, 0.06},
                          {0.9, 0.72},
                          {0.84, 0.72},
                          {0.84, 0.26},
                          {0.42, 0.35},
                          {0.42, 0.82}}),
                 ink)};
}

// A die showing five.
std::vector<DrawItem> die(const Square& q, Color ink) {
    std::string pips;
    for (auto [u, v] : {std::pair{0.3, 0.3}, {0.7, 0.3}, {0.5, 0.5}, {0.3, 0.7}, {0.7, 0.7}}) {
        auto c = q.at(u, v);
        pips += circle(c.x, c.y, q.len(0.08)) + " ";
    }
    auto o = q.at(0.06, 0.06);
    // The white face has to come before the pips, or it would cover them.
    return {round_rect(o.x, o.y, q.len(0.88), q.len(0.88), q.len(0.2), rgb(0xffffff), ink, q.len(0.09)),
            path(pips, ink)};
}

// An arrow down into a tray: the picture kept.
std::vector<DrawItem> keep(const Square& q, Color ink) {
    // The arrow's tip stops at 0.72 and the tray's floor, a stroke 0.12 wide around 0.92, begins
    // at 0.86, so the two stay apart. The tray's path is left unclosed to keep its top open.
    return {path(poly(q, {{0.4, 0.02}, {0.6, 0.02}, {0.6, 0.4}, {0.8, 0.4}, {0.5, 0.72}, {0.2, 0.4}, {0.4, 0.4}}), ink),
            stroke_path(Pen(0.5).M(q.at(0.08, 0.66)).L(q.at(0.08, 0.92)).L(q.at(0.92, 0.92)).L(q.at(0.92, 0.66)).str(),
                        ink, q.len(0.12))};
}

// The mirror image of next about u = 0.5 (0.64 against 0.36, 0.3 against 0.7); change both
// together.
std::vector<DrawItem> back(const Square& q, Color ink) {
    return {stroke_path(Pen(0.5).M(q.at(0.64, 0.14)).L(q.at(0.3, 0.5)).L(q.at(0.64, 0.86)).str(), ink, q.len(0.17))};
}

std::vector<DrawItem> next(const Square& q, Color ink) {
    return {stroke_path(Pen(0.5).M(q.at(0.36, 0.14)).L(q.at(0.7, 0.5)).L(q.at(0.36, 0.86)).str(), ink, q.len(0.17))};
}

struct IconRow {
    const char* control;
    Draw draw;
};

// The keys are what label_button finds after the slash in a symbol's name, so "control/pageback"
// looks up "pageback". They must match exactly, case included.
const IconRow kIcons[] = {
    {"catbtnbase", body},       {"catbtnclothes", dress}, {"catbtnshoes", shoe},       {"catbtnglasses", glasses},
    {"catbtnremoveall", reset}, {"catbtnbg", dots},       {"themeswitchbtn", picture}, {"sound_mc", notes},
    {"shufflebtn", die},        {"saveavi", keep},        {"pageback", back},          {"pagenext", next},
};

}  // namespace

std::vector<DrawItem> control_icon(const std::string& control, double x, double y, double s, Color ink) {
    for (auto& row : kIcons)
        if (control == row.control) return row.draw({x, y, s}, ink);
    // No row is a normal outcome, as for the tabs, and not an error.
    return {};
}

}  // namespace gen
