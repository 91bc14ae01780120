/*
 * Decodes the PNG files that a pack's frames name and stores their RGBA pixels in the pack under
 * the image's name. For each file, decode_picture judges the header, works out from it how many
 * bytes the data must inflate to, and inflates once just to compare. Only then does stb_image
 * decode the picture. Both stb calls draw on base::decode_budget::left, which has to be set anew
 * right before each.
 */
#include "stage/pictures.hpp"

#include <cstring>

#include "stage/content.hpp"
#include "stage/pack_files.hpp"

// Decoding is held to a budget: the header is checked first, and the data
// may not allocate past what that header allows.
#include "base/decode_budget.hpp"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace stage {

namespace {

std::uint32_t be32(const unsigned char* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// The bytes the image data inflates to, by the header: each row of each
// pass, with its filter byte. 0 for a header no PNG has.
std::uint64_t inflated_size(std::uint32_t w, std::uint32_t h, int depth, int colour, bool interlaced) {
    // PNG colour types to samples per pixel: grey, RGB, palette index, grey with alpha, RGBA.
    int channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 3 ? 1 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
    if (!channels || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)) return 0;
    const std::uint64_t bits = std::uint64_t(channels) * std::uint64_t(depth);
    // Rows are padded to whole bytes: three rows of 10 one-bit pixels take 3 * (1 + 2) = 9 bytes.
    // A pass without pixels has no rows, hence no filter bytes either.
    auto rows = [&](std::uint64_t pw, std::uint64_t ph) { return pw && ph ? ph * (1 + (pw * bits + 7) / 8) : 0; };
    if (!interlaced) return rows(w, h);
    // Where each of the seven Adam7 passes starts, and its steps across and down.
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    std::uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        // Rounds up, as a started step still holds a pixel: in the second pass a width of 5 gives
        // 1, a width of 4 none. The comparison keeps the unsigned subtraction from wrapping.
        std::uint64_t pw = w > std::uint32_t(x0[p]) ? (w - x0[p] + dx[p] - 1) / dx[p] : 0;
        std::uint64_t ph = h > std::uint32_t(y0[p]) ? (h - y0[p] + dy[p] - 1) / dy[p] : 0;
        total += rows(pw, ph);
    }
    return total;
}

// Whether the image data, every IDAT chunk joined, inflates to exactly
// `expected` bytes: never more is inflated than that and one byte.
std::string data_problem(const std::vector<unsigned char>& b, std::uint64_t expected) {
    std::vector<char> data;
    // Chunks start after the 8-byte signature. Each has 12 bytes around its data: length, type and
    // checksum.
    for (std::size_t at = 8; at + 12 <= b.size();) {
        std::uint32_t len = be32(&b[at]);
        // Compared by subtraction, which the loop's condition keeps from going below zero; adding
        // len to at could overflow where size_t has 32 bits.
        if (len > b.size() - at - 12) return "is cut short (a chunk runs past the end of the file)";
        if (std::memcmp(&b[at + 4], "IDAT", 4) == 0) data.insert(data.end(), &b[at + 8], &b[at + 8 + len]);
        if (std::memcmp(&b[at + 4], "IEND", 4) == 0) break;
        at += 12 + std::size_t(len);
    }
    if (data.empty()) return "has no picture data";
    // The spare byte tells data that is too long from data that fits exactly.
    std::vector<char> out(std::size_t(expected) + 1);
    base::decode_budget::left = base::decode_budget::kHeader;
    int got = stbi_zlib_decode_buffer(out.data(), int(out.size()), data.data(), int(data.size()));
    if (got < 0)
        return "is damaged: its picture data does not inflate within the " + std::to_string(expected) +
               " bytes its header says";
    if (std::uint64_t(got) != expected)
        return "is damaged: its picture data inflates to " + std::to_string(got) + " bytes, not the " +
               std::to_string(expected) + " its header says";
    return "";
}

}  // namespace

// Read from the header alone, at four bytes a pixel: 640 by 480 gives 1228800. 0 when the first
// chunk is not IHDR.
std::uint64_t decoded_bytes(const std::vector<unsigned char>& b) {
    if (b.size() < 24 || std::memcmp(&b[12], "IHDR", 4) != 0) return 0;
    return std::uint64_t(be32(&b[16])) * be32(&b[20]) * 4;
}

// Checks run from cheap to costly. The 33 bytes are the signature and the whole IHDR chunk (8 +
// 25), so the fixed offsets up to 28 can be read.
base::Result<Picture> decode_picture(const std::vector<unsigned char>& b, const MediaLimits& limits) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 33 || std::memcmp(b.data(), kSig, 8) != 0 || std::memcmp(&b[12], "IHDR", 4) != 0)
        return base::fail("is not a PNG file");
    if (std::string why = picture_problem(b, limits); !why.empty()) return base::fail(why);
    const std::uint32_t w = be32(&b[16]), h = be32(&b[20]);
    std::uint64_t expected = inflated_size(w, h, b[24], b[25], b[28] == 1);
    if (!expected || b[26] != 0 || b[27] != 0 || b[28] > 1) return base::fail("is a PNG of a kind no decoder reads");
    if (std::string why = data_problem(b, expected); !why.empty()) return base::fail(why);
    int iw = 0, ih = 0, n = 0;
    // The trial inflation had its own budget, so this one is set for the full decode.
    base::decode_budget::left = base::decode_budget::for_picture(w, h);
    unsigned char* px = stbi_load_from_memory(b.data(), int(b.size()), &iw, &ih, &n, 4);
    if (!px) return base::fail(std::string("is damaged: ") + stbi_failure_reason());
    Picture p;
    p.w = iw, p.h = ih;
    // The pixels are copied because stb owns px, which must go back through stbi_image_free.
    p.rgba.assign(px, px + std::size_t(iw) * std::size_t(ih) * 4);
    stbi_image_free(px);
    return p;
}

std::vector<std::string> decode_pictures(Pack& pack, const MediaLimits& limits) {
    std::vector<std::string> problems;
    for (auto& [name, sym] : pack.symbols)
        for (auto& frame : sym.frames)
            for (auto& it : frame.items) {
                // A picture already in the pack is not read again, however many frames use it.
                if (it.kind != ItemKind::Image || pack.pictures.count(it.image)) continue;
                auto real = resolve_pack_file(pack.dir, std::filesystem::path("images") / it.image);
                std::vector<unsigned char> bytes;
                // An empty why means all went well so far; a failure at any step becomes one line,
                // and the loop goes on to the next item.
                std::string why = real ? read_media_file(real.value(), limits, bytes) : real.error();
                base::Result<Picture> pic = why.empty() ? decode_picture(bytes, limits)
                                                        : base::Result<Picture>(base::fail(why));
                if (pic) pack.pictures.emplace(it.image, std::move(pic.value()));
                else problems.push_back("images/" + it.image + ": " + pic.error());
            }
    return problems;
}

}  // namespace stage
