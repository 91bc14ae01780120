#include "stage/loader.hpp"

#include <system_error>

#include "stage/media_check.hpp"
#include "stage/pack_binary.hpp"
#include "stage/pack_file.hpp"
#include "stage/pack_files.hpp"
#include "stage/pack_json.hpp"

namespace stage {

std::string LoadResult::message() const {
    std::string m;
    if (problems.empty()) return m;
    m = std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") + " in the content pack" +
        (dir.empty() ? std::string() : " " + dir.string()) + ":\n";
    for (auto& p : problems) m += "  " + p + "\n";
    return m;
}

namespace {

// Fonts that are files inside the pack but no font: found now, not when
// every save of a picture with text fails.
void check_fonts(const Pack& pack, const FileChecks& checks, std::vector<std::string>& problems) {
    if (!checks.font) return;
    for (auto& [family, file] : pack.fonts) {
        auto real = resolve_pack_file(pack.dir, file);
        if (!real) continue;  // reported by validate
        if (std::string why = checks.font(real.value()); !why.empty())
            problems.push_back("fonts." + family + ": file " + file.generic_string() + " is not a usable font (" + why +
                               ")");
    }
}

// Sounds whose decoding would cost more than the limits allow. Skipped where
// the host fetches and decodes the sounds itself: the folder then holds
// their names only.
void check_sounds(const Pack& pack, const FileChecks& checks, std::vector<std::string>& problems) {
    if (!checks.sound_bytes_in_pack) return;
    for (auto& [name, file] : pack.sounds) {
        auto real = resolve_pack_file(pack.dir, file);
        if (!real) continue;  // reported by validate
        if (std::string too = sound_problem(real.value(), checks.media); !too.empty())
            problems.push_back("sounds." + name + ": file " + file.filename().string() + " " + too);
    }
}

LoadResult load(const std::filesystem::path& dir, const Requirements& reached, const FileChecks& checks) {
    LoadResult res;
    res.dir = dir;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        res.problems.push_back(dir.string() + ": no such folder");
        return res;
    }
    auto pack = std::make_unique<Pack>();
    pack->dir = dir;
    // pack.json is the pack. Its binary form, quicker to read, is read in its
    // place while it was made from these very bytes (the desktop's build
    // ships both), or when it is all the folder has (the web site's); the
    // same checks follow either way.
    auto there = [&](const std::string& name) {
        return std::filesystem::exists(std::filesystem::symlink_status(dir / name, ec));
    };
    const bool has_json = there("pack.json"), has_binary = there(kPackBinaryName);
    std::string name = has_json || !has_binary ? "pack.json" : kPackBinaryName;
    // Only the escape is said here; what else is wrong with it, the reader says.
    if (auto real = resolve_pack_file(dir, name); real.error().rfind("leads outside", 0) == 0) {
        res.problems.push_back(name + ": " + real.error());
        return res;
    }
    auto text = read_pack_file(dir / name);
    if (!text) {
        res.problems.push_back(text.error());
        return res;
    }
    if (has_json && has_binary && resolve_pack_file(dir, kPackBinaryName)) {
        if (auto bin = read_pack_file(dir / kPackBinaryName);
            bin && pack_binary_made_from(bin.value()) == pack_text_digest(text.value())) {
            name = kPackBinaryName;
            text = std::move(bin);
        }
    }
    const bool binary = name == kPackBinaryName;
    bool paths_in_range = false;
    if (!(binary ? read_pack_binary(text.value(), *pack, res.problems, &paths_in_range)
                 : read_pack_json(text.value(), *pack, res.problems, &paths_in_range)))
        return res;
    // Names looked up once, for the checks' walks too (the binary form
    // names symbols by their place in it: found as it was read).
    if (!binary) resolve(*pack);
    // Checked before anything walks the artwork: a loop or an endless tree
    // is refused before bounds are computed.
    auto more = validate(*pack, reached, &pack->pictures, checks.media, paths_in_range);
    res.problems.insert(res.problems.end(), more.begin(), more.end());
    check_fonts(*pack, checks, res.problems);
    check_sounds(*pack, checks, res.problems);
    if (!res.problems.empty()) return res;
    link(*pack, /*loaded=*/true);  // unknown symbols are reported by validate, with where they are used
    res.pack = std::move(pack);
    return res;
}

}  // namespace

LoadResult load_pack(const std::filesystem::path& dir, const Requirements& reached, const FileChecks& checks) {
    try {
        return load(dir, reached, checks);
    } catch (const std::exception& e) {
        LoadResult res;
        res.dir = dir;
        res.problems.push_back(std::string("the pack could not be read: ") + e.what());
        return res;
    } catch (...) {
        LoadResult res;
        res.dir = dir;
        res.problems.push_back("the pack could not be read");
        return res;
    }
}

}  // namespace stage
