// SVG, which the layout engine does not draw: an inline <svg> element is
// written, before the page is parsed, as a picture of its own (a data:
// address carrying the element's markup), and every SVG picture, inline or
// linked, is drawn by librsvg into a bitmap within the picture limits.
#pragma once

#include <cstdint>
#include <string>

#include "base/result.hpp"
#include "platform/desktop/htmlview/image.hpp"

namespace htmlview {

// `html` with each top-level <svg>...</svg> replaced by an <img> of it,
// keeping its width, height, style, class and id.
std::string rewrite_inline_svg(const std::string& html);

// Whether the bytes look like an SVG document.
bool looks_like_svg(const std::string& bytes);

// Drawn at up to three pixels a CSS pixel (the surface's device scale says
// how many), within `max_pixels`.
base::Result<Surface> decode_svg(const std::string& bytes, std::uint64_t max_pixels);

}  // namespace htmlview
