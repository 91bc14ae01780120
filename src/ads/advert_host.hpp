// Whether a string may name the advert server: kept apart from the strip
// so that the desktop program's starter can check its arguments without
// the app.
#pragma once

#include <string>

namespace ads {

// A name or an address, and an optional port: nothing that could turn the
// address into another path, user or scheme.
bool valid_advert_host(const std::string& host);

}  // namespace ads
