// Pictures a page shows: PNG, JPEG and the first frame of a GIF, decoded
// into cairo surfaces, refused above a pixel count before any decoding.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/result.hpp"

namespace htmlview {

using Surface = std::shared_ptr<cairo_surface_t>;

base::Result<Surface> decode_image(const std::string& bytes, std::uint64_t max_pixels);

// The bytes of a data: address (base64 or percent-encoded).
base::Result<std::string> data_url_bytes(const std::string& url, std::size_t max_bytes);

}  // namespace htmlview
