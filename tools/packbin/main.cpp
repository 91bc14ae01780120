// packbin: writes the binary form of a content pack (what the web site
// loads, and the desktop while it is current) from its pack.json, once the
// pack has passed every check the app makes. usage: packbin PACK_DIR OUT_FILE
#include <cstdio>
#include <cstring>

#include "posix/atomic_file.hpp"
#include "render/fonts.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/pack_binary.hpp"
#include "stage/pack_file.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packbin PACK_DIR OUT_FILE\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto json = stage::read_pack_file(dir / "pack.json");
    if (!json) {
        std::fprintf(stderr, "packbin: %s\n", json.error().c_str());
        return 1;
    }
    auto loaded = stage::load_pack(dir, shell::reached(), render::pack_file_checks());
    if (!loaded.ok()) {
        std::fprintf(stderr, "packbin: %s", loaded.message().c_str());
        return 1;
    }
    std::string bytes = stage::write_pack_binary(*loaded.pack, stage::pack_text_digest(json.value()));
    auto written = posix::write_file_atomically(argv[2], bytes.data(), bytes.size());
    if (posix::failed(written)) {
        std::fprintf(stderr, "packbin: cannot write %s: %s\n", argv[2], std::strerror(written.error));
        return 1;
    }
    return 0;
}
