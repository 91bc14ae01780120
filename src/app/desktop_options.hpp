// The desktop program's command line, read the same way by its starter
// (which must refuse a bad line before it opens a window) and by the
// desktop module it loads.
#pragma once

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "ads/advert_host.hpp"
#include "app/pack_location.hpp"

namespace app {

inline const char* kDesktopUsage =
    "usage: avatar-creator [--content DIR] [--advert-host HOST[:PORT]]\n"
    "Dress up an avatar and save the picture.\n"
    "\n"
    "  --content DIR  run the content pack in DIR instead of the one installed\n"
    "  --advert-host HOST[:PORT]\n"
    "                 fetch the advert strip's page from that server (plain http)\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n";

struct DesktopOptions {
    std::filesystem::path pack;
    std::optional<std::string> advert_host;  // checked
    bool report_first_frame = false;
};

// 0 to run; -1 when done (help or version shown); else the exit status.
inline int parse_desktop_options(int argc, char** argv, DesktopOptions& o, const char* version) {
    o.pack = default_pack_dir(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kDesktopUsage;
            return -1;
        } else if (a == "--version") {
            std::cout << "avatar-creator " << version << "\n";
            return -1;
        } else if (a == "--content" && i + 1 < argc) {
            o.pack = argv[++i];
        } else if (a.rfind("--content=", 0) == 0) {
            o.pack = a.substr(10);
        } else if ((a == "--advert-host" && i + 1 < argc) || a.rfind("--advert-host=", 0) == 0) {
            std::string host = a == "--advert-host" ? argv[++i] : a.substr(14);
            if (!ads::valid_advert_host(host)) {
                std::cerr << "avatar-creator: --advert-host " << host << ": not a host name with an optional port\n"
                          << kDesktopUsage;
                return 2;
            }
            o.advert_host = host;
        } else if (a == "--report-first-frame") {  // for the start-up benchmark
            o.report_first_frame = true;
        } else {
            std::cerr << "avatar-creator: "
                      << (a == "--content"       ? "--content needs a folder"
                          : a == "--advert-host" ? "--advert-host needs a host"
                                                 : "unknown argument " + a)
                      << "\n"
                      << kDesktopUsage;
            return 2;
        }
    }
    return 0;
}

}  // namespace app
