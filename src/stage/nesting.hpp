// How the pack's symbols hold one another (as placed children and through
// `use`), checked before anything walks them: no symbol may hold itself,
// nest deeper than artwork is drawn, expand to more items than a draw or a
// tap can get through, or scale its artwork past sane sizes.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "stage/content.hpp"

namespace stage {

// Far above the real pack (its largest symbol expands to a few thousand).
inline constexpr double kMaxExpandedItems = 1000000;
// How many times nesting may enlarge artwork, and the largest text it may
// then draw, in stage pixels.
inline constexpr double kMaxNestedScale = 1000;
inline constexpr double kMaxTextSize = 1000;  // of one text item, as given
inline constexpr double kMaxDrawnTextSize = 4096;

// Adds one line per problem to `out`; the names of symbols that hold
// themselves go to `cyclic`. True when there was none, so that walking the
// artwork ends soon. Iterative: the pack's nesting sets no recursion depth.
bool check_nesting(const Pack& pack, const std::vector<const Symbol*>& by_name, std::vector<std::string>& out,
                   std::set<std::string>& cyclic);

}  // namespace stage
