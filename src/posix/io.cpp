/*
 * Moves a whole buffer to or from a descriptor, repeating calls that transfer only part or are
 * interrupted by a signal.
 */
#include "posix/io.hpp"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace posix {

int write_all(int fd, const void* data, std::size_t size) {
    auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // Without this, a write that takes nothing would loop for ever.
        if (n == 0) return EIO;
        p += n, size -= std::size_t(n);
    }
    return 0;
}

bool read_all_at(int fd, void* into, std::size_t size, std::uint64_t offset) {
    auto* p = static_cast<unsigned char*>(into);
    while (size > 0) {
        ssize_t got = ::pread(fd, p, size, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        // End of file before `size` bytes also fails, and `into` may then be partly filled.
        if (got <= 0) return false;
        p += got, size -= std::size_t(got), offset += std::uint64_t(got);
    }
    return true;
}

}  // namespace posix
