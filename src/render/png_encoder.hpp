// Our PNG writer: premultiplied ARGB in, a standard 8-bit PNG out, the
// pixel data compressed by libdeflate at a fast level. Saving a picture
// must fit within one frame, so speed matters as much as size here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services.hpp"

struct libdeflate_compressor;

namespace render {

class PngWriter : public platform::PngEncoder {
public:
    // The row filter applied before compression (PNG filter types 0 to 4),
    // or per row the one whose output has the smallest sum of magnitudes.
    enum class Filter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4, Adaptive = 5 };

    struct Options {
        int level = 1;                // libdeflate level, 1 (fastest) to 12
        Filter filter = Filter::None; // measured: smallest and fastest on our pictures
        bool rgb_when_opaque = true;  // colour type 2 when every pixel is opaque
    };

    PngWriter();
    explicit PngWriter(Options options);
    ~PngWriter() override;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Replaces `out` with the PNG file's bytes. Empty error on success;
    // on failure `out` is left empty. One writer serves one thread at a time.
    std::string encode(const platform::Bitmap& picture, std::vector<std::uint8_t>& out) override;

private:
    Options options_;
    libdeflate_compressor* compressor_ = nullptr;
    std::vector<std::uint8_t> rows_;  // filtered scanlines, kept between calls
    std::vector<std::uint8_t> trial_; // candidate rows of the adaptive filter
};

}  // namespace render
