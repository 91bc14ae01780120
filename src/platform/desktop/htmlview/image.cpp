/*
 * Turns picture bytes into a cairo surface, and a data: address into the bytes it carries. A
 * picture loses its empty IDAT chunks, goes to the SVG decoder if it looks like SVG, and otherwise
 * has its header measured by stb_image before the pixels are decoded and premultiplied. The
 * decoder's allowance is shared state, base::decode_budget::left, so it is set again just before
 * both stb_image calls: a header-sized one, then one worked out from the picture's dimensions.
 */
#include "platform/desktop/htmlview/image.hpp"

#include "platform/desktop/htmlview/svg.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The PNG without its empty IDAT chunks: the decoder copies an empty one
// to a buffer it has not made yet (a null pointer to memcpy). The picture
// is the same.
std::string without_empty_idat(const std::string& png) {
    static const char kSig[] = "\x89PNG\r\n\x1a\n";
    // Other formats pass through unchanged, as does input too short to hold the signature.
    if (png.size() < 8 || png.compare(0, 8, kSig, 8) != 0) return png;
    std::string out = png.substr(0, 8);
    std::size_t at = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so 12 bytes
    // besides its data. This condition also keeps the subtraction below from wrapping.
    while (at + 12 <= png.size()) {
        // The length is big-endian; each byte is widened as unsigned first, so that one above 0x7f
        // does not sign-extend.
        std::uint32_t len = std::uint32_t(static_cast<unsigned char>(png[at])) << 24 |
                            std::uint32_t(static_cast<unsigned char>(png[at + 1])) << 16 |
                            std::uint32_t(static_cast<unsigned char>(png[at + 2])) << 8 |
                            std::uint32_t(static_cast<unsigned char>(png[at + 3]));
        // Compared with what is left instead of adding to `at`: with 100 bytes and `at` 60, a
        // length up to 28 fits.
        if (len > png.size() - at - 12) break;  // cut short: the decoder says so
        if (!(len == 0 && png.compare(at + 4, 4, "IDAT") == 0)) out.append(png, at, 12 + len);
        at += 12 + len;
    }
    // Whatever the loop did not walk, a cut-short chunk or a tail under 12 bytes, is kept as it
    // was. `at` is at most png.size(), where this appends nothing.
    out.append(png, at, std::string::npos);
    return out;
}
}  // namespace
// Decoding is held to a budget (base/decode_budget.hpp).
#include "base/decode_budget.hpp"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

#include <climits>
#include <cstring>
#include <strings.h>

namespace htmlview {

base::Result<Surface> decode_image(const std::string& given, std::uint64_t max_pixels) {
    using base::fail;
    const std::string bytes = without_empty_idat(given);
    // stb_image takes the length as an int, so the cast below needs this bound.
    if (bytes.empty() || bytes.size() > std::size_t(INT_MAX)) return fail("no picture");
    if (looks_like_svg(bytes)) return decode_svg(bytes, max_pixels);
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = int(bytes.size());
    int w = 0, h = 0, n = 0;
    // The header alone says how large the picture is: a small file may
    // claim a huge one.
    base::decode_budget::left = base::decode_budget::kHeader;
    if (!stbi_info_from_memory(data, len, &w, &h, &n))
        return fail(std::string("not a PNG, JPEG or GIF picture (") + stbi_failure_reason() + ")");
    // Multiplied in 64 bits, since two int sides can overflow an int. A `max_pixels` of 0 refuses
    // any picture that gets here.
    if (w <= 0 || h <= 0 || std::uint64_t(w) * std::uint64_t(h) > max_pixels)
        return fail(std::to_string(w) + "x" + std::to_string(h) + " pixels is more than " + std::to_string(max_pixels));
    // The pixels and the decoder's own working memory: a few times the
    // decoded picture, never more.
    const std::size_t budget = base::decode_budget::left = base::decode_budget::for_picture(w, h);
    // The 4 asks for RGBA whatever the file holds, so the copy below can step four bytes a pixel;
    // `n` still receives the file's own channel count.
    stbi_uc* rgba = stbi_load_from_memory(data, len, &w, &h, &n, 4);
    if (!rgba) {
        std::string why = stbi_failure_reason();
        // stb_image's terse reason is replaced by one that names the budget.
        if (why == "outofmem") why = "its data needs more than " + std::to_string(budget) + " bytes to decode";
        return fail("cannot decode the picture (" + why + ")");
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // cairo reports failure through the surface's status, not a null pointer, so even a failed
    // surface is destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        stbi_image_free(rgba);
        cairo_surface_destroy(s);
        return fail("no memory for the picture");
    }
    // Writing to the pixels directly must sit between this flush and the mark_dirty below, or
    // cairo may work from stale contents.
    cairo_surface_flush(s);
    unsigned char* out = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        // Rows are found by cairo's stride, which may be wider than the picture; the decoder's
        // rows are packed. The size_t casts keep both offsets out of int arithmetic.
        auto* row = reinterpret_cast<std::uint32_t*>(out + std::size_t(y) * stride);
        const stbi_uc* in = rgba + std::size_t(y) * w * 4;
        for (int x = 0; x < w; ++x, in += 4) {
            std::uint32_t a = in[3];
            // cairo wants premultiplied alpha.
            std::uint32_t r = (in[0] * a + 127) / 255, g = (in[1] * a + 127) / 255, b = (in[2] * a + 127) / 255;
            // ARGB32 is a native-endian 32-bit word with alpha on top, so shifts are right on any
            // byte order. Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255
            // = 100.
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    stbi_image_free(rgba);
    // The surface's one reference passes to the shared pointer, which destroys it with the last
    // copy.
    return Surface(s, cairo_surface_destroy);
}

namespace {

// Accepts the standard alphabet and the URL one (- and _) alike; -1 for anything else.
int base64_value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The address splits at its first comma: what is before it says how the rest is encoded. An
// address with nothing after the comma gives an empty string, not a failure.
base::Result<std::string> data_url_bytes(const std::string& url, std::size_t max_bytes) {
    using base::fail;
    if (url.size() < 5 || strncasecmp(url.c_str(), "data:", 5) != 0) return fail("not a data: address");
    std::size_t comma = url.find(',');
    if (comma == std::string::npos) return fail("a data: address without its data");
    const auto too_large = fail("more than " + std::to_string(max_bytes) + " bytes");
    std::string meta = url.substr(5, comma - 5);
    bool base64 = meta.size() >= 7 && strcasecmp(meta.c_str() + meta.size() - 7, ";base64") == 0;
    std::string out;
    if (base64) {
        // `acc` gathers 6 bits a character and gives up a byte once 8 are waiting. "TW" is 19 and
        // 22: 19 * 64 + 22 = 1238 with 12 bits, and 1238 >> 4 = 77, 'M', leaving 4 bits for the
        // next. Older bits shift off the top harmlessly.
        unsigned acc = 0;
        int bits = 0;
        for (std::size_t i = comma + 1; i < url.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(url[i]);
            // Padding ends the data; leftover bits short of a byte are dropped.
            if (c == '=') break;
            if (c <= ' ') continue;
            int v = base64_value(c);
            if (v < 0) return fail("bad base64 in a data: address");
            acc = (acc << 6) | unsigned(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out += char((acc >> bits) & 0xff);
                if (out.size() > max_bytes) return too_large;
            }
        }
    } else {
        for (std::size_t i = comma + 1; i < url.size(); ++i) {
            // "%41" becomes 4 * 16 + 1 = 65, 'A'. A percent sign without two hex digits after it
            // is kept literally.
            if (url[i] == '%' && i + 2 < url.size() && hex_value(url[i + 1]) >= 0 && hex_value(url[i + 2]) >= 0) {
                out += char(hex_value(url[i + 1]) * 16 + hex_value(url[i + 2]));
                i += 2;
            } else {
                out += url[i];
            }
            if (out.size() > max_bytes) return too_large;
        }
    }
    return out;
}

}  // namespace htmlview
