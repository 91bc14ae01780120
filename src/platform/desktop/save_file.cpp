/*
 * Writes a picture under a temporary name in the target folder and then moves it to its final
 * name, either over an existing file or under the first free one. The folder is synced after the
 * move. A writer's lock on its temporary file is what lets remove_stale_saves() tell an abandoned
 * file from one in use.
 */
#include "platform/desktop/save_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix/atomic_file.hpp"

namespace platform::desktop {

namespace fs = std::filesystem;

namespace {

// Bounds the search in write_new(), so a name function that keeps giving taken names ends in an
// error, not an endless loop.
constexpr int kMaxNames = 1000;

constexpr char kTempPrefix[] = ".avatar-save-";

// The picture in a temporary file in `dir`, flushed. Errno, or 0. It stays
// locked while `temp` lives, so that a later run can tell one whose writer
// died (killed mid-save) from one being written now.
int write_temp(posix::TempFile& temp, const fs::path& dir, const std::vector<std::uint8_t>& bytes) {
    return temp.fill((dir / kTempPrefix).string(), bytes.data(), bytes.size()).error;
}

// A bare name such as a.png has an empty parent; "." stands for it, so that the folder can be
// joined to and synced.
fs::path folder_of(const fs::path& path) {
    fs::path dir = path.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

}  // namespace

SaveOutcome outcome_for_errno(int err) {
    switch (err) {
        case EACCES:
        case EPERM:
        case EROFS: return SaveOutcome::SecurityError;
        default: return SaveOutcome::IoError;
    }
}

SaveReport failure_report(int err, const fs::path& path) {
    return {outcome_for_errno(err), std::string(std::strerror(err)) + ": " + path.string()};
}

SaveReport write_replacing(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    struct stat st;
    // stat follows links, so a link to a regular file passes. A path that does not exist yet
    // passes too; other stat errors are left for the write to meet.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return {SaveOutcome::IoError, "not a regular file: " + path.string()};
    posix::TempFile temp;
    if (int err = write_temp(temp, folder_of(path), bytes)) return failure_report(err, path);
    if (int err = temp.replace(path)) return failure_report(err, path);
    // The new name is an entry in the folder, not in the file, so flushing the file alone would
    // not secure it against a power loss.
    posix::sync_folder(folder_of(path));
    return {SaveOutcome::Complete, "saved " + path.string()};
}

SaveReport write_new(const fs::path& dir, const std::function<std::string(int)>& name,
                     const std::vector<std::uint8_t>& bytes) {
    posix::TempFile temp;
    if (int err = write_temp(temp, dir, bytes)) return failure_report(err, dir);
    // The picture is written once and only the placing is repeated. If name(1) is taken, EEXIST
    // leads on to name(2); another error ends the search, since a new name would not cure it.
    for (int attempt = 1; attempt <= kMaxNames; ++attempt) {
        fs::path target = dir / name(attempt);
        int err = temp.place_new(target);
        if (err == EEXIST) continue;
        if (err) return failure_report(err, target);
        posix::sync_folder(dir);
        return {SaveOutcome::Complete, "saved " + target.string()};
    }
    return {SaveOutcome::IoError, "no free file name in " + dir.string()};
}

void remove_stale_saves(const fs::path& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    // The prefix without its terminator is 13 characters, so only names of exactly 19 are
    // considered.
    const std::size_t name_size = sizeof kTempPrefix - 1 + 6;
    while (const dirent* e = readdir(d)) {
        if (std::strlen(e->d_name) != name_size || std::strncmp(e->d_name, kTempPrefix, sizeof kTempPrefix - 1) != 0)
            continue;
        // The checks and the lock use this one descriptor. O_NOFOLLOW refuses a link of that name,
        // and O_NONBLOCK keeps the open from hanging on a FIFO.
        posix::Descriptor fd(openat(dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.valid()) continue;
        struct stat st {};
        // Ours (a regular file of this user), and no writer holds it.
        if (fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
            flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

}  // namespace platform::desktop
