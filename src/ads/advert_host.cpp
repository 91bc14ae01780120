/*
 * Scans the string once from left to right: a bracketed or plain host first, then either the end
 * or a colon and a port, with nothing left over.
 */
#include "ads/advert_host.hpp"

#include <cctype>

namespace ads {

bool valid_advert_host(const std::string& h) {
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
    // One to five digits: the cap holds port to 99999, so it cannot overflow before the last check
    // refuses 0 or 65536.
    if (h[end] != ':' || h.size() - end - 1 == 0 || h.size() - end - 1 > 5) return false;
    long port = 0;
    for (std::size_t i = end + 1; i < h.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(h[i]))) return false;
        port = port * 10 + (h[i] - '0');
    }
    return port >= 1 && port <= 65535;
}

}  // namespace ads
