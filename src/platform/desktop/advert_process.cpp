/*
 * Runs a child process and talks to it over one socket pair, the child holding its end as
 * descriptor 3. start() sends the request and begins the reader thread, which polls the channel,
 * decodes messages and hands events to deliver_; paint() and tap() only write, from the caller's
 * thread. The deadline, the pixel limit, the waiting picture and pid_ are shared under mutex_, and
 * a byte in the wake pipe makes the reader look at them again. Once the reader runs, it alone
 * reaps the child, through end().
 */
#include "platform/desktop/advert_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "posix/spawn.hpp"

namespace platform::desktop {

namespace {

// Pictures the view may send in a second, and in a burst: an animated page
// at the view's own pace stays well within them.
constexpr double kPicturesPerSecond = 30, kPictureBurst = 10;

// MSG_DONTWAIT makes a full socket buffer an error instead of a wait, so the caller never blocks
// on a slow child; MSG_NOSIGNAL makes a closed peer an error too, where SIGPIPE would end the main
// program.
bool send_all(int fd, const std::string& s) {
    std::size_t at = 0;
    while (at < s.size()) {
        ssize_t n = ::send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += std::size_t(n);
    }
    return true;
}

std::string describe(int status) {
    if (WIFSIGNALED(status)) {
        int sig = WTERMSIG(status);
        const char* name = sig == SIGXCPU  ? "its CPU time ran out"
                           : sig == SIGSYS ? "a refused system call"
                                           : strsignal(sig);
        return "the view process died (signal " + std::to_string(sig) + ", " + (name ? name : "?") + ")";
    }
    // Must come before the general exit test, which would report this status as a bare number.
    if (WIFEXITED(status) && WEXITSTATUS(status) == advert_channel::kDisplayLostStatus)
        return "the view process lost its display";
    if (WIFEXITED(status)) return "the view process exited with status " + std::to_string(WEXITSTATUS(status));
    return "the view process ended";
}

}  // namespace

base::Result<std::unique_ptr<AdvertProcess>> AdvertProcess::start(const std::string& program,
                                                                  const advert_channel::Request& request,
                                                                  long deadline_ms, Deliver deliver) {
    using base::fail;
    int sv[2], wake[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return fail(std::string("cannot make a channel: ") + std::strerror(errno));
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        // Kept because close() may overwrite errno.
        int e = errno;
        ::close(sv[0]), ::close(sv[1]);
        return fail(std::string("cannot make a channel: ") + std::strerror(e));
    }
    // The channel on 3; standard input, output and error on /dev/null (so
    // that nothing the engine prints reaches the channel); nothing else, in
    // a session of its own (no controlling terminal), with no environment.
    posix::SpawnRequest spawn;
    spawn.argv = {program};
    spawn.descriptor3 = sv[1];
    spawn.own_session = spawn.empty_environment = true;
    pid_t pid = -1;
    int rc = posix::spawn(spawn, pid);
    ::close(sv[1]);
    if (rc != 0) {
        ::close(sv[0]), ::close(wake[0]), ::close(wake[1]);
        return fail("cannot start " + program + ": " + std::strerror(rc));
    }
    std::unique_ptr<AdvertProcess> p(new AdvertProcess());
    p->pid_ = p->spawned_ = pid;
    // One two-way socket under both names; the destructor closes it through from_child_ only, as
    // closing both would close the number twice.
    p->to_child_ = p->from_child_ = sv[0];
    p->wake_r_ = wake[0], p->wake_w_ = wake[1];
    p->deliver_ = std::move(deliver);
    p->deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
    // Widened before multiplying: 65536 by 65536 pixels, a 4096 unit side at scale 16, is
    // 4294967296, one more than 32 bits hold.
    p->largest_ = std::uint64_t(advert_channel::pixels_across(request.width, request.scale)) *
                  std::uint64_t(advert_channel::pixels_across(request.height, request.scale));
    p->width_ = request.width, p->height_ = request.height;
    // A failure to send is kept until the reader exists, so that it arrives as an event like any
    // other death of the child.
    bool sent = send_all(sv[0], advert_channel::encode(request));
    try {
        p->reader_ = std::thread([raw = p.get()] { raw->read_loop(); });
    } catch (const std::exception& e) {
        ::kill(pid, SIGKILL);
        // No reader exists to reap the child, so it is done here; clearing pid_ stops the
        // destructor, which runs on return, from signalling that number.
        posix::reap(pid);
        p->pid_ = -1;
        return fail(std::string("cannot start a thread to read the view: ") + e.what());
    }
    if (!sent) ::kill(pid, SIGKILL);  // the reader reports it
    return p;
}

// stopping_ is set before the wake byte, so the woken reader is sure to see it. Dropping the
// object from inside deliver_ would make the reader thread join itself.
AdvertProcess::~AdvertProcess() {
    stopping_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pid_ > 0) ::kill(pid_, SIGKILL);  // not yet reaped: the reader reaps it
    }
    if (wake_w_ >= 0) {
        char c = 1;
        [[maybe_unused]] auto n = ::write(wake_w_, &c, 1);
    }
    // The descriptors are closed only after the join, since the reader may still be polling them.
    if (reader_.joinable()) reader_.join();
    for (int fd : {from_child_, wake_r_, wake_w_})
        if (fd >= 0) ::close(fd);
}

void AdvertProcess::paint(double scale, long deadline_ms) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_ms);
        // Set before the command goes out, so the answer finds its limit in place. The limit only
        // grows: a picture at the earlier, larger scale may still be on its way.
        largest_ = std::max(largest_, std::uint64_t(advert_channel::pixels_across(width_, scale)) *
                                          std::uint64_t(advert_channel::pixels_across(height_, scale)));
    }
    advert_channel::Command c;
    c.kind = advert_channel::Command::Scale, c.scale = scale;
    send(advert_channel::encode(c));
    char b = 1;
    // Without this the reader could sleep on with no timeout, as the first picture clears the
    // deadline.
    [[maybe_unused]] auto n = ::write(wake_w_, &b, 1);  // the reader takes up the new deadline
}

void AdvertProcess::tap(double x, double y) {
    advert_channel::Command c;
    c.kind = advert_channel::Command::Tap, c.x = x, c.y = y;
    send(advert_channel::encode(c));
}

void AdvertProcess::send(const std::string& line) {
    send_all(to_child_, line);  // a dead or stuck view is the reader's to report
}

std::optional<advert_channel::Message> AdvertProcess::take_picture() {
    std::lock_guard<std::mutex> lock(mutex_);
    auto p = std::move(picture_);
    // A moved-from optional still has a value; without the reset read_loop would think a picture
    // was waiting and send no more notices.
    picture_.reset();
    return p;
}

std::string AdvertProcess::end(const std::string& why) {
    // pid_ is cleared under the lock once reaped, so nobody signals a
    // number the system may have given to another process.
    int status = 0;
    bool exited = false;
    // Up to 40 tries 5 ms apart, about 200 ms, with the lock let go between them so that the
    // destructor is not held up.
    if (why.empty()) {
        // It closed the channel: let it finish dying, so its cause is known.
        for (int i = 0; i < 40 && !exited && !stopping_; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                exited = ::waitpid(pid_, &status, WNOHANG) == pid_;
                if (exited) pid_ = -1;
            }
            if (!exited) ::usleep(5000);
        }
    }
    // Reached at once when a reason was given, or when the wait above ran out or was cut short;
    // describe() then normally reports the SIGKILL.
    if (!exited) {
        std::lock_guard<std::mutex> lock(mutex_);
        ::kill(pid_, SIGKILL);
        status = posix::reap(pid_);
        pid_ = -1;
    }
    return why.empty() ? describe(status) : why;
}

// Each pass works out a timeout, polls, then looks at the stop flag, the wake pipe, the channel
// and last the deadline. Every return goes through end() first, so the child is reaped by the time
// the thread finishes.
void AdvertProcess::read_loop() {
    using clock = std::chrono::steady_clock;
    advert_channel::Decoder decoder(0);
    bool finished = false;  // it said its last word (a location or a failure)
    std::vector<char> buf(1 << 16);
    // A token bucket: ten pictures at one instant take it from 10 to 0 and an eleventh fails; each
    // thirtieth of a second earns one token back, up to 10.
    double tokens = kPictureBurst;
    auto last_picture = clock::now();
    for (;;) {
        int timeout = -1;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (deadline_) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - clock::now()).count();
                // A deadline already past gives 0, so poll returns at once. With 90 s left it
                // waits 60 s, finds nothing late and goes round again for the rest.
                timeout = int(std::max<long long>(0, std::min<long long>(left, 60000)));
            }
        }
        pollfd fds[2] = {{from_child_, POLLIN, 0}, {wake_r_, POLLIN, 0}};
        int n = ::poll(fds, 2, timeout);
        if (stopping_) {
            end("stopped");
            return;
        }
        // An interrupted poll leaves both revents at 0, so that pass only checks the deadline.
        if (n < 0 && errno != EINTR) {
            deliver_({std::nullopt, end(std::string("cannot wait for the view: ") + std::strerror(errno))});
            return;
        }
        if (fds[1].revents & POLLIN) {
            char drain[64];
            [[maybe_unused]] auto r = ::read(wake_r_, drain, sizeof drain);
        }
        // A hang-up also leads to recv, which hands over bytes sent before the close and only then
        // returns 0.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t got = ::recv(from_child_, buf.data(), buf.size(), 0);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got <= 0) {
                std::string why = end("");
                // After a location or a failure the close is expected, so the child is reaped
                // without another event.
                if (!finished) deliver_({std::nullopt, why, false, true});
                return;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                decoder.allow_pixels(largest_);
            }
            decoder.feed(buf.data(), std::size_t(got));
            // One read may hold several messages or only part of one; an empty result means more
            // bytes are needed.
            for (;;) {
                auto m = decoder.next();
                if (!m) {
                    deliver_({std::nullopt, end("garbage from the view process: " + m.error())});
                    return;
                }
                if (!m.value()) break;
                auto kind = m.value()->kind;
                if (finished) {
                    deliver_({std::nullopt, end("the view process spoke after its last word")});
                    return;
                }
                if (kind == advert_channel::Message::Picture) {
                    auto now = clock::now();
                    tokens = std::min(kPictureBurst,
                                      tokens + kPicturesPerSecond *
                                                   std::chrono::duration<double>(now - last_picture).count());
                    last_picture = now;
                    if (tokens < 1) {
                        deliver_({std::nullopt, end("the view process sent pictures too fast")});
                        return;
                    }
                    tokens -= 1;
                    bool waiting;
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        deadline_.reset();
                        waiting = picture_.has_value();
                        picture_ = std::move(m.value());
                    }
                    // One notice for however many pictures came meanwhile.
                    if (!waiting) deliver_({std::nullopt, "", true});
                    continue;
                }
                finished = true;  // a location or a failure
                deliver_({std::move(m.value()), ""});
            }
            continue;
        }
        bool late = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Read again under the lock, because paint() may have moved the deadline during the
            // poll.
            late = deadline_ && clock::now() >= *deadline_;
            if (late) deadline_.reset();
        }
        if (late) {
            deliver_(
                {std::nullopt, end("the page took too long to load, lay out and draw; the view process was stopped")});
            return;
        }
    }
}

}  // namespace platform::desktop
