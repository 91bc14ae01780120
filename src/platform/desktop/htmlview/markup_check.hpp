// A page's size as the layout will see it: the markup is parsed by the
// same parser with the same options the layout uses, and the depth and
// the elements and words are counted on that tree, so no markup can read
// one way here and another way there. The layout builds its elements
// recursively and lays them out in time growing fast with the nesting:
// a page past the limits is refused before it gets there.
#pragma once

#include <string>

#include "platform/desktop/htmlview/limits.hpp"
#include "base/result.hpp"

namespace htmlview {

struct MarkupSize {
    int depth = 0;   // deepest nesting of elements in the parsed tree
    int pieces = 0;  // elements and words of text in it
};

// The page is read up to its first NUL, as the layout reads it.
MarkupSize measure_markup(const std::string& html);

base::Result<void> check_markup(const std::string& html, const Limits& limits);

}  // namespace htmlview
