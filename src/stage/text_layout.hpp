// Where the lines of a text item go, told once for every painter: the block
// of lines is centred in the box, in each line box the band from ascent to
// descent is centred, and each line is aligned by its own width.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "stage/content.hpp"

namespace stage {

inline std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        std::size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? nl : nl - start));
        if (nl == std::string::npos) return lines;
        start = nl + 1;
    }
}

struct TextBlock {
    // `ascent` and `descent` both measured away from the baseline.
    TextBlock(const DrawItem& item, std::size_t lines, double ascent, double descent)
        : item_(item),
          line_h_(item.size * item.line_height),
          top_(item.y + (item.h - line_h_ * double(lines)) / 2),
          band_((line_h_ + ascent - descent) / 2) {}

    double baseline(std::size_t line) const { return top_ + line_h_ * double(line) + band_; }
    double left(double line_width) const {
        switch (item_.align) {
            case TextAlign::Center: return item_.x + (item_.w - line_width) / 2;
            case TextAlign::Right: return item_.x + item_.w - line_width;
            case TextAlign::Left: break;
        }
        return item_.x;
    }

private:
    const DrawItem& item_;
    double line_h_, top_, band_;
};

}  // namespace stage
