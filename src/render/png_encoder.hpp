// Our PNG writer: premultiplied ARGB in, a standard 8-bit PNG out, the
// pixel data filtered per row and compressed by libdeflate in one zlib
// stream, its rows cut into segments compressed on several cores at once.
// Saving a picture must fit within one frame, and the file should be no
// larger than what libpng's defaults make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/png_encoder.hpp"

struct libdeflate_compressor;

namespace render {

class PngWriter : public base::PngEncoder {
public:
    // The row filter applied before compression (PNG filter types 0 to 4),
    // or per row whichever of None, Sub, Up and Paeth leaves the smallest
    // sum of magnitudes.
    enum class Filter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4, Adaptive = 5 };

    struct Options {
        // Measured on the dress-up picture: level 6 with per-row filters is
        // the fastest setting whose file is no larger than libpng's; level 1
        // unfiltered is twice as fast but its file is an eighth larger.
        int level = 6;  // libdeflate level, 1 (fastest) to 12
        Filter filter = Filter::Adaptive;
        bool rgb_when_opaque = true;  // colour type 2 when every pixel is opaque
        // Threads that compress the row segments of a big picture at once
        // (0: one per CPU the process may run on). The file does not depend on it.
        int threads = 0;
    };

    PngWriter();
    explicit PngWriter(Options options);
    ~PngWriter() override;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // The PNG file's bytes. One writer serves one thread at a time.
    base::Result<std::vector<std::uint8_t>> encode(const base::Bitmap& picture) override;

private:
    struct Segment {
        std::size_t y0 = 0, y1 = 0;   // rows
        std::vector<std::uint8_t> z;  // its raw deflate piece
        std::size_t size = 0;
    };
    std::string encode_segment(const base::Bitmap& picture, bool rgb, Segment& seg, libdeflate_compressor* compressor,
                               bool last);

    Options options_;
    libdeflate_compressor* compressor_ = nullptr;
    std::vector<libdeflate_compressor*> extra_;  // one more per further segment
    std::vector<Segment> segments_;
    std::vector<std::uint8_t> rows_;  // filtered scanlines, kept between calls
};

}  // namespace render
