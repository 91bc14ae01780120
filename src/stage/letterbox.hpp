// Fitting the stage into a window or a canvas: the largest scale at which it fits,
// centred, with bars on the two sides or above and below.
#pragma once

#include <algorithm>

#include "stage/geometry.hpp"

namespace stage {

struct Letterbox {
    double scale = 1, x = 0, y = 0;  // stage -> window pixels: p * scale + (x, y)

    static Letterbox fit(double stage_w, double stage_h, double pixels_w, double pixels_h) {
        Letterbox f;
        if (stage_w <= 0 || stage_h <= 0 || pixels_w <= 0 || pixels_h <= 0) return f;
        f.scale = std::min(pixels_w / stage_w, pixels_h / stage_h);
        f.x = (pixels_w - stage_w * f.scale) / 2;
        f.y = (pixels_h - stage_h * f.scale) / 2;
        return f;
    }
    Matrix to_window() const { return {scale, 0, 0, scale, x, y}; }
    Point to_stage(Point window_px) const { return {(window_px.x - x) / scale, (window_px.y - y) / scale}; }
};

}  // namespace stage
