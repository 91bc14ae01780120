// A memory budget for one picture's decoding, on the calling thread: every
// allocation the decoder makes through these counts against it, so data
// that inflates past what its header claims fails while it is decoded,
// not after. Used as stb_image's allocator (STBI_MALLOC and friends).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace base::decode_budget {

inline thread_local std::size_t left = 0;

// What decoding a picture of w x h may use: its pixels and the decoder's
// working memory, a few times the decoded picture.
inline std::size_t for_picture(std::uint64_t w, std::uint64_t h) {
    return std::size_t(w * h * 4 * 6) + (std::size_t(4) << 20);
}
// Enough to read a header (the decoder's own state), no more.
constexpr std::size_t kHeader = std::size_t(1) << 20;

struct Block {
    std::size_t size;
    std::max_align_t pad;
};
inline Block* block_of(void* p) { return reinterpret_cast<Block*>(static_cast<char*>(p) - offsetof(Block, pad)); }

inline void* allocate(std::size_t n) {
    if (n > left) return nullptr;
    auto* b = static_cast<Block*>(std::malloc(offsetof(Block, pad) + n));
    if (!b) return nullptr;
    left -= n;
    b->size = n;
    return &b->pad;
}
inline void release(void* p) {
    if (!p) return;
    Block* b = block_of(p);
    left += b->size;
    std::free(b);
}
inline void* reallocate(void* p, std::size_t n) {
    if (!p) return allocate(n);
    Block* b = block_of(p);
    if (n > b->size && n - b->size > left) return nullptr;
    auto* nb = static_cast<Block*>(std::realloc(b, offsetof(Block, pad) + n));
    if (!nb) return nullptr;
    left = left + nb->size - n;
    nb->size = n;
    return &nb->pad;
}

}  // namespace base::decode_budget

#define STBI_MALLOC(n) ::base::decode_budget::allocate(n)
#define STBI_REALLOC(p, n) ::base::decode_budget::reallocate(p, n)
#define STBI_FREE(p) ::base::decode_budget::release(p)
