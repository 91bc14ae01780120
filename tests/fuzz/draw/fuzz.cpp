// Mutated packs loaded and drawn: a pack.json in a folder with a real font
// and pictures (one fine, one whose data inflates far past its header, one
// cut short), loaded with no requirements so that any pack that reads is
// drawn, by both painters, at a few scales, before and after a few ticks.
// Whatever the bytes: no crash, no hang, no sanitizer report; a draw may
// fail only with a message.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "render/fonts.hpp"
#include "render/painter.hpp"
#include "scan/painter.hpp"
#include "stage/loader.hpp"
#include "stage/stage.hpp"
#include "support/png_bytes.hpp"

namespace fs = std::filesystem;

namespace {

using support::png_with;

void put(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

fs::path make_pack() {
    static char tmpl[] = "/tmp/fuzz-draw-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    fs::path pack = fs::path(tmpl) / "pack";
    fs::create_directories(pack / "fonts");
    fs::copy_file(AVATAR_FONT_FILE, pack / "fonts/round.ttf");
    // Two rows, each a filter byte and two pixels: red, green / blue, white half seen.
    const std::string two_by_two("\0\xff\0\0\xff\0\xff\0\xff\0\0\0\xff\xff\xff\xff\xff\x80", 18);
    put(pack / "images/a.png", png_with(2, 2, two_by_two));
    put(pack / "images/bomb.png", png_with(1, 1, std::string(5, '\0') + std::string(1 << 20, '\0')));
    put(pack / "images/cut.png", png_with(2, 2, two_by_two).substr(0, 50));
    // A hundredth of a second of 8-bit silence under each name the seeds use.
    const std::string wav = std::string("RIFF\x6c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24) +
                            std::string("\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\x50\0\0\0", 20) +
                            std::string(80, '\x80');
    for (const char* s : {"clickingsound", "coin23", "superjump"})
        put(pack / "sounds" / (std::string(s) + ".wav"), wav);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(tmpl, ec);
    });
    return pack;
}

const fs::path& pack_dir() {
    static const fs::path dir = make_pack();
    return dir;
}

// Path commands in all of a pack's frames. Packs with more are loaded but
// not drawn, so that one input stays well inside the fuzzer's timeout
// under the sanitizers on a slow machine (the sweep is n log n in a row's
// edges; the draw budget bounds the rest).
constexpr std::size_t kMaxPathCommands = 600;

std::size_t path_commands(const stage::Pack& pack) {
    std::size_t n = 0;
    for (auto& [name, sym] : pack.symbols)
        for (auto& f : sym.frames)
            for (auto& it : f.items) n += it.path.cmds.size();
    return n;
}

// Draws must come back, drawn or with a message; what was drawn is not judged.
void draw_all(const stage::Pack& pack, stage::Stage& st) {
    static base::Bitmap into = base::Bitmap::make(160, 96).value();
    render::CairoPainter cairo(pack);
    scan::ScanPainter scanned(pack);
    const double fit = std::min(160.0 / pack.stage.width, 96.0 / pack.stage.height);
    for (stage::Painter* p : {static_cast<stage::Painter*>(&cairo), static_cast<stage::Painter*>(&scanned)})
        for (double s : {fit * 0.5, fit, fit * 3}) {
            auto drawn = p->draw(st.root(), into, stage::Matrix::place(0, 0, s, s, 0));
            if (!drawn.ok() && drawn.error().empty()) {
                std::fprintf(stderr, "a draw failed without a message\n");
                std::abort();
            }
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = pack_dir();
    {
        std::ofstream f(dir / "pack.json", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    auto loaded = stage::load_pack(dir, {}, render::pack_file_checks());
    // FUZZ_DRAW_SAY=1: say of each input whether it was drawn or why not.
    if (std::getenv("FUZZ_DRAW_SAY")) std::fprintf(stderr, "%s", loaded.ok() ? "drawn\n" : loaded.message().c_str());
    if (!loaded.ok() || path_commands(*loaded.pack) > kMaxPathCommands) return 0;
    const stage::Pack& pack = *loaded.pack;
    stage::Stage st(pack);
    draw_all(pack, st);
    for (int i = 0; i < 3; ++i) st.tick();
    draw_all(pack, st);
    return 0;
}
