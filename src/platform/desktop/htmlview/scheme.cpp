/*
 * Reads the scheme off the front of an address and decides from it whether the address may be
 * fetched. The text is cleaned first, so the scheme test sees the same letters a browser would.
 */
#include <cctype>

#include "platform/desktop/htmlview/url.hpp"

namespace htmlview {

std::string clean_address(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    std::string out;
    // Spaces inside stay, but "java\nscript:x" comes out as "javascript:x", so a split scheme is
    // still recognised.
    for (std::size_t i = a; i < b; ++i)
        if (s[i] != '\t' && s[i] != '\n' && s[i] != '\r') out += s[i];
    return out;
}

std::string scheme_of(const std::string& url) {
    std::string s = clean_address(url);
    // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return {};
    std::string out;
    for (char c : s) {
        if (c == ':') return out;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
        out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return {};
}

bool fetchable(const std::string& url) {
    std::string s = scheme_of(url);
    return s == "http" || s == "https";
}

}  // namespace htmlview
