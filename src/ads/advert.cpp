/*
 * Shows a web page in the advert strip and hands addresses it moves to over to the platform. The
 * view is made and loaded on the first request and only attached again on later ones, until it is
 * destroyed. When it reports a location other than its own page, the strip is removed first, and
 * the address is then opened if it is http or https, or else logged.
 */
#include "ads/advert.hpp"

#include <cctype>

#include "ads/advert_host.hpp"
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

// Returned by reference so that set_advert_host can replace it; advert_url reads the new value
// from then on.
std::string& advert_host() {
    static std::string host = AVATAR_ADVERT_HOST;
    return host;
}

}  // namespace

std::string advert_url() { return "http://" + advert_host() + kAdvertPath; }

bool set_advert_host(const std::string& host) {
    if (!valid_advert_host(host)) return false;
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
    if (is_web_address(location)) r.platform.urls.open(location);
    else r.platform.log.log("advert: not opening " + location);
}

void promo(shell::Root& r, const stage::TapEvent&) { r.platform.urls.open(kStoreURL, kStoreWindow); }

}  // namespace ads
