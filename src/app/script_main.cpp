// avatar-script: drives the app headless from a script of commands.
#include <fstream>
#include <iostream>
#include <string>

#include "app/pack_location.hpp"
#include "driver/script.hpp"
#include "driver/session.hpp"

namespace {

const char* kUsage =
    "usage: avatar-script [--content DIR] [FILE]\n"
    "Runs the app headless, reading one command a line from FILE or standard input.\n";

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path pack = app::default_pack_dir(argv[0]);
    std::string file;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--content" && i + 1 < argc) {
            // Takes the next argument as the folder. A final --content with nothing after it
            // misses this branch and is refused below as an unknown option.
            pack = argv[++i];
            if (pack.empty()) {
                std::cerr << "avatar-script: --content needs a pack folder, not an empty name\n";
                return 2;
            }
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            std::cerr << "avatar-script: unknown option " << a << "\n" << kUsage;
            return 2;
        } else if (file.empty()) {
            // Only one script is accepted: a second name finds file already set and ends in the
            // usage text. A lone "-" gets here too, and later stands for standard input.
            file = a;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    auto session = driver::Session::open(pack);
    if (!session) {
        std::cerr << session.error() << "\n";
        return 2;
    }
    if (file.empty() || file == "-") return driver::run_script(std::cin, *session.value(), std::cout, std::cerr);
    std::error_code ec;
    // On Linux a folder can be opened as a stream and only fails when read, so without this check
    // it could pass for an empty script.
    if (std::filesystem::is_directory(file, ec)) {
        std::cerr << "avatar-script: " << file << " is a folder, not a script\n";
        return 2;
    }
    std::ifstream in(file);
    if (!in) {
        std::cerr << "avatar-script: cannot read " << file << "\n";
        return 2;
    }
    // The script's own result becomes the exit status.
    return driver::run_script(in, *session.value(), std::cout, std::cerr);
}
