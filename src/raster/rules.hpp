// How every painter flattens and strokes, told once: cairo is set to these,
// and our own fills and strokes use them.
#pragma once

namespace raster {

// Curves are flattened to within this many device pixels (cairo's default
// is 0.1): a quarter pixel is not visible, and strokes and fills of curves
// cost less for the fewer segments.
inline constexpr double kTolerance = 0.25;

// Miter joins, bevelled where the miter would reach past this many half
// widths (cairo's default).
inline constexpr double kMiterLimit = 10;

}  // namespace raster
