// Drawing tools for the artwork: compact SVG path text, smooth outlines
// through points, mirrored halves, and the shaded paints every piece uses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../draw.hpp"

namespace gen::art {

using Items = std::vector<DrawItem>;
using stage::Point;

inline constexpr double kMid = 160;  // the figure's axis

// One firm outline colour and width for everything worn or drawn.
inline const Color kInk = {74, 44, 58, 255};
inline constexpr double kLineW = 1.6;

// Whole and half pixels only: the figure is drawn at 320 x 480.
std::string num(double v);

// Path text built step by step from absolute points, written as relative
// steps with the fewest separators: the pack is read at every start.
class Pen {
public:
    // Points snap to whole pixels, or to a finer grid (half pixels at most).
    explicit Pen(double grid = 1) : grid_(grid) {}
    Pen& M(Point p);
    Pen& L(Point p);
    Pen& C(Point c1, Point c2, Point p);
    Pen& Q(Point c, Point p);
    Pen& Z();
    const std::string& str() const { return d_; }

private:
    void put(char cmd, std::initializer_list<Point> pts);
    std::string d_;
    double grid_;
    Point at_{0, 0}, start_{0, 0};
    char last_ = 0;
};

// A point of an outline; a corner keeps its sharp turn, others are smoothed.
struct Knot {
    double x, y;
    bool corner = false;
};
using Outline = std::vector<Knot>;

// A closed smooth path through the knots (Catmull-Rom as cubics).
std::string smooth(const Outline& pts, bool closed = true);
// A symmetric closed outline from its right half, top to bottom on the axis
// (first and last knots sit on the axis at x = axis).
std::string mirrored(const Outline& right_half, double axis = kMid);
// The same knots reflected about the axis (the left copy of a right part).
Outline reflect(const Outline& pts, double axis = kMid);
std::string both(const Outline& right, double axis = kMid);  // right and its mirror, two subpaths

std::string circle(double cx, double cy, double r);
std::string oval(double cx, double cy, double rx, double ry);
std::string star(double cx, double cy, double r, int points = 5, double inner = 0.45);
std::string heart(double cx, double cy, double s);

// Colour helpers.
Color light(Color c, double t);  // toward white
Color dark(Color c, double t);   // toward a deep shade of itself
Color alpha(Color c, std::uint8_t a);

// A filled piece with the firm outline and soft side-to-side shading:
// highlight on the left, shade on the right, across the piece's bounds.
DrawItem piece(const std::string& d, Color c, bool outline = true);
// The same with shading top to bottom.
DrawItem piece_v(const std::string& d, Color c, bool outline = true);
// Horizontal or vertical bands in two colours, kept inside the piece by
// painting them as its fill.
DrawItem banded(const std::string& d, Color a, Color b, int bands, bool vertical, bool outline = true);
// A plain line in the outline colour (seams, folds, laces).
DrawItem line(const std::string& d, double w = 1.2, Color c = kInk);
DrawItem flat(const std::string& d, Color c);

// A pair drawn as its right (side 1) and its left (side -1) piece, each a
// symbol of its own, so that the item's button can show one of them.
Items pair(Pack& pack, const std::string& key, const std::function<Items(int side)>& make);

// The same items moved by `d` (paths rewritten, boxes and gradients shifted),
// or put through a scale-and-move `m` (no rotation).
Items moved(Items v, Point d);
Items transformed(Items v, const Matrix& m);

// Detail drawn in neutral tints is the same for every colourway of a shape,
// so it is kept once as a symbol of its own and drawn with a `use`.
DrawItem shared(Pack& pack, const std::string& key, const std::function<Items()>& make);

}  // namespace gen::art
