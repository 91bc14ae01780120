// A picture of the title screen's first frame, drawn at build time by the
// app's own painter, that the desktop program's starter shows before the
// rest of the program is loaded. It is kept to what it shows: the size and
// modification time of every file of the pack it was drawn from, and the
// window size it was drawn at. A file that does not match, or one that is
// short, long or malformed (it is outside input), means no picture: never a
// stale or wrong title.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "posix/descriptor.hpp"

namespace platform::desktop {

inline const char* kTitlePictureFile = "title.pixels";

struct FileKey {
    std::string name;  // relative to the pack's folder, '/' between parts
    std::uint64_t size = 0;
    std::int64_t mtime_ns = 0;
    bool operator==(const FileKey&) const = default;
};

// Every file of the pack in `dir` but the picture and the browser's binary
// form, by name, with its key.
std::vector<FileKey> pack_keys(const std::filesystem::path& dir);

struct PictureSize {
    int stage_width = 0, stage_height = 0;  // the stage it shows
    int width = 0, height = 0;              // window pixels
};

class TitlePicture {
public:
    // The picture of the pack in `dir`, when it is whole and every file it
    // was drawn from is unchanged; else why not.
    static base::Result<TitlePicture> open(const std::filesystem::path& dir);
    TitlePicture(TitlePicture&& o) noexcept = default;
    TitlePicture& operator=(TitlePicture&&) = delete;

    const PictureSize& size() const { return size_; }
    // Reads the pixels (rows of 0x00RRGGBB words) into rows `pitch` bytes apart.
    base::Result<> read_pixels(void* into, int pitch) const;

private:
    TitlePicture() = default;
    posix::Descriptor fd_;
    PictureSize size_;
    std::uint64_t offset_ = 0;
};

// Writes the picture `file` (keys as pack_keys() gave them before the pack
// was read), whole or not at all: a temporary file beside it, renamed.
// `pixels` are rows of 0x00RRGGBB words, `stride` bytes apart.
base::Result<> write_title_picture(const std::filesystem::path& file, const PictureSize& size,
                                   const std::vector<FileKey>& keys, const unsigned char* pixels, int stride);

}  // namespace platform::desktop
