// The advert strip and the promotion panel.
#pragma once

#include <string>

#include "shell/root.hpp"

namespace ads {

using shell::Clip;

inline constexpr double kStripX = 321, kStripY = 420, kStripW = 480, kStripH = 60;
inline const char* kAdvertPath = "/mobileads/dressupbrisvelavatar.html";

std::string advert_url();  // http://<advert host><path>
// The advert server for this run, "name" or "name:port" (the build's
// setting otherwise); false, changing nothing, for anything else.
bool set_advert_host(const std::string& host);

void createAd(shell::Root& r);
void destroyAd(shell::Root& r);
void onLocationChange(shell::Root& r, const std::string& location);
void promo(shell::Root& r, const stage::TapEvent& e);

}  // namespace ads
