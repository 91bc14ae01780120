// The script reader on any text, against a fresh app on the real pack
// (loaded once). Whatever the lines, a run ends with status 0 or 2, and a
// bad line is reported as such. Two liberties keep the run on its subject:
// the file commands write only into a scratch folder, and a valid tick
// runs at most kTicks frames, so that a legal long wait is not a hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "driver/script.hpp"
#include "driver/session.hpp"
#include "render/fonts.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"

namespace fs = std::filesystem;

namespace {

constexpr long kTicks = 200;

const stage::Pack& pack() {
    static const auto loaded = stage::load_pack(AVATAR_PACK_DIR, shell::reached(), render::pack_file_checks());
    if (!loaded.ok()) {
        std::fprintf(stderr, "%s", loaded.message().c_str());
        std::abort();
    }
    return *loaded.pack;
}

const fs::path& scratch() {
    static const fs::path dir = [] {
        char tmpl[] = "/tmp/fuzz-script-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        fs::path d = tmpl;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratch(), ec);
        });
        return d;
    }();
    return dir;
}

std::string first_word(const std::string& line, std::size_t& end) {
    std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) return end = line.size(), "";
    end = line.find_first_of(" \t", b);
    if (end == std::string::npos) end = line.size();
    return line.substr(b, end - b);
}

std::string contained(const std::string& line) {
    std::size_t end = 0;
    std::string cmd = first_word(line, end);
    if (cmd == "snapshot" || cmd == "picture" || cmd == "png") return cmd + " " + (scratch() / "out.png").string();
    if (cmd == "tick") {
        char* stop = nullptr;
        std::string arg = line.substr(end);
        double n = std::strtod(arg.c_str(), &stop);
        bool number = stop != arg.c_str() && std::string(stop).find_first_not_of(" \t\r") == std::string::npos;
        if (number && n > kTicks && n <= 1e5 && n == long(n)) return "tick " + std::to_string(kTicks);
    }
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size), script;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) script += contained(line) + "\n";
    auto session = driver::Session::open(pack());
    std::istringstream in(script);
    std::ostringstream out, err;
    int status = driver::run_script(in, *session, out, err);
    bool reported = err.str().rfind("error: line ", 0) == 0;
    if (!(status == 0 && err.str().empty()) && !(status == 2 && reported)) {
        std::fprintf(stderr, "status %d with: %.300s\n", status, err.str().c_str());
        std::abort();
    }
    return 0;
}
