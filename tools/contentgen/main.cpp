// contentgen --out DIR --font FILE --sounds DIR
// Writes the content pack from the app's own tables, with the sounds
// soundgen wrote, then loads it back and checks it against everything the
// app reaches.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "ads/promotion.hpp"
#include "layout.hpp"
#include "names.hpp"
#include "shell/reach.hpp"
#include "shell/sound_assets.hpp"
#include "sounds.hpp"
#include "stage/loader.hpp"
#include "writing.hpp"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr, "usage: contentgen --out DIR --font FILE --sounds DIR\n");
    return 2;
}

// Gives false every time, so a helper can report and bail out in one statement with return
// fail(...).
bool fail(const std::string& what) {
    std::fprintf(stderr, "contentgen: %s\n", what.c_str());
    return false;
}

// write_file answers with an empty string on success; otherwise its text is printed here, so
// callers need only the bool.
bool write(const fs::path& file, const std::string& bytes) {
    std::string err = gen::write_file(file, bytes.data(), bytes.size());
    return err.empty() || fail(err);
}

// Binary mode on reading keeps the bytes of fonts and sounds unchanged on platforms that translate
// line ends.
bool copy_into(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return fail("cannot read " + from.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return write(to, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out, font, sounds;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, fails the i + 1 test and ends in usage(). A
        // repeated option keeps its last value.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) font = argv[++i];
        else if (std::strcmp(argv[i], "--sounds") == 0 && i + 1 < argc) sounds = argv[++i];
        else return usage();
    }
    if (out.empty() || font.empty() || sounds.empty()) return usage();

    std::error_code ec;
    fs::create_directories(out / "sounds", ec);
    fs::create_directories(out / "fonts", ec);
    // fail's false would become exit code 0, which means success, so the comma operator replaces
    // it with 1.
    if (ec) return fail("cannot make " + out.string() + ": " + ec.message()), 1;

    stage::Pack pack;
    pack.dir = out;
    // lay_out fills the pack with its symbols, so name_controls, working on that same pack, has to
    // follow it.
    gen::measure_text_with(font);
    gen::lay_out(pack);
    gen::name_controls(pack);

    fs::path font_file = out / "fonts" / font.filename();
    if (!copy_into(font, font_file)) return 1;
    // The pack records a path relative to its own directory: a font a/b.ttf is copied to
    // out/fonts/b.ttf and recorded as fonts/b.ttf.
    pack.fonts[ads::kFontFamily] = fs::path("fonts") / font.filename();

    for (const char* asset : {shell::kClickAsset, shell::kSaveCompleteAsset, shell::kMusicAsset}) {
        // One file name serves both ends: it is read from the sounds directory and lands in the
        // pack's sounds folder. A sound that cannot be read ends the run before pack.json is
        // written.
        fs::path file = fs::path("sounds") / gen::sound_file(asset);
        if (!copy_into(sounds / file.filename(), out / file)) return 1;
        pack.sounds[asset] = file;
    }

    // pack.json last: it is what the build waits for.
    if (!write(out / "pack.json", gen::pack_json(pack))) return 1;

    // Loading from disk tests the files as written, not the pack in memory.
    stage::LoadResult res = stage::load_pack(out, shell::reached());
    if (!res.ok()) {
        std::fprintf(stderr, "contentgen: the written pack does not check out\n%s", res.message().c_str());
        return 1;
    }
    std::printf("contentgen: wrote %s (%zu symbols)\n", out.string().c_str(), res.pack->symbols.size());
    return 0;
}
