// Which addresses the advert page may reach: public ones, and the advert
// server itself on its own port even where it is local (a test server, a
// server on the user's network); never another local service.
#pragma once

#include <sys/socket.h>

#include <string>
#include <vector>

namespace webview {

// Not loopback, private, link-local, shared, multicast, reserved or unspecified.
bool public_address(const sockaddr* a);

class Reach {
public:
    // `host` and `port` of the advert server (its addresses are looked up now).
    Reach(const std::string& host, int port);
    bool allowed(const sockaddr* a) const;

private:
    std::vector<sockaddr_storage> advert_;
};

// The host and port an http or https address names, "" when it names none.
struct HostPort {
    std::string host;
    int port = 0;
};
HostPort host_port(const std::string& url);

}  // namespace webview
