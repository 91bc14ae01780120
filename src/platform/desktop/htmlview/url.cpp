#include "platform/desktop/htmlview/url.hpp"

#include <curl/curl.h>

#include <cctype>

namespace htmlview {

namespace {

// Leading and trailing spaces go, tabs and line breaks inside too, as
// browsers read an href.
std::string clean(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    std::string out;
    for (std::size_t i = a; i < b; ++i)
        if (s[i] != '\t' && s[i] != '\n' && s[i] != '\r') out += s[i];
    return out;
}

std::optional<std::string> through_curl(const std::string& base, const std::string& ref) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<std::string> out;
    if (curl_url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_URL, ref.c_str(), CURLU_URLENCODE) == CURLUE_OK) {
        char* s = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &s, 0) == CURLUE_OK && s) out = s;
        curl_free(s);
    }
    curl_url_cleanup(u);
    return out;
}

}  // namespace

std::string scheme_of(const std::string& url) {
    std::string s = clean(url);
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

std::optional<std::string> resolve(const std::string& base, const std::string& ref) {
    std::string r = clean(ref);
    std::string scheme = scheme_of(r);
    if (!scheme.empty() && scheme != "http" && scheme != "https") return r;
    if (!scheme.empty()) return through_curl(r, r);
    return through_curl(base, r);
}

}  // namespace htmlview
