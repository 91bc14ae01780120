// soundgen --out DIR --soundfont FILE
// Writes the pack's sounds as MP3 files into DIR, for contentgen to take.
// A build step of its own: rendering the music is the slowest part of the
// pack, and this way it runs beside the rest of the build and again only
// when the sound code or the sound font changes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "mp3.hpp"
#include "sounds.hpp"

namespace fs = std::filesystem;

namespace {

// The mean bit rate: the music in joint stereo at the size its mono file
// had before (the web page fetches it).
constexpr int kMp3Kbps = 64;

int fail(const std::string& what) {
    std::fprintf(stderr, "soundgen: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out, soundfont;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
        else if (std::strcmp(argv[i], "--soundfont") == 0) soundfont = argv[i + 1];
    }
    if (out.empty() || soundfont.empty() || argc != 5) {
        std::fprintf(stderr, "usage: soundgen --out DIR --soundfont FILE\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) return fail("cannot make " + out.string() + ": " + ec.message());
    std::string err;
    auto sounds = gen::sound_files(soundfont, err);
    if (sounds.empty()) return fail(err);
    for (const auto& s : sounds) {
        auto bytes = gen::mp3_bytes(s.samples, s.channels, gen::kSampleRate, kMp3Kbps, err);
        if (bytes.empty()) return fail(s.file + ": " + err);
        // Whole or not at all: a file cut short by a failed write would pass for done.
        fs::path file = out / s.file, part = out / (s.file + ".part");
        {
            std::ofstream f(part, std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!f.flush()) return fail("cannot write " + part.string());
        }
        fs::rename(part, file, ec);
        if (ec) return fail("cannot write " + file.string() + ": " + ec.message());
    }
    return 0;
}
