/*
 * Reads a whole pack.json into memory under a byte cap, or gives back one line saying why not. The
 * file is opened first and examined through the open descriptor, so the type and size belong to
 * the very file that is read. That size only sets the first buffer; the loop reads on to the end
 * of the file and applies the cap itself.
 */
#include "stage/pack_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/descriptor.hpp"

namespace stage {

namespace {

// Rounded up, so a cap of one byte reads as 1 MB rather than 0 MB.
std::string megabytes(std::size_t n) { return std::to_string((n + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

base::Result<std::string> read_pack_file(const std::filesystem::path& file, std::size_t max_bytes) {
    std::string out;
    // Non-blocking so that opening a pipe with no writer cannot hang.
    posix::Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return base::fail("pack.json: missing or unreadable");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return base::fail(file.string() + ": cannot be read (" + std::strerror(errno) + ")");
    if (!S_ISREG(st.st_mode))
        return base::fail(file.string() + ": is not a regular file (" +
                          (S_ISDIR(st.st_mode)    ? "a folder"
                           : S_ISFIFO(st.st_mode) ? "a pipe"
                                                  : "a device or socket") +
                          "), so it is not read");
    auto too_big = [&] {
        return file.string() + ": is larger than the " + megabytes(max_bytes) +
               " a pack.json may be, so it is not read";
    };
    if (st.st_size < 0 || std::size_t(st.st_size) > max_bytes) return base::fail(too_big());
    // The size can change under us: read until the end, never past the cap.
    out.resize(std::size_t(st.st_size) + 1);
    std::size_t got = 0;
    // For a steady 10-byte file the buffer is 11: one read gives 10 bytes, the next gives 0 and
    // ends the loop without growing.
    for (;;) {
        if (got == out.size()) {
            // The buffer never exceeds max_bytes + 1, so filling one that large proves the file is
            // over the cap.
            if (out.size() > max_bytes) return base::fail(too_big());
            out.resize(std::min(out.size() * 2, max_bytes + 1));
        }
        ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return base::fail(file.string() + ": cannot be read (" + std::strerror(errno) + ")");
        if (n == 0) break;
        got += std::size_t(n);
    }
    if (got > max_bytes) return base::fail(too_big());
    out.resize(got);
    return out;
}

}  // namespace stage
