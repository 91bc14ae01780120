#include "host/web/warm.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "shell/reach.hpp"
#include "stage/loader.hpp"

namespace host::web {

namespace {

// In the page's memory file system; plain calls, since the general file
// and folder code would be more for the page to download.
const char* const kWarmDir = "/warm-up";
const char* const kFolders[] = {"/warm-up", "/warm-up/fonts", "/warm-up/sounds"};
// The pack under the name the loader reads (kPackBinaryName).
const char* const kFiles[] = {"/warm-up/pack.bin", "/warm-up/fonts/face.ttf", "/warm-up/sounds/tick.mp3"};

void write_file(const char* file, const void* bytes, std::size_t n) {
    if (std::FILE* f = std::fopen(file, "wb")) {
        std::fwrite(bytes, 1, n, f);
        std::fclose(f);
    }
}

void remove_all() {
    for (const char* f : kFiles) ::unlink(f);
    for (int i = 2; i >= 0; --i) ::rmdir(kFolders[i]);
}

// The small pack's bytes, written at build time by tools/warmpack: every
// item kind the web pack reads without a picture file, paints of each
// form, symbols drawn through `use` and placed children, enough of them
// that the sorts and tables take their general paths.
constexpr unsigned char kWarmPack[] = {
#include "warm_pack.inc"
};

stage::Requirements small_reaches() {
    stage::Requirements r(3);
    r[0].kind = stage::Needs::Sound, r[0].path = "tick";
    r[1].kind = stage::Needs::Font, r[1].path = "face";
    r[2].path = "spot";
    r[2].tappable = true;
    r[2].every_parent_frame = true;
    r[2].actions = {{1, {}}};
    return r;
}

}  // namespace

const stage::Requirements& app_reaches() {
    static const stage::Requirements reaches = shell::reached();
    return reaches;
}

bool warm_loader() {
    app_reaches();
    remove_all();
    for (const char* d : kFolders) ::mkdir(d, 0755);
    write_file(kFiles[0], kWarmPack, sizeof kWarmPack);
    write_file(kFiles[1], "not read here", 13);
    write_file(kFiles[2], "", 0);
    stage::FileChecks checks;
    checks.sound_bytes_in_pack = false;  // as the session loads
    const bool ok = stage::load_pack(kWarmDir, small_reaches(), checks).ok();
    remove_all();
    return ok;
}

}  // namespace host::web
