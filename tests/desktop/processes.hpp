// Running the X tools and the program for the desktop smoke test: programs
// started directly (no shell), their output read back, stopped by pid.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace smoke {

inline std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        auto candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return std::nullopt;
}

// A child process; stdout goes to a pipe when `capture`, stderr to `log`,
// or into the same pipe when `log` is empty.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env, bool capture,
            const std::string& log = "/dev/null") {
        // Ours, but what extra_env names is its (the first of a name is the one used).
        std::vector<std::string> env;
        auto named = [&](const std::string& e) {
            for (auto& x : extra_env)
                if (x.substr(0, x.find('=') + 1) == e.substr(0, e.find('=') + 1)) return true;
            return false;
        };
        for (char** e = environ; *e; ++e)
            if (!named(*e)) env.push_back(*e);
        for (auto& e : extra_env) env.push_back(e);
        std::vector<char*> a, en;
        for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        for (auto& s : env) en.push_back(const_cast<char*>(s.c_str()));
        en.push_back(nullptr);

        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        int fds[2] = {-1, -1};
        if (capture && ::pipe(fds) == 0) {
            posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
            if (log.empty()) posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
            posix_spawn_file_actions_addclose(&fa, fds[0]);
            posix_spawn_file_actions_addclose(&fa, fds[1]);
        }
        if (!log.empty()) posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), en.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        if (fds[1] >= 0) ::close(fds[1]);
        out_ = fds[0];
    }
    ~Process() {
        stop();
        if (out_ >= 0) ::close(out_);
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    int out_fd() const { return out_; }

    // All of stdout until the program closes it, or until `limit` has passed:
    // then the program is killed, so that a tool that waits for something
    // that never comes (xdotool's --sync) fails its test instead of hanging it.
    std::string read_all(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        std::string s;
        char buf[4096];
        auto end = std::chrono::steady_clock::now() + limit;
        while (out_ >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd pf{out_, POLLIN, 0};
            int ready = left.count() > 0 ? ::poll(&pf, 1, int(left.count())) : 0;
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) {
                std::fprintf(stderr, "a helper program ran over %lld ms and was killed\n",
                             static_cast<long long>(limit.count()));
                if (pid_ > 0) ::kill(pid_, SIGKILL);
                break;
            }
            ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) break;
            s.append(buf, std::size_t(n));
        }
        return s;
    }
    int wait() {
        if (pid_ <= 0) return -1;
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    bool running() {
        if (pid_ <= 0) return false;
        int st = 0;
        if (::waitpid(pid_, &st, WNOHANG) == pid_) {
            pid_ = -1;
            exit_status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            return false;
        }
        return true;
    }
    int exit_status() const { return exit_status_; }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        wait();
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int exit_status_ = -1;
};

// Runs a program to its end, or kills it after `limit`, and gives its
// standard output.
inline std::string run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                       int* status = nullptr, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    Process p(argv, env, true);
    std::string out = p.read_all(limit);
    int st = p.wait();
    if (status) *status = st;
    return out;
}

// Where a window is on the X screen and its size, from the output of
// `xdotool getwindowgeometry --shell` (zeros for what it lacks).
struct WindowGeometry {
    int x = 0, y = 0, w = 0, h = 0;
};
inline WindowGeometry parse_window_geometry(const std::string& shell) {
    WindowGeometry g;
    std::size_t at = 0;
    while (at < shell.size()) {
        std::size_t end = shell.find('\n', at);
        if (end == std::string::npos) end = shell.size();
        std::string line = shell.substr(at, end - at);
        at = end + 1;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        int v = std::atoi(line.c_str() + eq + 1);
        std::string k = line.substr(0, eq);
        if (k == "X") g.x = v;
        if (k == "Y") g.y = v;
        if (k == "WIDTH") g.w = v;
        if (k == "HEIGHT") g.h = v;
    }
    return g;
}

// An X server of its own on a display number it picks itself.
class Xvfb {
public:
    explicit Xvfb(const std::string& program, const std::string& screen = "1280x800x24") {
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        server_.emplace(std::vector<std::string>{program, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"},
                        std::vector<std::string>{}, false);
        ::close(fds[1]);
        std::string num;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') num += c;
        ::close(fds[0]);
        if (!num.empty()) display_ = ":" + num;
    }
    const std::string& display() const { return display_; }

private:
    std::optional<Process> server_;
    std::string display_;
};

// A screenshot of the whole X screen, as 0xRRGGBB pixels.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[std::size_t(y) * width + x]; }
};

inline std::optional<Shot> screenshot(const std::string& import, const std::string& display,
                                      const std::filesystem::path& file) {
    int st = 0;
    run({import, "-display", display, "-window", "root", "-depth", "8", file.string()}, {}, &st);
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    if (!(in >> magic >> w >> h >> max) || magic != "P6" || max != 255) return std::nullopt;
    in.get();
    Shot s{w, h, std::vector<std::uint32_t>(std::size_t(w) * h)};
    std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
    if (!in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()))) return std::nullopt;
    for (std::size_t i = 0; i < s.px.size(); ++i)
        s.px[i] = (std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
    return s;
}

}  // namespace smoke
