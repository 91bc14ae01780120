/*
 * Reads a raw deflate stream just far enough to know where its blocks lie, without producing the
 * unpacked data. walk_deflate() steps from block to block with a bit reader that refuses to pass
 * the end, and decodes Huffman symbols only to learn how many bits to skip. make_non_final() uses
 * the two offsets it finds to clear the final mark and write an empty stored block after the last
 * code.
 */
#include "render/deflate_join.hpp"

#include <cstring>

namespace render {

namespace {

constexpr int kMaxBits = 15;

// A bit cursor over the bytes, lowest bit of each byte first; both n_ and pos_ count bits.
class Bits {
public:
    Bits(const std::uint8_t* d, std::size_t n) : d_(d), n_(n * 8) {}
    // False once reading would pass the end.
    bool get(int count, unsigned& out) {
        // Checked before anything is read, so a failed read leaves the position alone. A count of
        // 0 succeeds with 0, which symbols without extra bits rely on.
        if (pos_ + std::size_t(count) > n_) return false;
        out = 0;
        for (int i = 0; i < count; ++i, ++pos_) out |= unsigned((d_[pos_ >> 3] >> (pos_ & 7)) & 1) << i;
        return true;
    }
    // Rounds up: 13 becomes 16, and 16 stays.
    void to_byte() { pos_ = (pos_ + 7) & ~std::size_t(7); }
    bool skip_bytes(std::size_t n) {
        if (pos_ + n * 8 > n_) return false;
        pos_ += n * 8;
        return true;
    }
    std::size_t pos() const { return pos_; }

private:
    const std::uint8_t* d_;
    std::size_t n_, pos_ = 0;
};

// Canonical Huffman code as counts per length and symbols in code order.
struct Code {
    short count[kMaxBits + 1] = {};
    short symbol[320] = {};
    // Needs a fresh Code, as the counts add up from zero. Lengths may be 0 (symbol unused) to 15.
    // A code that leaves bit patterns unassigned is accepted; decode() returns -1 on those.
    bool build(const unsigned char* lengths, int n) {
        for (int i = 0; i < n; ++i) ++count[lengths[i]];
        int left = 1;
        for (int len = 1; len <= kMaxBits; ++len) {
            // `left` is how many codes of this length are still free. Three codes of length 1 give
            // 2 - 3 = -1: refused.
            left = left * 2 - count[len];
            if (left < 0) return false;  // over-subscribed
        }
        short offs[kMaxBits + 2] = {};
        // Where each length's symbols start. Lengths {2,1,2} give offsets 0 for length 1 and 1 for
        // length 2, so `symbol` becomes {1,0,2}.
        for (int len = 1; len < kMaxBits; ++len) offs[len + 1] = short(offs[len] + count[len]);
        for (int i = 0; i < n; ++i)
            if (lengths[i]) symbol[offs[lengths[i]]++] = short(i);
        return true;
    }
    // One bit at a time: the pieces are small, this runs once per symbol.
    int decode(Bits& b) const {
        // `first` is the lowest code of the current length and `index` its place in `symbol`. With
        // lengths {2,1,2}, bits 1 1: at length 1 code 1 is past the single code, so first = 2 and
        // index = 1; at length 2 code 3 gives symbol[1 + 3 - 2] = 2.
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            unsigned bit;
            if (!b.get(1, bit)) return -1;
            code |= int(bit);
            int c = count[len];
            if (code - c < first) return symbol[index + (code - first)];
            index += c;
            first = (first + c) << 1;
            code <<= 1;
        }
        return -1;
    }
};

// Only the extra bit counts are needed, not the base lengths and distances, since nothing is
// unpacked.
const unsigned char kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const unsigned char kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

bool skip_symbols(Bits& b, const Code& lit, const Code& dist) {
    for (;;) {
        int s = lit.decode(b);
        if (s < 0) return false;
        if (s < 256) continue;
        if (s == 256) return true;
        s -= 257;
        unsigned v;
        // The fixed code also has symbols 286 and 287, which stand for no length: 286 - 257 = 29
        // is refused before the table is read.
        if (s >= 29 || !b.get(kLengthExtra[s], v)) return false;
        int d = dist.decode(b);
        if (d < 0 || d >= 30 || !b.get(kDistExtra[d], v)) return false;
    }
}

bool fixed_block(Bits& b) {
    // Built on the first call and shared from then on.
    static const auto codes = [] {
        struct Pair {
            Code lit, dist;
        } p;
        unsigned char l[288];
        for (int i = 0; i < 288; ++i) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        p.lit.build(l, 288);
        unsigned char d[30];
        std::memset(d, 5, sizeof d);
        p.dist.build(d, 30);
        return p;
    }();
    return skip_symbols(b, codes.lit, codes.dist);
}

bool dynamic_block(Bits& b) {
    static const unsigned char order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    unsigned hlit, hdist, hclen;
    if (!b.get(5, hlit) || !b.get(5, hdist) || !b.get(4, hclen)) return false;
    hlit += 257;
    hdist += 1;
    hclen += 4;
    // Keeps the two runs of lengths together at 316 or fewer, within lengths[320].
    if (hlit > 286 || hdist > 30) return false;
    unsigned char lengths[320] = {};
    for (unsigned i = 0; i < hclen; ++i) {
        unsigned v;
        if (!b.get(3, v)) return false;
        lengths[order[i]] = static_cast<unsigned char>(v);
    }
    Code lencode;
    if (!lencode.build(lengths, 19)) return false;
    std::memset(lengths, 0, sizeof lengths);
    // Literal and distance lengths form one run, and a repeat may cross from the first into the
    // second, so they are split only afterwards.
    for (unsigned i = 0; i < hlit + hdist;) {
        int s = lencode.decode(b);
        if (s < 0) return false;
        if (s < 16) {
            lengths[i++] = static_cast<unsigned char>(s);
            continue;
        }
        unsigned rep, v;
        unsigned char fill = 0;
        if (s == 16) {
            // Symbol 16 repeats the previous length, so it cannot come first.
            if (i == 0 || !b.get(2, v)) return false;
            fill = lengths[i - 1];
            rep = 3 + v;
        } else if (s == 17) {
            if (!b.get(3, v)) return false;
            rep = 3 + v;
        } else {
            if (!b.get(7, v)) return false;
            rep = 11 + v;
        }
        if (i + rep > hlit + hdist) return false;
        while (rep--) lengths[i++] = fill;
    }
    Code lit, dist;
    if (!lit.build(lengths, int(hlit)) || !dist.build(lengths + hlit, int(hdist))) return false;
    return skip_symbols(b, lit, dist);
}

}  // namespace

bool walk_deflate(const std::uint8_t* data, std::size_t size, DeflateBlocks& out) {
    Bits b(data, size);
    for (;;) {
        // Noted for every block, since only reading the block tells whether it is the last.
        std::size_t header = b.pos();
        unsigned final, type;
        if (!b.get(1, final) || !b.get(2, type)) return false;
        bool ok = false;
        if (type == 0) {
            b.to_byte();
            unsigned len, nlen;
            // NLEN must be LEN with its bits flipped. Type 3 matches no branch and leaves `ok`
            // false.
            ok = b.get(16, len) && b.get(16, nlen) && (len ^ 0xFFFFu) == nlen && b.skip_bytes(len);
        } else if (type == 1) {
            ok = fixed_block(b);
        } else if (type == 2) {
            ok = dynamic_block(b);
        }
        if (!ok) return false;
        if (final) {
            out = {header, b.pos()};
            return true;
        }
    }
}

std::size_t make_non_final(std::uint8_t* data, std::size_t size, std::size_t capacity) {
    DeflateBlocks blocks;
    if (!walk_deflate(data, size, blocks)) return 0;
    // Bit 13, say, is bit 5 of data[1].
    data[blocks.last_header_bit >> 3] &= std::uint8_t(~(1u << (blocks.last_header_bit & 7)));
    // After the last code: a stored block header (three zero bits), zero
    // padding to the byte, then LEN 0 and NLEN 0xFFFF.
    std::size_t end = blocks.end_bit;
    // Room for the three header bits, rounded up to a byte: end 21 gives 3 bytes, but end 22 gives
    // 4, as the header spills over.
    std::size_t bytes = (end + 3 + 7) / 8;
    // 0 also stands for too little room.
    if (bytes + 4 > capacity) return 0;
    // Clears what follows the last code in its byte: for end 21 the mask is 31, keeping five bits.
    // Ending on a byte boundary, there is no shared byte and the loop zeroes a new one.
    if (end & 7) data[end >> 3] &= std::uint8_t((1u << (end & 7)) - 1);
    for (std::size_t i = (end + 7) / 8; i < bytes; ++i) data[i] = 0;
    std::uint8_t tail[4] = {0, 0, 0xFF, 0xFF};
    std::memcpy(data + bytes, tail, 4);
    return bytes + 4;
}

}  // namespace render
