// Reading pack.json into the content model. Private to the loader.
// Reports what cannot be read (syntax, unknown fields, wrong types, bad
// colours, bad path data); whether the values make sense is validate()'s.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "stage/content.hpp"

namespace stage {

// Fills `pack` from the text of pack.json, appending one line per problem.
// False when the text is not JSON at all: then there is nothing to check.
// `paths_in_range`, when given, tells whether every path's points lie in
// range (points_in_range), each distinct path looked at once.
bool read_pack_json(std::string_view text, Pack& pack, std::vector<std::string>& problems,
                    bool* paths_in_range = nullptr);

// 1-based line and column of a byte offset in text.
struct TextPos {
    int line = 1, column = 1;
};
TextPos text_pos(std::string_view text, std::size_t offset);

// "#rrggbb" or "#rrggbbaa".
base::Result<Color> parse_color(std::string_view s);

// "stop", "goto-stop N", "goto-play N" (N a whole number).
base::Result<FrameAction> parse_action(std::string_view s);

// Frames of one symbol, and a pack, are capped so that a hand-edited
// "repeat" cannot exhaust memory.
inline constexpr long kMaxFrames = 10000;
// Drawing items in all frames of all symbols, repeats counted: a few
// hundred megabytes at most (the real pack holds tens of thousands).
inline constexpr long kMaxPackItems = 1000000;

}  // namespace stage
