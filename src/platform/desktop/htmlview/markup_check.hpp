// A cheap look at a page before it is parsed: the parser and the layout
// take time growing with the square of the nesting, and memory with every
// element and word, so a hostile page is refused here, in one pass.
#pragma once

#include <string>

#include "platform/desktop/htmlview/limits.hpp"
#include "base/result.hpp"

namespace htmlview {

struct MarkupSize {
    int depth = 0;  // deepest nesting of elements, as the tags say
    int pieces = 0; // elements and words of text
};

MarkupSize measure_markup(const std::string& html);

base::Result<void> check_markup(const std::string& html, const Limits& limits);

}  // namespace htmlview
