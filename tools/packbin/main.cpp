// packbin: writes the binary form of a content pack (what the web site
// loads) from its pack.json, once the pack has passed every check the app
// makes. usage: packbin PACK_DIR OUT_FILE
#include <cstdio>
#include <fstream>

#include "render/fonts.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"
#include "stage/pack_binary.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packbin PACK_DIR OUT_FILE\n");
        return 2;
    }
    auto loaded = stage::load_pack(argv[1], shell::reached(), render::pack_file_checks());
    if (!loaded.ok()) {
        std::fprintf(stderr, "packbin: %s", loaded.message().c_str());
        return 1;
    }
    std::string bytes = stage::write_pack_binary(*loaded.pack);
    std::string tmp = std::string(argv[2]) + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "packbin: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "packbin: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
