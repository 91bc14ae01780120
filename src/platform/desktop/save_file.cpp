#include "platform/desktop/save_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::desktop {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxNames = 1000;

constexpr char kTempPrefix[] = ".avatar-save-";

// A temporary file written and flushed; removed unless `keep()` was called.
// It stays locked until then, so that a later run can tell one whose
// writer died (killed mid-save) from one being written now.
class TempFile {
public:
    // Errno of the failure, or 0.
    int create(const fs::path& dir, const std::vector<std::uint8_t>& bytes) {
        std::string tmpl = (dir / (std::string(kTempPrefix) + "XXXXXX")).string();
        int fd = mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd < 0) return errno;
        path_ = tmpl;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) lock_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        int err = write_all(fd, bytes);
        if (!err && fchmod(fd, 0644) != 0) err = errno;
        if (!err && fsync(fd) != 0) err = errno;
        if (close(fd) != 0 && !err) err = errno;
        return err;
    }
    const fs::path& path() const { return path_; }
    void keep() { path_.clear(); }
    ~TempFile() {
        if (!path_.empty()) unlink(path_.c_str());
        if (lock_ >= 0) close(lock_);
    }

private:
    static int write_all(int fd, const std::vector<std::uint8_t>& bytes) {
        const std::uint8_t* p = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            ssize_t n = write(fd, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            p += n;
            left -= std::size_t(n);
        }
        return 0;
    }
    fs::path path_;
    int lock_ = -1;  // the same open file, holding the lock
};

// So that the new name itself survives a crash.
void sync_dir(const fs::path& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Moves `from` to `to` unless `to` exists. Errno, EEXIST when taken, or 0.
int move_no_replace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // A filesystem without the flag: a hard link fails just the same when taken.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}

fs::path folder_of(const fs::path& path) {
    fs::path dir = path.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

}  // namespace

SaveOutcome outcome_for_errno(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
        return SaveOutcome::SecurityError;
    default:
        return SaveOutcome::IoError;
    }
}

SaveReport failure_report(int err, const fs::path& path) {
    return {outcome_for_errno(err), std::string(std::strerror(err)) + ": " + path.string()};
}

SaveReport write_replacing(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return {SaveOutcome::IoError, "not a regular file: " + path.string()};
    TempFile temp;
    if (int err = temp.create(folder_of(path), bytes)) return failure_report(err, path);
    if (rename(temp.path().c_str(), path.c_str()) != 0) return failure_report(errno, path);
    temp.keep();
    sync_dir(folder_of(path));
    return {SaveOutcome::Complete, "saved " + path.string()};
}

SaveReport write_new(const fs::path& dir, const std::function<std::string(int)>& name,
                     const std::vector<std::uint8_t>& bytes) {
    TempFile temp;
    if (int err = temp.create(dir, bytes)) return failure_report(err, dir);
    for (int attempt = 1; attempt <= kMaxNames; ++attempt) {
        fs::path target = dir / name(attempt);
        int err = move_no_replace(temp.path(), target);
        if (err == EEXIST) continue;
        if (err) return failure_report(err, target);
        temp.keep();
        sync_dir(dir);
        return {SaveOutcome::Complete, "saved " + target.string()};
    }
    return {SaveOutcome::IoError, "no free file name in " + dir.string()};
}

void remove_stale_saves(const fs::path& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    const std::size_t name_size = sizeof kTempPrefix - 1 + 6;
    while (const dirent* e = readdir(d)) {
        if (std::strlen(e->d_name) != name_size || std::strncmp(e->d_name, kTempPrefix, sizeof kTempPrefix - 1) != 0)
            continue;
        int fd = openat(dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Ours (a regular file of this user), and no writer holds it.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(d), e->d_name, 0);
        close(fd);
    }
    closedir(d);
}

}  // namespace platform::desktop
