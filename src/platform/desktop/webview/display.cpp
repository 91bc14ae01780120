#include "platform/desktop/webview/display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace webview {

namespace {

// An X authority file holding one cookie for any display.
bool write_authority(const std::string& path, const unsigned char (&cookie)[16]) {
    auto put16 = [](std::string& s, std::size_t v) { s += char(v >> 8 & 255), s += char(v & 255); };
    std::string rec;
    put16(rec, 0xffff);  // any address
    put16(rec, 0);
    put16(rec, 0);  // any display
    const std::string name = "MIT-MAGIC-COOKIE-1";
    put16(rec, name.size());
    rec += name;
    put16(rec, sizeof cookie);
    rec.append(reinterpret_cast<const char*>(cookie), sizeof cookie);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, rec.data(), rec.size()) == ssize_t(rec.size());
    return ::close(fd) == 0 && ok;
}

}  // namespace

base::Result<Display> start_display(const std::string& dir, long wait_ms) {
    using base::fail;
    unsigned char cookie[16];
    if (::getrandom(cookie, sizeof cookie, 0) != ssize_t(sizeof cookie)) return fail("no randomness for a cookie");
    Display d;
    d.authority = dir + "/Xauthority";
    if (!write_authority(d.authority, cookie))
        return fail("cannot write the display's cookie: " + std::string(std::strerror(errno)));
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return fail("cannot make a pipe");
    std::string fd_arg = std::to_string(ready[1]);
    pid_t pid = ::fork();
    if (pid < 0) return fail("cannot start the display");
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(ready[1], 3);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
        ::close_range(4, ~0u, 0);
        const char* argv[] = {"Xvfb",      "-displayfd", "3",         "-nolisten",         "tcp",
                              "-nolisten", "local",      "-auth",     d.authority.c_str(), "-screen",
                              "0",         "64x64x24",   "-nocursor", "-noreset",          nullptr};
        char* env[] = {nullptr};
        ::execve("/usr/bin/Xvfb", const_cast<char**>(argv), env);
        ::_exit(127);
    }
    ::close(ready[1]);
    std::string number;
    for (;;) {
        pollfd p{ready[0], POLLIN, 0};
        if (::poll(&p, 1, int(wait_ms)) != 1) break;
        char c;
        if (::read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
        if (number.size() > 8) break;
    }
    ::close(ready[0]);
    if (number.empty()) {
        ::kill(pid, SIGKILL);
        return fail("the view's display did not start");
    }
    d.name = ":" + number;
    return d;
}

}  // namespace webview
