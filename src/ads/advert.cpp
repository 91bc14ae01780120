#include "ads/advert.hpp"

#include <cctype>

#include "ads/promotion.hpp"

#ifndef AVATAR_ADVERT_HOST
#define AVATAR_ADVERT_HOST "ads.avatar-creator.invalid"
#endif

namespace ads {

namespace {

bool starts_with_nocase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool is_web_address(const std::string& url) {
    return starts_with_nocase(url, "http://") || starts_with_nocase(url, "https://");
}

std::string& advert_host() {
    static std::string host = AVATAR_ADVERT_HOST;
    return host;
}

// A name or an address, and an optional port: nothing that could turn the
// address into another path, user or scheme.
bool valid_host(const std::string& h) {
    std::size_t end = 0;
    if (!h.empty() && h[0] == '[') {
        end = h.find(']');
        if (end == std::string::npos || end == 1) return false;
        for (std::size_t i = 1; i < end; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(h[i])) && h[i] != ':' && h[i] != '.') return false;
        ++end;
    } else {
        while (end < h.size() && (std::isalnum(static_cast<unsigned char>(h[end])) || h[end] == '-' || h[end] == '.'))
            ++end;
        if (end == 0 || h[0] == '-' || h[0] == '.') return false;
    }
    if (end == h.size()) return true;
    if (h[end] != ':' || h.size() - end - 1 == 0 || h.size() - end - 1 > 5) return false;
    long port = 0;
    for (std::size_t i = end + 1; i < h.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(h[i]))) return false;
        port = port * 10 + (h[i] - '0');
    }
    return port >= 1 && port <= 65535;
}

}  // namespace

std::string advert_url() { return "http://" + advert_host() + kAdvertPath; }

bool set_advert_host(const std::string& host) {
    if (!valid_host(host)) return false;
    advert_host() = host;
    return true;
}

void createAd(shell::Root& r) {
    if (!r.advert) {
        r.advert = r.platform.adverts.create();
        if (!r.advert) return;
        r.advert->set_rect({kStripX, kStripY, kStripW, kStripH});
        r.advert->on_location_change([&r](const std::string& loc) { onLocationChange(r, loc); });
        r.advert->load(r.myAdvertURL);
    }
    r.advert->attach();
}

void destroyAd(shell::Root& r) {
    if (!r.advert) return;
    r.platform.log.log("removing advert");
    r.advert->detach();
    r.advert.reset();
}

void onLocationChange(shell::Root& r, const std::string& location) {
    if (!r.advert) return;  // a late report from a view already dropped
    if (r.advert->location() == r.myAdvertURL) return;
    destroyAd(r);
    // The page is outside input: only web addresses leave the app from it.
    if (is_web_address(location))
        r.platform.urls.open(location);
    else
        r.platform.log.log("advert: not opening " + location);
}

void promo(shell::Root& r, const stage::TapEvent&) { r.platform.urls.open(kStoreURL, kStoreWindow); }

}  // namespace ads
