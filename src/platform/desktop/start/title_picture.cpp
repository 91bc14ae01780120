/*
 * Stores a raw picture together with the keys of the files it was drawn from, and reads it back
 * while those still match. The writer lays out header, key block and pixels in a temporary file
 * that then takes the final name. open() checks the header, the exact length and the keys, and
 * keeps the descriptor and pixel offset that read_pixels() reads from. Both sides share the limits
 * and pixels_at(), so a change of layout has to be made in both.
 */
#include "platform/desktop/start/title_picture.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "posix/atomic_file.hpp"
#include "posix/io.hpp"

namespace platform::desktop {

namespace {

// "AVTITLE" and a format number, then (little-endian) width, height,
// stage width, stage height, the number of keys and their bytes; the keys
// (size u64, mtime in ns i64, name length u16, name); the pixels from the
// next multiple of 64, width * 4 bytes a row, to the end of the file.
constexpr char kMagic[8] = {'A', 'V', 'T', 'I', 'T', 'L', 'E', 1};
// 8 bytes of magic and six 4-byte numbers.
constexpr std::size_t kHeader = 32;
constexpr int kMaxSide = 16384;
constexpr std::uint32_t kMaxKeys = 65536, kMaxKeyBytes = 16u << 20;
constexpr std::size_t kMaxName = 4096;

// Starts at the highest byte, so the lowest address ends up least significant: bytes 40 01 (hex)
// give 0x0140, which is 320. At most 8 bytes fit the result.
std::uint64_t get(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

void put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char(v >> (8 * i) & 0xFF));
}

// Rounds up to a multiple of 64: 100 key bytes end at 132, so the pixels start at 192.
std::uint64_t pixels_at(std::uint64_t key_bytes) { return (kHeader + key_bytes + 63) / 64 * 64; }

// No way out of the pack's folder: relative, no "..", no empty parts.
bool safe_name(const std::string& n) {
    if (n.empty() || n.size() > kMaxName || n.front() == '/' || n.find('\0') != std::string::npos) return false;
    // The bound includes n.size() so that a trailing slash is caught: for "a/" the second round
    // starts at 2, finds an empty part and refuses the name.
    for (std::size_t start = 0; start <= n.size();) {
        std::size_t slash = n.find('/', start);
        std::string part = n.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

bool key_of(const std::filesystem::path& dir, const std::string& name, FileKey& k) {
    struct stat st;
    // stat follows links, so a linked file is keyed by its target's size and time. k is left
    // untouched on failure.
    if (::stat((dir / name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    k.name = name;
    k.size = std::uint64_t(st.st_size);
    k.mtime_ns = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

std::vector<FileKey> pack_keys(const std::filesystem::path& dir) {
    std::vector<FileKey> keys;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().lexically_relative(dir).generic_string();
        // A prefix test, so title.pixels.tmp-... is skipped as well. Keyed on itself, the picture
        // would go stale by being written.
        if (name.rfind(kTitlePictureFile, 0) == 0) continue;  // the picture and its temporary files
        if (name == "pack.bin") continue;  // the browser's form of pack.json; the build touches it after
        FileKey k;
        if (key_of(dir, name, k)) keys.push_back(k);
    }
    // Directory order is not fixed; sorting makes the list the same for the same files.
    std::sort(keys.begin(), keys.end(), [](const FileKey& a, const FileKey& b) { return a.name < b.name; });
    return keys;
}

base::Result<TitlePicture> TitlePicture::open(const std::filesystem::path& dir) {
    auto file = dir / kTitlePictureFile;
    TitlePicture pic;
    pic.fd_.reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!pic.fd_.valid()) return base::fail("no title picture");
    struct stat st;
    unsigned char h[kHeader];
    if (::fstat(pic.fd_.get(), &st) != 0 || !S_ISREG(st.st_mode) || !posix::read_all_at(pic.fd_.get(), h, kHeader, 0) ||
        std::memcmp(h, kMagic, sizeof kMagic) != 0)
        return base::fail("not a title picture");
    PictureSize& s = pic.size_;
    // Clamped before the narrowing to int: a stored 4294967295 becomes 16385, which the range
    // check below refuses, where a plain cast could turn it negative.
    s.width = int(std::min<std::uint64_t>(get(h + 8, 4), kMaxSide + 1));
    s.height = int(std::min<std::uint64_t>(get(h + 12, 4), kMaxSide + 1));
    s.stage_width = int(std::min<std::uint64_t>(get(h + 16, 4), kMaxSide + 1));
    s.stage_height = int(std::min<std::uint64_t>(get(h + 20, 4), kMaxSide + 1));
    auto count = std::uint32_t(get(h + 24, 4)), key_bytes = std::uint32_t(get(h + 28, 4));
    for (int side : {s.width, s.height, s.stage_width, s.stage_height})
        if (side < 1 || side > kMaxSide) return base::fail("title picture: bad size");
    // Checked before the key block is allocated, so a damaged header cannot ask for more than 16
    // MiB.
    if (count > kMaxKeys || key_bytes > kMaxKeyBytes) return base::fail("title picture: bad keys");
    pic.offset_ = pixels_at(key_bytes);
    // The length must match exactly. An 800 by 600 picture with 100 key bytes needs 192 + 1920000
    // = 1920192 bytes. The limits above keep the sum far below overflow.
    if (std::uint64_t(st.st_size) != pic.offset_ + std::uint64_t(s.width) * std::uint64_t(s.height) * 4)
        return base::fail("title picture: wrong length");
    std::vector<unsigned char> block(key_bytes);
    if (!posix::read_all_at(pic.fd_.get(), block.data(), block.size(), kHeader))
        return base::fail("title picture: short");
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // 18 is the fixed part of a key: 8 for the size, 8 for the time, 2 for the name length. at
        // stays within the block, so the unsigned subtraction cannot wrap.
        if (block.size() - at < 18) return base::fail("title picture: bad keys");
        FileKey want;
        want.size = get(&block[at], 8);
        want.mtime_ns = std::int64_t(get(&block[at + 8], 8));
        std::size_t len = std::size_t(get(&block[at + 16], 2));
        at += 18;
        if (block.size() - at < len) return base::fail("title picture: bad keys");
        want.name.assign(reinterpret_cast<const char*>(&block[at]), len);
        at += len;
        // Must come before key_of(), which joins the name to dir and looks at the file.
        if (!safe_name(want.name)) return base::fail("title picture: bad keys");
        FileKey now;
        if (!key_of(dir, want.name, now) || !(now == want))
            return base::fail("title picture: " + want.name + " changed");
    }
    // Bytes left over mean that count and block disagree. A picture without keys is refused
    // because nothing would tie it to the pack.
    if (at != block.size() || count == 0) return base::fail("title picture: bad keys");
    return pic;
}

base::Result<> TitlePicture::read_pixels(void* into, int pitch) const {
    const std::size_t row = std::size_t(size_.width) * 4;
    if (pitch < 0 || std::size_t(pitch) < row) return base::fail("title picture: rows too short");
    bool ok = true;
    // Rows without padding are read in one go; otherwise row by row, leaving the padding bytes of
    // the target untouched.
    if (std::size_t(pitch) == row) {
        ok = posix::read_all_at(fd_.get(), into, row * std::size_t(size_.height), offset_);
    } else {
        for (int y = 0; ok && y < size_.height; ++y)
            ok = posix::read_all_at(fd_.get(), static_cast<unsigned char*>(into) + std::size_t(y) * std::size_t(pitch),
                                    row, offset_ + std::uint64_t(y) * row);
    }
    return ok ? base::done() : base::fail("title picture: short");
}

base::Result<> write_title_picture(const std::filesystem::path& file, const PictureSize& size,
                                   const std::vector<FileKey>& keys, const unsigned char* pixels, int stride) {
    for (int side : {size.width, size.height, size.stage_width, size.stage_height})
        if (side < 1 || side > kMaxSide) return base::fail("title picture: bad size");
    std::string block;
    for (const auto& k : keys) {
        if (!safe_name(k.name) || k.name.size() > 0xFFFF) return base::fail("title picture: bad name " + k.name);
        put(block, k.size, 8);
        put(block, std::uint64_t(k.mtime_ns), 8);
        put(block, k.name.size(), 2);
        block += k.name;
    }
    // The same limits as in open(), so that a file written here is not refused there for its key
    // counts.
    if (keys.empty() || keys.size() > kMaxKeys || block.size() > kMaxKeyBytes)
        return base::fail("title picture: bad keys");
    std::string head(kMagic, sizeof kMagic);
    // The order must match the offsets 8, 12, 16 and 20 that open() reads.
    for (int v : {size.width, size.height, size.stage_width, size.stage_height}) put(head, std::uint64_t(v), 4);
    put(head, keys.size(), 4);
    put(head, block.size(), 4);
    head += block;
    head.resize(pixels_at(block.size()), '\0');

    posix::TempFile temp;
    auto written = temp.fill(file.string() + ".tmp-", [&](int fd) {
        int err = posix::write_all(fd, head.data(), head.size());
        // The rows go out without the stride's padding, as the length check in open() expects. The
        // first error stops the loop and becomes the result of the fill.
        for (int y = 0; !err && y < size.height; ++y)
            err = posix::write_all(fd, pixels + std::size_t(y) * std::size_t(stride), std::size_t(size.width) * 4);
        return err;
    });
    // replace() runs only after a complete fill, so a failed write leaves an earlier picture in
    // place.
    int err = written.error ? written.error : temp.replace(file);
    if (err) return base::fail("cannot write " + file.string() + ": " + std::strerror(err));
    return base::done();
}

}  // namespace platform::desktop
