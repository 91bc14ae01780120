// Small helpers for building the pack in memory: colours, drawing items,
// symbols and placements.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ads/promotion.hpp"
#include "stage/content.hpp"

namespace gen {

using stage::Color;
using stage::DrawItem;
using stage::Matrix;
using stage::Pack;
using stage::Rect;
using stage::Symbol;

inline const char* kFont = ads::kFontFamily;

Color rgb(std::uint32_t hex, std::uint8_t alpha = 255);
Color hsv(double h, double s, double v, std::uint8_t alpha = 255);
Color mix(Color a, Color b, double t);
// A colour per item number, spread around the hue circle so neighbours differ.
Color item_color(int n, double sat = 0.65, double val = 0.88);

DrawItem rect(double x, double y, double w, double h, Color fill);
DrawItem round_rect(double x, double y, double w, double h, double r, Color fill,
                    std::optional<Color> stroke = std::nullopt, double stroke_width = 1);
DrawItem ellipse(double x, double y, double w, double h, Color fill);
DrawItem ellipse_c(double cx, double cy, double rx, double ry, Color fill);
// SVG path data; aborts the generator on bad data (it is our own text).
DrawItem path(const std::string& d, Color fill, std::optional<Color> stroke = std::nullopt, double stroke_width = 1);
DrawItem stroke_path(const std::string& d, Color stroke, double width);
DrawItem text(double x, double y, double w, double h, const std::string& s, double size, Color color,
              stage::TextAlign align = stage::TextAlign::Center);
DrawItem use(const std::string& symbol, int frame, const Matrix& m);

// A new symbol with `frames` empty frames.
Symbol& add_symbol(Pack& pack, const std::string& name, int frames = 1);
void place(Symbol& parent, const std::string& name, const std::string& symbol, double x, double y, int from = 1,
           int to = 1);

// Union of the boxes a symbol's frame draws (children at their frame 1).
Rect extent(const Pack& pack, const Symbol& s, int frame);
// Scale and move `r` to fit centred in `box`, keeping its proportions.
Matrix fit(const Rect& r, const Rect& box);

// The width of a line of text in the pack's font once it is told (its
// advance, as the painters lay it out), else a rough one: rounded bold
// fonts run about 0.56 em a character.
void measure_text_with(const std::filesystem::path& font);
double text_width(const std::string& s, double size);

}  // namespace gen
