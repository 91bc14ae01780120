/*
 * Resolves references with curl's URL parser, after cleaning them and letting other schemes past
 * untouched.
 */
#include "platform/desktop/htmlview/url.hpp"

#include <curl/curl.h>

#include <cctype>

namespace htmlview {

namespace {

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

std::optional<std::string> resolve(const std::string& base, const std::string& ref) {
    std::string r = clean_address(ref);
    std::string scheme = scheme_of(r);
    if (!scheme.empty() && scheme != "http" && scheme != "https") return r;
    // Serving as its own base, an absolute address does not depend on the page's being valid.
    if (!scheme.empty()) return through_curl(r, r);
    return through_curl(base, r);
}

}  // namespace htmlview
