/*
 * Decides whether a socket address may be reached, and splits an http or https URL into the host
 * and port that such a decision starts from. Reach looks up its host once, when constructed, and
 * keeps the resulting addresses; allowed() then accepts an address that public_address() passes,
 * or one equal to a kept address in both host and port. IPv4 addresses, and IPv6 ones that carry
 * an IPv4 address in the mapped or compatible form, go through the same range table. Nothing here
 * connects.
 */
#include "platform/desktop/webview/address.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cctype>
#include <cstring>

namespace webview {

namespace {

bool v4_public(std::uint32_t a) {
    struct Range {
        std::uint32_t net;
        int bits;
    };
    static const Range kLocal[] = {
        {0x00000000, 8},  {0x0a000000, 8},  {0x64400000, 10}, {0x7f000000, 8},  {0xa9fe0000, 16},
        {0xac100000, 12}, {0xc0000000, 24}, {0xc0000200, 24}, {0xc0a80000, 16}, {0xc6120000, 15},
        {0xc6336400, 24}, {0xcb007100, 24}, {0xe0000000, 4},  {0xf0000000, 4},
    };
    for (const Range& r : kLocal)
        if ((a >> (32 - r.bits)) == (r.net >> (32 - r.bits))) return false;
    return true;
}

int port_of(const sockaddr* a) {
    if (a->sa_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(a)->sin_port);
    if (a->sa_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(a)->sin6_port);
    return -1;
}

bool same_host(const sockaddr* a, const sockaddr* b) {
    if (a->sa_family != b->sa_family) return false;
    if (a->sa_family == AF_INET)
        return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in*>(b)->sin_addr.s_addr;
    if (a->sa_family == AF_INET6)
        return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(b)->sin6_addr, 16) == 0;
    return false;
}

}  // namespace

bool public_address(const sockaddr* a) {
    if (a->sa_family == AF_INET) return v4_public(ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr));
    if (a->sa_family != AF_INET6) return false;
    const auto& in6 = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
    const unsigned char* b = in6.s6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&in6) || IN6_IS_ADDR_V4COMPAT(&in6)) {
        std::uint32_t v4 = std::uint32_t(b[12]) << 24 | std::uint32_t(b[13]) << 16 | std::uint32_t(b[14]) << 8 | b[15];
        return v4_public(v4);
    }
    // The compatible-form test above leaves out :: and ::1, so they are refused here.
    if (IN6_IS_ADDR_UNSPECIFIED(&in6) || IN6_IS_ADDR_LOOPBACK(&in6)) return false;
    if ((b[0] & 0xfe) == 0xfc) return false;                                         // unique local
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return false;                         // link-local
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0xc0) return false;                         // site-local
    if (b[0] == 0xff) return false;                                                  // multicast
    if (b[0] == 0x20 && b[1] == 0x02) return false;                                  // 6to4, a v4 address inside
    if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xff && b[3] == 0x9b) return false;  // NAT64
    if (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0d && b[3] == 0xb8) return false;  // documentation
    return true;
}

// When the lookup fails the list stays empty, and allowed() then accepts public addresses only.
Reach::Reach(const std::string& host, int port) {
    addrinfo hints{};
    // One socket type, or the lookup could list each address once for every type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Passed as the service so that each address found carries the port allowed() compares.
    std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return;
    for (addrinfo* i = found; i; i = i->ai_next) {
        sockaddr_storage s{};
        std::memcpy(&s, i->ai_addr, std::min<std::size_t>(i->ai_addrlen, sizeof s));
        advert_.push_back(s);
    }
    ::freeaddrinfo(found);
}

bool Reach::allowed(const sockaddr* a) const {
    if (public_address(a)) return true;
    for (const auto& s : advert_) {
        auto* b = reinterpret_cast<const sockaddr*>(&s);
        if (same_host(a, b) && port_of(a) == port_of(b)) return true;
    }
    return false;
}

// Every refusal returns an empty host and port 0.
HostPort host_port(const std::string& url) {
    std::size_t colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    int port = scheme == "http" ? 80 : scheme == "https" ? 443 : 0;
    if (!port) return {};
    std::size_t start = colon + 3, end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find('@') != std::string::npos) return {};
    HostPort hp;
    std::size_t port_at = std::string::npos;
    if (!authority.empty() && authority[0] == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string::npos) return {};
        // For "[::1]:8080" the bracket closes at 4, giving the host "::1" and the port's colon at
        // 5.
        hp.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return {};
            port_at = close + 1;
        }
    } else {
        // Without a colon this is npos: the whole text is the host and the scheme's port stands.
        port_at = authority.rfind(':');
        hp.host = authority.substr(0, port_at);
    }
    hp.port = port;
    if (port_at != std::string::npos) {
        std::string digits = authority.substr(port_at + 1);
        // At most five digits, so std::stoi cannot overflow; 99999 gets through to the range check
        // and is refused there.
        if (digits.empty() || digits.size() > 5) return {};
        for (char c : digits)
            if (!std::isdigit(static_cast<unsigned char>(c))) return {};
        hp.port = std::stoi(digits);
        if (hp.port <= 0 || hp.port > 65535) return {};
    }
    if (hp.host.empty()) return {};
    return hp;
}

}  // namespace webview
