/*
 * Serves HTTP proxy requests on a loopback port picked by the kernel. One detached thread accepts
 * connections and starts another for each it takes, up to a limit kept in a shared counter. There
 * serve reads the request head, connect_checked looks up the host and connects to an address Reach
 * allows, and relay copies bytes both ways until one side ends or both fall silent. CONNECT
 * becomes a plain tunnel; other requests are rewritten for the server.
 */
#include "platform/desktop/webview/proxy.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <thread>

namespace webview {

namespace {

// Checked before each read, so a head may pass it by up to one read buffer.
constexpr std::size_t kMaxHead = 32 * 1024;
constexpr int kMaxConnections = 48;
// Both limits apply to a single wait: the first to each address tried, the second to each silence.
constexpr int kConnectMs = 5000, kIdleMs = 30000;
std::atomic<int> open_connections{0};

// A send may take part of the data, so it loops. MSG_NOSIGNAL turns a closed peer into an error;
// the default SIGPIPE would end the whole process.
bool send_all(int fd, const char* p, std::size_t n) {
    while (n) {
        ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k, n -= std::size_t(k);
    }
    return true;
}

bool send_all(int fd, const std::string& s) { return send_all(fd, s.data(), s.size()); }

void refuse(int fd, const char* status) {
    send_all(fd, std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

// A connection to the first address of `host` that the page may reach.
int connect_checked(const Reach& reach, const std::string& host, int port, bool& forbidden) {
    // Stays false when the lookup itself fails, so serve answers 502; 403 means that addresses
    // were found and none was allowed.
    forbidden = false;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    bool any_allowed = false;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        if (!reach.allowed(a->ai_addr)) continue;
        any_allowed = true;
        // Non-blocking, so that the poll below bounds the connect; a blocking one could wait far
        // longer.
        fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            ::close(fd), fd = -1;
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        // A failed connect also wakes the poll, so the socket's own error decides.
        int err = 0;
        socklen_t len = sizeof err;
        if (::poll(&p, 1, kConnectMs) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err) {
            ::close(fd), fd = -1;
            continue;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    ::freeaddrinfo(found);
    forbidden = !any_allowed;
    return fd;
}

void relay(int a, int b) {
    char buf[16384];
    for (;;) {
        pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        int n = ::poll(p, 2, kIdleMs);
        if (n <= 0) return;
        for (int i = 0; i < 2; ++i) {
            // Hang-ups and errors are read as well: recv then returns the remaining bytes, or the
            // end that stops the relay.
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = ::recv(p[i].fd, buf, sizeof buf, 0);
            if (got <= 0 || !send_all(p[1 - i].fd, buf, std::size_t(got))) return;
        }
    }
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void serve(const Reach& reach, int client) {
    std::string head;
    char buf[4096];
    std::size_t end;
    while ((end = head.find("\r\n\r\n")) == std::string::npos) {
        pollfd p{client, POLLIN, 0};
        if (head.size() > kMaxHead || ::poll(&p, 1, kIdleMs) != 1) return;
        ssize_t got = ::recv(client, buf, sizeof buf, 0);
        if (got <= 0) return;
        head.append(buf, std::size_t(got));
    }
    // Bytes after the blank line are the start of a body or of the tunnel's traffic; they were
    // already read from the socket and must be passed on.
    std::string rest = head.substr(end + 4);
    // Keeps the line end of the last header and drops the blank line.
    head.resize(end + 2);
    std::istringstream lines(head);
    std::string first;
    std::getline(lines, first);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    std::istringstream words(first);
    std::string method, target, version;
    if (!(words >> method >> target >> version)) return refuse(client, "400 Bad Request");
    bool tunnel = method == "CONNECT";
    // A CONNECT target is a bare host and port, so it gets a scheme to be parsed like a full
    // address.
    HostPort where = tunnel ? host_port("https://" + target) : host_port(target);
    if (where.host.empty() || (!tunnel && lower(target).rfind("http://", 0) != 0))
        return refuse(client, "400 Bad Request");
    bool forbidden = false;
    int server = connect_checked(reach, where.host, where.port, forbidden);
    if (server < 0) return refuse(client, forbidden ? "403 Forbidden" : "502 Bad Gateway");
    bool ok;
    if (tunnel) {
        ok = send_all(client, "HTTP/1.1 200 Connection established\r\n\r\n") && send_all(server, rest);
    } else {
        // One request on the connection: the server closes after its answer.
        std::size_t path = target.find('/', target.find("://") + 3);
        // A proxy is sent the full address, a server expects the path: a target ending in /ad?x=1
        // after its host gives GET /ad?x=1. The search starts behind the scheme's own slashes.
        std::string out = method + " " + (path == std::string::npos ? "/" : target.substr(path)) + " " + version +
                          "\r\n";
        for (std::string l; std::getline(lines, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            // These headers concern the connection to the proxy, not the server.
            std::string name = lower(l.substr(0, l.find(':')));
            if (l.empty() || name == "connection" || name == "proxy-connection" || name == "keep-alive" ||
                name == "proxy-authorization")
                continue;
            out += l + "\r\n";
        }
        out += "Connection: close\r\n\r\n";
        ok = send_all(server, out) && send_all(server, rest);
    }
    if (ok) relay(client, server);
    ::close(server);
}

}  // namespace

// Already listening when it returns, so the engine can connect at once. The threads are detached
// and keep the reference, so reach must outlive them.
std::string start_proxy(const Reach& reach) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return "";
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Port 0 in the bind lets the kernel choose; getsockname then writes the chosen port into a.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return "";
    }
    std::thread([fd, &reach] {
        for (;;) {
            int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;
            }
            if (open_connections >= kMaxConnections) {
                ::close(c);
                continue;
            }
            // Counted here and not in the new thread, so a burst of connections cannot pass the
            // limit before their threads run.
            ++open_connections;
            std::thread([c, &reach] {
                // serve leaves the client socket open on every return; it is closed here.
                serve(reach, c);
                ::close(c);
                --open_connections;
            }).detach();
        }
    }).detach();
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
}

}  // namespace webview
