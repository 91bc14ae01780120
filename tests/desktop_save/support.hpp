// What the save tests share: a thread-safe event queue standing in for the
// event thread, scratch folders, tmpfs mounts and a PNG decoder.
#pragma once

#include <png.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/services.hpp"
#include "support/events.hpp"

namespace save_test {

namespace fs = std::filesystem;

using support::Events;

// Listens for all four outcomes, as the app does, and keeps what came.
struct Outcomes {
    std::vector<platform::SaveReport> got;
    void listen(platform::SaveTarget& t) {
        for (auto kind : {platform::SaveOutcome::Cancel, platform::SaveOutcome::Complete,
                          platform::SaveOutcome::IoError, platform::SaveOutcome::SecurityError})
            t.on(kind, [this](const platform::SaveReport& r) { got.push_back(r); });
    }
};

inline const char* outcome_name(platform::SaveOutcome k) {
    switch (k) {
        case platform::SaveOutcome::Cancel: return "cancel";
        case platform::SaveOutcome::Complete: return "complete";
        case platform::SaveOutcome::IoError: return "io-error";
        case platform::SaveOutcome::SecurityError: return "security-error";
    }
    return "?";
}

// A fresh folder under the system's temporary folder, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "avatar-save-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A tmpfs mounted for the test's length (root only); `ok()` says whether it took.
class TmpfsMount {
public:
    TmpfsMount(const fs::path& at, unsigned long flags, const char* options) : at_(at) {
        fs::create_directories(at);
        mounted_ = mount("tmpfs", at.c_str(), "tmpfs", flags, options) == 0;
    }
    ~TmpfsMount() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    bool ok() const { return mounted_; }

private:
    fs::path at_;
    bool mounted_ = false;
};

inline std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::uint8_t> read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void write_text(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
}

// Decodes with libpng into straight RGBA; nothing on failure.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
inline std::optional<Decoded> decode_png(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Decoded d;
    d.width = int(image.width);
    d.height = int(image.height);
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return d;
}

// Straight colour to premultiplied 0xAARRGGBB, rounded as cairo does.
inline std::uint32_t premultiply(unsigned r, unsigned g, unsigned b, unsigned a) {
    auto pm = [a](unsigned c) { return (c * a + 127) / 255; };
    return (a << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

// Noise that compresses badly: a picture whose PNG is big.
inline base::Bitmap noisy_picture(int w, int h, unsigned seed = 7) {
    base::Bitmap b = base::Bitmap::make(w, h).value();
    std::mt19937 rng(seed);
    for (auto& p : b.pixels()) p = 0xFF000000u | (rng() & 0xFFFFFFu);
    return b;
}

}  // namespace save_test
