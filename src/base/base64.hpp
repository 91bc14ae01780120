// Bytes as base64 text, for data: addresses (a page's inline pictures, the
// title picture in the web page).
#pragma once

#include <string>
#include <string_view>

namespace base {

inline std::string base64(std::string_view in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : in) {
        acc = (acc << 8) | c, bits += 8;
        while (bits >= 6) out += k[(acc >> (bits -= 6)) & 63];
    }
    if (bits) out += k[(acc << (6 - bits)) & 63];
    while (out.size() % 4) out += '=';
    return out;
}

}  // namespace base
