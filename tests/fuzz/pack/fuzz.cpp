// The pack loader and validator on any pack.json, or any pack.bin (input
// that starts as the binary form does), in a pack folder that holds a real
// font, a file that is not a font, sounds, an image, and links that lead
// out of the pack. Whatever the bytes, loading returns (no crash, no hang)
// with either a pack or a message. A pack.json that reads is also written
// in the binary form and loaded from that, which must give the same answer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "render/fonts.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/pack_binary.hpp"
#include "stage/pack_json.hpp"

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
    for (const char* s : {"clickingsound", "coin23", "superjump"})
        put(pack / "sounds" / (std::string(s) + ".wav"), "RIFF");
    put(pack / "images/a.png", "\x89PNG\r\n\x1a\n");
    fs::create_symlink(top / "outside.ttf", pack / "images/b.png");
    return pack;
}

// The same folder twice: one for pack.json, one (its links alike) for pack.bin.
const fs::path& pack_dir(bool binary) {
    static const fs::path json_dir = make_pack(), bin_dir = make_pack();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(json_dir.parent_path(), ec);
            fs::remove_all(bin_dir.parent_path(), ec);
        });
        return true;
    }();
    (void)cleanup;
    return binary ? bin_dir : json_dir;
}

stage::LoadResult load(bool binary, std::string_view bytes) {
    static const stage::Requirements reached = shell::reached();
    const fs::path& dir = pack_dir(binary);
    {
        std::ofstream f(dir / (binary ? stage::kPackBinaryName : "pack.json"), std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }
    auto loaded = stage::load_pack(dir, reached, render::pack_file_checks());
    if (loaded.ok() != loaded.message().empty()) {
        std::fprintf(stderr, "a pack with problems, or a refusal without a message\n");
        std::abort();
    }
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 4) == "AVPK") {
        load(true, bytes);
        return 0;
    }
    auto from_json = load(false, bytes);
    stage::Pack pack;
    std::vector<std::string> problems;
    if (!stage::read_pack_json(bytes, pack, problems)) return 0;
    auto from_binary = load(true, stage::write_pack_binary(pack));
    // The binary form holds what the JSON said: the checks after agree.
    if (from_json.ok() != from_binary.ok()) {
        std::fprintf(stderr, "the pack loads from JSON %s, from its binary form %s\n",
                     from_json.ok() ? "fine" : "with problems", from_binary.ok() ? "fine" : "with problems");
        std::abort();
    }
    return 0;
}
