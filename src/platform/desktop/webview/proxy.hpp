// The page's only way out: an HTTP proxy on the view's own loopback that
// the engine is told to use for every request. It looks each host up
// itself, connects only where Reach allows, to the address it checked (so
// a name that changes its answer gains nothing), and relays the bytes.
#pragma once

#include <string>

#include "platform/desktop/webview/address.hpp"

namespace webview {

// Starts serving on its own thread; the proxy's address ("http://127.0.0.1:N"),
// or "" when it cannot listen.
std::string start_proxy(const Reach& reach);

}  // namespace webview
