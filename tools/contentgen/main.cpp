// contentgen --out DIR --font FILE --soundfont FILE
// Writes the content pack from the app's own tables, then loads it back
// and checks it against everything the app reaches.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "ads/promotion.hpp"
#include "layout.hpp"
#include "mp3.hpp"
#include "names.hpp"
#include "shell/reach.hpp"
#include "sounds.hpp"
#include "stage/loader.hpp"
#include "writing.hpp"

namespace fs = std::filesystem;

namespace {

// Variable bit rate quality: 5 keeps the instruments clear at about 70 kbit/s mono.
constexpr double kMp3Quality = 5;

// Status 2 marks a bad command line; failures later in the run exit with 1.
int usage() {
    std::fprintf(stderr, "usage: contentgen --out DIR --font FILE --soundfont FILE\n");
    return 2;
}

// The constant false lets helpers return fail(...) directly; main uses a comma expression to print
// the message and then return 1.
bool fail(const std::string& what) {
    std::fprintf(stderr, "contentgen: %s\n", what.c_str());
    return false;
}

bool write(const fs::path& file, const std::string& bytes) {
    std::string err = gen::write_file(file, bytes.data(), bytes.size());
    // An empty string from write_file means success, so fail runs only when there is a message.
    return err.empty() || fail(err);
}

bool copy_font(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return fail("cannot read the font " + from.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return write(to, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out, font, soundfont;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, fails the i + 1 test and falls through to
        // usage. If an option is repeated, the last value wins.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) out = argv[++i];
        else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) font = argv[++i];
        else if (std::strcmp(argv[i], "--soundfont") == 0 && i + 1 < argc) soundfont = argv[++i];
        else return usage();
    }
    if (out.empty() || font.empty() || soundfont.empty()) return usage();

    std::error_code ec;
    fs::create_directories(out / "sounds", ec);
    fs::create_directories(out / "fonts", ec);
    if (ec) return fail("cannot make " + out.string() + ": " + ec.message()), 1;

    stage::Pack pack;
    pack.dir = out;
    // Symbols must be laid out before name_controls is handed the pack.
    gen::lay_out(pack);
    gen::name_controls(pack);

    fs::path font_file = out / "fonts" / font.filename();
    if (!copy_font(font, font_file)) return 1;
    // Recorded relative to the pack's directory, while the copy above used the full path; the
    // sounds below follow the same rule.
    pack.fonts[ads::kFontFamily] = fs::path("fonts") / font.filename();

    std::string err;
    auto sounds = gen::sound_files(soundfont, err);
    // An empty list counts as failure, with the reason in err.
    if (sounds.empty()) return fail(err), 1;
    for (auto& s : sounds) {
        auto bytes = gen::mp3_bytes(s.samples, gen::kSampleRate, kMp3Quality, err);
        if (bytes.empty()) return fail(s.file + ": " + err), 1;
        fs::path file = out / "sounds" / s.file;
        std::string err = gen::write_file(file, bytes.data(), bytes.size());
        if (!err.empty()) return fail(err), 1;
        // Registered only after the file is written, so an encoding or writing failure returns
        // before pack.json can mention the sound.
        pack.sounds[s.asset] = fs::path("sounds") / s.file;
    }

    // pack.json last: it is what the build waits for.
    if (!write(out / "pack.json", gen::pack_json(pack))) return 1;

    // Reads the files back from disk instead of checking the pack in memory, so writing and
    // loading are both exercised. A failure here exits with 1 but leaves the written files in
    // place.
    stage::LoadResult res = stage::load_pack(out, shell::reached());
    if (!res.ok()) {
        std::fprintf(stderr, "contentgen: the written pack does not check out\n%s", res.message().c_str());
        return 1;
    }
    std::printf("contentgen: wrote %s (%zu symbols)\n", out.string().c_str(), res.pack->symbols.size());
    return 0;
}
