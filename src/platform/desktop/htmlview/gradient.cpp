/*
 * Carries CSS gradients through the layout engine disguised as picture addresses, then draws them
 * with cairo. rewrite_gradients replaces each gradient function in style text with a url() holding
 * its encoded source. When a background is painted, paint_gradient decodes that source, parses
 * direction and colour stops, and fills the area. The two halves share nothing but the string, so
 * encode, decode and the scheme prefix must change together. Parsing finishes before any drawing,
 * so a false result leaves the target untouched.
 */
#include "platform/desktop/htmlview/gradient.hpp"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace htmlview {

namespace {

constexpr const char* kScheme = "gradient:";
// Each name must end with its parenthesis, since the scan for the closing one starts there. Text
// is scanned from the left, so a prefixed name matches as a whole before the plain name inside it
// is reached.
const char* const kFunctions[] = {"-webkit-repeating-linear-gradient(", "-webkit-linear-gradient(",
                                  "-webkit-radial-gradient(", "repeating-linear-gradient(", "linear-gradient(",
                                  "radial-gradient("};

// Escapes spaces, quotes, commas and parentheses, which could otherwise end the url() early: "red
// 5%" becomes "red%205%25".
std::string encode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') out += char(c);
        else out += '%', out += hex[c >> 4], out += hex[c & 15];
    }
    return out;
}

std::string decode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A percent sign without two hex digits after it is kept as plain text.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += char(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Split at commas outside parentheses.
std::vector<std::string> arguments(const std::string& s) {
    std::vector<std::string> out;
    int depth = 0;
    std::string cur;
    for (char c : s) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // A comma inside rgb() belongs to the colour, so "to right, rgb(1,2,3) 10%, red" gives
        // three arguments. An empty string gives one empty argument.
        if (c == ',' && depth == 0) {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(trim(cur));
    return out;
}

bool starts_with(const std::string& s, const char* p) { return strncasecmp(s.c_str(), p, std::strlen(p)) == 0; }

// The layout engine reads any word as a colour (black when unknown).
bool known_colour(const std::string& c, litehtml::document_container* colours) {
    if (c.empty()) return false;
    // These forms are accepted by their beginning alone; only other words are looked up by name.
    if (c[0] == '#' || starts_with(c, "rgb") || starts_with(c, "hsl") || strcasecmp(c.c_str(), "transparent") == 0)
        return true;
    return !litehtml::web_color::resolve_name(c.c_str(), colours).empty();
}

struct Stop {
    litehtml::web_color colour;
    // Until the pattern exists, a length is also held here, as -2 minus its value, so that 0px
    // (-2) differs from a missing position (-1).
    double at = -1;  // 0..1, or -1 when not given
};

}  // namespace

std::string rewrite_gradients(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char* found = nullptr;
        for (const char* f : kFunctions)
            if (strncasecmp(text.c_str() + i, f, std::strlen(f)) == 0) {
                found = f;
                break;
            }
        if (!found) {
            out += text[i++];
            continue;
        }
        // To the matching parenthesis; an unclosed one is left as it is.
        int depth = 0;
        // Starts on the function's own parenthesis, so the depth becomes 1 first and a nested
        // rgb() cannot end the search.
        std::size_t j = i + std::strlen(found) - 1;
        for (; j < text.size(); ++j) {
            if (text[j] == '(') ++depth;
            if (text[j] == ')' && --depth == 0) break;
        }
        if (j >= text.size()) {
            out.append(text, i, std::string::npos);
            break;
        }
        out += "url(" + std::string(kScheme) + encode(text.substr(i, j + 1 - i)) + ")";
        // Resuming after the closing parenthesis keeps the replaced text from being scanned again.
        i = j + 1;
    }
    return out;
}

bool is_gradient(const std::string& src) { return starts_with(src, kScheme); }

bool paint_gradient(cairo_t* cr, const std::string& src, const litehtml::position& box,
                    litehtml::document_container* colours) {
    if (!is_gradient(src) || box.width <= 0 || box.height <= 0) return false;
    std::string fn = decode(src.substr(std::strlen(kScheme)));
    std::size_t open = fn.find('(');
    if (open == std::string::npos || fn.empty() || fn.back() != ')') return false;
    std::string name = fn.substr(0, open);
    bool webkit = starts_with(name, "-webkit-"), radial = name.find("radial") != std::string::npos,
         repeating = name.find("repeating") != std::string::npos;
    auto args = arguments(fn.substr(open + 1, fn.size() - open - 2));
    if (args.size() > 64) return false;
    const double w = box.width, h = box.height;
    // Angles are in radians, clockwise from up: 0 points up, a quarter turn right.
    double angle = M_PI;  // towards the bottom
    std::size_t first = 0;
    if (!radial && !args.empty()) {
        std::string a = args[0];
        char* end = nullptr;
        double v = std::strtod(a.c_str(), &end);
        std::string unit = end ? trim(end) : "";
        // A number without one of these units is not a direction, so the argument is then read as
        // a colour stop.
        if (end != a.c_str() && (unit == "deg" || unit == "rad" || unit == "turn" || unit == "grad")) {
            angle = unit == "deg" ? v * M_PI / 180 : unit == "rad" ? v : unit == "turn" ? v * 2 * M_PI : v * M_PI / 200;
            // Here 0deg becomes a quarter turn, to the right, and 90deg becomes 0, upwards.
            if (webkit) angle = M_PI / 2 - angle;  // the old syntax counts from the right, anticlockwise
            first = 1;
        } else if (starts_with(a, "to ") || (webkit && (starts_with(a, "left") || starts_with(a, "right") ||
                                                        starts_with(a, "top") || starts_with(a, "bottom")))) {
            std::string sides = starts_with(a, "to ") ? a.substr(3) : a;
            bool left = sides.find("left") != std::string::npos, right = sides.find("right") != std::string::npos;
            bool top = sides.find("top") != std::string::npos, bottom = sides.find("bottom") != std::string::npos;
            // The old syntax names where the line starts: "left" runs to the right, as "to right"
            // does.
            if (!starts_with(a, "to ")) std::swap(left, right), std::swap(top, bottom);  // "from" a side
            // For "to top right" in a 200 by 100 box, dx is 1 and dy is -1, so the angle is
            // atan2(100, 200), about 27 degrees from up.
            double dx = right ? 1 : left ? -1 : 0, dy = bottom ? 1 : top ? -1 : 0;
            // A corner: the line is perpendicular to the diagonal through the other two corners.
            if (dx && dy) angle = std::atan2(dx * h, -dy * w);
            else angle = std::atan2(dx, -dy);
            first = 1;
        }
    } else if (radial && !args.empty()) {
        const std::string& a = args[0];
        for (const char* word : {"circle", "ellipse", "at ", "closest", "farthest"})
            if (a.find(word) != std::string::npos) first = 1;  // shape and position, not a colour
    }
    std::vector<Stop> stops;
    for (std::size_t i = first; i < args.size(); ++i) {
        std::string a = args[i];
        // "colour [position]": the colour may hold spaces inside its parentheses.
        std::size_t split = a.rfind(')');
        // In "rgb(1, 2, 3) 40%" the search starts at the closing parenthesis, so the spaces
        // between the numbers do not split the colour.
        split = split == std::string::npos ? a.find(' ') : a.find(' ', split);
        std::string colour = trim(a.substr(0, split)), at = split == std::string::npos ? "" : trim(a.substr(split));
        // One unknown colour refuses the whole gradient; otherwise it would be painted black.
        if (!known_colour(colour, colours)) return false;
        Stop s;
        s.colour = litehtml::web_color::from_string(colour.c_str(), colours);
        if (!at.empty()) {
            char* end = nullptr;
            double v = std::strtod(at.c_str(), &end);
            if (end == at.c_str()) return false;
            s.at = trim(end) == "%" ? v / 100 : v;  // px are made relative below
            // 30px is stored as -32 and turned back into 30 once the gradient's length is known.
            if (trim(end) != "%") s.at = -2 - v;     // marked: a length
        }
        stops.push_back(s);
    }
    if (stops.size() < 2) return false;

    cairo_pattern_t* pat;
    double length;
    const double cx = box.x + w / 2, cy = box.y + h / 2;
    if (radial) {
        // An ellipse through the farthest corner, at the centre.
        double rx = w / 2 * std::sqrt(2.0), ry = h / 2 * std::sqrt(2.0);
        pat = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, cx, cy);
        cairo_matrix_scale(&m, rx, ry);
        cairo_matrix_invert(&m);
        // Cairo's pattern matrix maps from the page to the pattern, hence the inversion. For a 100
        // by 50 box the radii are about 70.7 and 35.4, which puts each corner at distance 1 on the
        // unit circle.
        cairo_pattern_set_matrix(pat, &m);
        length = rx;
    } else {
        double dx = std::sin(angle), dy = -std::cos(angle);
        // The box's extent along the direction, so the end colours fall on the corners: 200 by 100
        // gives 200 at 90 degrees and about 212 at 45.
        length = std::abs(w * dx) + std::abs(h * dy);
        pat = cairo_pattern_create_linear(cx - dx * length / 2, cy - dy * length / 2, cx + dx * length / 2,
                                          cy + dy * length / 2);
    }
    // Positions: lengths to fractions, the ends defaulted, the gaps shared out, never backwards.
    for (auto& s : stops)
        if (s.at <= -2) s.at = length > 0 ? (-s.at - 2) / length : 0;
    // Lengths are fractions by now, so an end stop still at -1 had no position. These defaults
    // must precede the loop below.
    if (stops.front().at < 0) stops.front().at = 0;
    if (stops.back().at < 0) stops.back().at = 1;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (stops[i].at >= 0) {
            // A stop at 40% after one at 60% is moved up to 60%.
            stops[i].at = std::max(stops[i].at, stops[i - 1].at);
            continue;
        }
        // The search must end, because the last stop has been given a position.
        std::size_t j = i;
        while (stops[j].at < 0) ++j;
        double a = stops[i - 1].at, b = std::max(stops[j].at, a);
        // With stops at 0, none, none and 0.9, i is 1 and j is 3, so the gaps become 0.3 and 0.6.
        for (std::size_t k = i; k < j; ++k) stops[k].at = a + (b - a) * double(k - i + 1) / double(j - i + 1);
    }
    for (const auto& s : stops)
        cairo_pattern_add_color_stop_rgba(pat, std::clamp(s.at, 0.0, 1.0), s.colour.red / 255.0, s.colour.green / 255.0,
                                          s.colour.blue / 255.0, s.colour.alpha / 255.0);
    cairo_pattern_set_extend(pat, repeating ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pat);
    // This fills the current clip and not just the box, which only places the gradient; the caller
    // must set the clip first.
    cairo_paint(cr);
    // The context holds its own reference to its source, so ours can go.
    cairo_pattern_destroy(pat);
    return true;
}

}  // namespace htmlview
