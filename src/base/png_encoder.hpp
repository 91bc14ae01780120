// Turning a picture into a PNG file's bytes: the services hand the app one
// (our own writer natively, the browser's canvas on the web).
#pragma once

#include <cstdint>
#include <vector>

#include "base/bitmap.hpp"
#include "base/result.hpp"

namespace base {

class PngEncoder {
public:
    virtual ~PngEncoder() = default;
    virtual Result<std::vector<std::uint8_t>> encode(const Bitmap& picture) = 0;
};

}  // namespace base
