/*
 * Turns a file name into the real path of a regular file under the pack folder, or a short reason
 * why not. Folder and file are both made canonical first, so the final comparison sees no links or
 * dots.
 */
#include "stage/pack_files.hpp"

#include <system_error>

namespace stage {

namespace fs = std::filesystem;

namespace {

bool below(const fs::path& root, const fs::path& p) {
    auto r = root.begin(), q = p.begin();
    // Compared part by part, not as text: /packs/ab is not below /packs/a.
    for (; r != root.end(); ++r, ++q)
        if (q == p.end() || *r != *q) return false;
    return true;
}

}  // namespace

base::Result<fs::path> resolve_pack_file(const fs::path& dir, const fs::path& file) {
    std::error_code ec;
    fs::path root = fs::canonical(dir, ec);
    if (ec) return base::fail("the pack folder cannot be resolved (" + ec.message() + ")");
    fs::path whole = file.is_relative() ? dir / file : file;
    // Every link on the way followed, so what is checked is what is opened.
    fs::path real = fs::canonical(whole, ec);
    if (ec == std::errc::too_many_symbolic_link_levels) return base::fail("is a loop of links");
    if (ec) return base::fail("not found");
    if (!fs::is_regular_file(real, ec)) return base::fail("not a file");
    if (!below(root, real)) return base::fail("leads outside the pack (to " + real.string() + ")");
    return real;
}

}  // namespace stage
