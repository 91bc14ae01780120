#include "platform/desktop/webview/display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <fstream>

#include "platform/desktop/advert_channel.hpp"

// Last: its macros (None, Status, Bool...) would rewrite what follows it.
#include <X11/Xlib.h>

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

// A client tries ":N" at the abstract name before the socket file, and
// that namespace is the machine's, not the view's: another X server on the
// machine answering there would get the view (which would draw on it, and
// die with it). The name is held bound and never listened on, so a try
// there is refused and goes on to the file in the private folder. The
// descriptor, or -1 when another holds the name.
int hold_abstract_name(int number) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    std::memcpy(a.sun_path + 1, name.data(), name.size());
    auto len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) == 0) return fd;
    ::close(fd);
    return -1;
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
    int number = -1, held = -1;
    while (held < 0 && ++number < 1000) held = hold_abstract_name(number);
    if (held < 0) return fail("no display number free for the view");
    std::string display_arg = ":" + std::to_string(number);
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        ::close(held);
        return fail("cannot make a pipe");
    }
    std::string fd_arg = std::to_string(ready[1]);
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(held), ::close(ready[0]), ::close(ready[1]);
        return fail("cannot start the display");
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(ready[1], 3);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0), ::dup2(null, 1), ::dup2(null, 2);
        ::close_range(4, ~0u, 0);
        const char* argv[] = {
            "Xvfb",  display_arg.c_str(), "-displayfd", "3", "-nolisten", "tcp",       "-nolisten", "local",
            "-auth", d.authority.c_str(), "-screen",    "0", "64x64x24",  "-nocursor", "-noreset",  nullptr};
        char* env[] = {nullptr};
        ::execve("/usr/bin/Xvfb", const_cast<char**>(argv), env);
        ::_exit(127);
    }
    ::close(ready[1]);
    std::string said;
    for (;;) {
        pollfd p{ready[0], POLLIN, 0};
        if (::poll(&p, 1, int(wait_ms)) != 1) break;
        char c;
        if (::read(ready[0], &c, 1) != 1 || c == '\n') break;
        said += c;
        if (said.size() > 8) break;
    }
    ::close(ready[0]);
    if (said != std::to_string(number)) {
        ::kill(pid, SIGKILL);
        ::close(held);
        return fail("the view's display did not start");
    }
    d.name = display_arg;
    d.held_name = held;  // for the life of the view
    return d;
}

void exit_when_display_lost() {
    XSetIOErrorHandler([](::Display*) -> int { std::_Exit(advert_channel::kDisplayLostStatus); });
}

}  // namespace webview
