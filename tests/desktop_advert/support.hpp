// The advert tests' world: a folder of pages and pictures served by
// server.py on 127.0.0.1, and a strip whose events run on the test's own
// thread as they would on the event thread.
#pragma once

#include <stb_image_write.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <cairo.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/processes.hpp"
#include "platform/desktop/advert.hpp"
#include "support/events.hpp"

namespace advert_test {

namespace fs = std::filesystem;

// Memory figures mean nothing under AddressSanitizer (its shadow and quarantine).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

inline void write_file(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

inline void to_string_sink(void* ctx, void* data, int n) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), std::size_t(n));
}

// A picture of one colour (0xRRGGBB), as PNG or JPEG bytes.
inline std::string solid(int w, int h, std::uint32_t rgb, bool jpeg = false) {
    std::vector<unsigned char> px(std::size_t(w) * h * 3);
    for (std::size_t i = 0; i < px.size(); i += 3) px[i] = rgb >> 16, px[i + 1] = rgb >> 8 & 255, px[i + 2] = rgb & 255;
    std::string out;
    if (jpeg) stbi_write_jpg_to_func(to_string_sink, &out, w, h, 3, px.data(), 95);
    else stbi_write_png_to_func(to_string_sink, &out, w, h, 3, px.data(), w * 3);
    return out;
}

// A 1x1 GIF of two frames: red, then blue.
inline std::string two_frame_gif() {
    const unsigned char b[] = {'G',  'I', 'F', '8', '9', 'a',  1, 0, 1, 0, 0x80, 0, 0,  // screen, 2-colour table
                               0xff, 0,   0,   0,   0,   0xff,                          // red, blue
                               0x2c, 0,   0,   0,   0,   1,    0, 1, 0, 0, 2,    2, 0x44, 0x01, 0,  // frame 1: index 0
                               0x2c, 0,   0,   0,   0,   1,    0, 1, 0, 0, 2,    2, 0x4c, 0x01, 0,  // frame 2: index 1
                               0x3b};
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

// A PNG whose header claims w x h pixels; its data is a stub.
inline std::string png_claiming(std::uint32_t w, std::uint32_t h) {
    auto be = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
    };
    std::string ihdr = "IHDR" + be(w) + be(h) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + ihdr + be(0) + be(10) + "IDAT" +
           std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01\x00", 10) + be(0) + be(0) + "IEND" + be(0);
}

// server.py over a folder of its own, stopped with the object.
class Server {
public:
    explicit Server(const fs::path& root, bool silent = false) : Server(root, std::string(silent ? "silent" : "")) {}
    // mode: "silent" or "drip" (see server.py), or "" for files.
    Server(const fs::path& root, const std::string& mode) : root_(root) {
        fs::create_directories(root_);
        std::vector<std::string> argv{"/usr/bin/python3", AVATAR_SOURCE_DIR "/tests/desktop_advert/server.py",
                                      root_.string()};
        if (!mode.empty()) argv.push_back(mode);
        process_.emplace(argv, std::vector<std::string>{}, true);
        std::string line;
        char c;
        while (::read(process_->out_fd(), &c, 1) == 1 && c != '\n') line += c;
        port_ = std::atoi(line.c_str());
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    const fs::path& root() const { return root_; }
    // How often `path` (query included) was asked for.
    int requests(const std::string& path) const {
        std::ifstream in(root_ / "requests.log");
        int n = 0;
        for (std::string l; std::getline(in, l);) n += l == path;
        return n;
    }

private:
    fs::path root_;
    std::optional<smoke::Process> process_;
    int port_ = 0;
};

// A port on which nothing listens.
inline int closed_port() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), len);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// The strip's settings with the view program of this build.
inline platform::desktop::AdvertSettings view_settings() {
    platform::desktop::AdvertSettings s;
    s.program = AVATAR_BINARY_DIR "/avatar-advert-view";
    return s;
}

class Log : public platform::DebugLog {
public:
    void log(const std::string& line) override { lines.push_back(line); }
    std::string text() const {
        std::string s;
        for (auto& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;
};

using support::Events;

inline std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    auto* row = cairo_image_surface_get_data(s) + std::size_t(y) * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
}

inline int colour_gap(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int sh = 0; sh < 24; sh += 8) worst = std::max(worst, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
    return worst;
}

inline long peak_kib() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The processes whose parent is `pid`.
inline std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> out;
    DIR* d = ::opendir("/proc");
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        pid_t p = std::atoi(e->d_name);
        if (p <= 0) continue;
        std::ifstream in("/proc/" + std::to_string(p) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == pid && state != "Z") out.push_back(p);
    }
    ::closedir(d);
    return out;
}

inline long peak_kib_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace advert_test
