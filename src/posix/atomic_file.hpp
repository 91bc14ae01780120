// A file that appears whole or not at all: written to a temporary file in the
// same folder, flushed to the disk, and only then moved to its name. A full
// disk, a failed write or a crash leaves the old file (or none), never part
// of the new one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "posix/descriptor.hpp"

namespace posix {

// Where a write failed, for the caller's message, with the errno.
enum class WriteStep { Create, Write, Flush, Close, Place };
struct WriteFailure {
    WriteStep step;
    int error;  // 0: no failure
};
inline bool failed(const WriteFailure& f) { return f.error != 0; }

class TempFile {
public:
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();  // removes the file unless it was placed

    // Made as `prefix` + six random characters (readable by all once
    // placed), written, flushed to the disk and closed.
    WriteFailure fill(const std::string& prefix, const void* data, std::size_t size);
    // The same, written by `body` (errno, or 0): a file told in pieces.
    WriteFailure fill(const std::string& prefix, const std::function<int(int fd)>& body);
    // Moved to `to`, replacing what is there: errno, or 0.
    int replace(const std::filesystem::path& to);
    // Moved to `to` unless that name is taken: errno (EEXIST), or 0.
    int place_new(const std::filesystem::path& to);
    const std::string& path() const { return path_; }

private:
    std::string path_;  // empty once placed
    // The same open file, holding a lock while this lives: a file left by a
    // writer that died is unlocked.
    Descriptor lock_;
};

// The whole write: `bytes` replace the file at `path`. The temporary file
// sits beside it as `path`.tmp-XXXXXX.
WriteFailure write_file_atomically(const std::filesystem::path& path, const void* bytes, std::size_t size);

// So that a new name itself survives a crash.
void sync_folder(const std::filesystem::path& dir);

}  // namespace posix
