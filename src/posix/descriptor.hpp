// An open file descriptor owned by one object: closed when it goes, handed
// on by moving. The one place a descriptor is closed.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace posix {

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& o) noexcept {
        if (this != &o) reset(std::exchange(o.fd_, -1));
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closing where its failure matters (a written file): errno, or 0.
    int close() {
        if (fd_ < 0) return 0;
        return ::close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
    }

private:
    int fd_ = -1;
};

// Both ends of a pipe (read, write) or a socket pair.
struct DescriptorPair {
    Descriptor first, second;
};

// A pipe whose ends a spawned program does not inherit: errno, or 0.
inline int open_pipe(DescriptorPair& ends) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    ends.first.reset(fds[0]);
    ends.second.reset(fds[1]);
    return 0;
}

}  // namespace posix
