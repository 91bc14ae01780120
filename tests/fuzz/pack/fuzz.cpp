// The pack loader and validator on any pack.json, in a pack folder that
// holds a real font, a file that is not a font, sounds, an image, and links
// that lead out of the pack. Whatever the text, loading returns (no crash,
// no hang) with either a pack or a message.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "render/fonts.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"

namespace fs = std::filesystem;

namespace {

void put(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// <tmp>/outside.ttf, <tmp>/pack/{fonts,sounds,images}/...
fs::path make_pack() {
    char tmpl[] = "/tmp/fuzz-pack-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    fs::path top = tmpl, pack = top / "pack";
    fs::create_directories(pack / "fonts");
    fs::copy_file(AVATAR_FONT_FILE, pack / "fonts/round.ttf");
    fs::copy_file(AVATAR_FONT_FILE, top / "outside.ttf");
    put(pack / "fonts/text.ttf", "not a font at all\n");
    fs::create_symlink(top / "outside.ttf", pack / "fonts/away.ttf");
    fs::create_symlink("../../outside.ttf", pack / "fonts/up.ttf");
    fs::create_symlink(top, pack / "fonts/top");
    fs::create_symlink("round.ttf", pack / "fonts/same.ttf");  // stays inside: fine
    for (const char* s : {"clickingsound", "coin23", "superjump"}) put(pack / "sounds" / (std::string(s) + ".wav"), "RIFF");
    put(pack / "images/a.png", "\x89PNG\r\n\x1a\n");
    fs::create_symlink(top / "outside.ttf", pack / "images/b.png");
    return pack;
}

const fs::path& pack_dir() {
    static const fs::path dir = make_pack();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(dir.parent_path(), ec);
        });
        return true;
    }();
    (void)cleanup;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const stage::Requirements reached = shell::reached();
    const fs::path& dir = pack_dir();
    {
        std::ofstream f(dir / "pack.json", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    auto loaded = stage::load_pack(dir, reached, render::pack_file_checks());
    if (loaded.ok() != loaded.message().empty()) {
        std::fprintf(stderr, "a pack with problems, or a refusal without a message\n");
        std::abort();
    }
    return 0;
}
