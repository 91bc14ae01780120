// Joining raw deflate streams compressed apart into one stream, as parallel
// compressors do: every piece but the last loses its final-block mark and
// ends with an empty stored block, which brings it to a byte boundary.
#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

// Walks the blocks of a complete raw deflate stream in data[0, size).
// `size` shrinks to the bytes the stream uses. False when it is not one.
struct DeflateBlocks {
    std::size_t last_header_bit = 0;  // bit offset of the final block's header
    std::size_t end_bit = 0;          // bit offset just past its end-of-block code
};
bool walk_deflate(const std::uint8_t* data, std::size_t size, DeflateBlocks& out);

// Rewrites a complete stream in place as a piece to be followed by more:
// returns its new length (at most size + 5, so leave room), or 0 when the
// data is not a deflate stream.
std::size_t make_non_final(std::uint8_t* data, std::size_t size, std::size_t capacity);

}  // namespace render
