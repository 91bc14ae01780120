/*
 * Writes bytes to a fresh temporary file and gives it its final name only once they are flushed.
 * fill() creates, locks, writes, flushes and closes; replace() or place_new() then moves the file,
 * and the destructor deletes one that was never placed. `path_` carries this state: while it is
 * not empty, there is a temporary file to remove.
 */
#include "posix/atomic_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "posix/io.hpp"

namespace posix {

TempFile::~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
    lock_.reset();
}

WriteFailure TempFile::fill(const std::string& prefix, const void* data, std::size_t size) {
    return fill(prefix, [&](int fd) { return write_all(fd, data, size); });
}

WriteFailure TempFile::fill(const std::string& prefix, const std::function<int(int fd)>& body) {
    std::string name = prefix + "XXXXXX";
    Descriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.valid()) return {WriteStep::Create, errno};
    path_ = name;
    // The lock belongs to the open file, which the duplicate shares, so it outlasts the close
    // below. Failing to get it is no error.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) lock_.reset(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    if (int e = body(fd.get())) return {WriteStep::Write, e};
    if (::fchmod(fd.get(), 0644) != 0 || ::fsync(fd.get()) != 0) return {WriteStep::Flush, errno};
    if (int e = fd.close()) return {WriteStep::Close, e};
    // Error 0 means success, whichever step is named.
    return {WriteStep::Close, 0};
}

int TempFile::replace(const std::filesystem::path& to) {
    if (::rename(path_.c_str(), to.c_str()) != 0) return errno;
    path_.clear();
    return 0;
}

int TempFile::place_new(const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        path_.clear();
        return 0;
    }
    // These errors can mean that the kernel or filesystem lacks the flag; others, EEXIST among
    // them, are the answer.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    // A filesystem without the flag: a hard link fails just the same when taken.
    if (::link(path_.c_str(), to.c_str()) != 0) return errno;
    ::unlink(path_.c_str());
    path_.clear();
    return 0;
}

WriteFailure write_file_atomically(const std::filesystem::path& path, const void* bytes, std::size_t size) {
    TempFile temp;
    auto filled = temp.fill(path.string() + ".tmp-", bytes, size);
    if (failed(filled)) return filled;
    if (int e = temp.replace(path)) return {WriteStep::Place, e};
    return {WriteStep::Place, 0};
}

void sync_folder(const std::filesystem::path& dir) {
    Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

}  // namespace posix
