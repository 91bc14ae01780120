// Reads a content pack folder and checks it, reporting every problem at once.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/content.hpp"
#include "stage/media_check.hpp"
#include "stage/requirements.hpp"

namespace stage {

struct LoadResult {
    std::unique_ptr<Pack> pack;         // null when any problem was found
    std::vector<std::string> problems;  // one line each, e.g. "accessories.ac7: missing"
    std::filesystem::path dir;          // the folder that was read
    bool ok() const { return pack && problems.empty(); }
    // All problems as one message, a line each, headed by the pack's folder.
    std::string message() const;
};

// What the loader cannot check by itself, handed in by the program: whether
// a font file really is a font the text engine can use. Each returns an
// empty string, or why the file cannot serve.
struct FileChecks {
    std::function<std::string(const std::filesystem::path& file)> font;
    // False where the host fetches and decodes the sounds itself (the
    // browser's audio), so the pack's folder holds their names only.
    bool sound_bytes_in_pack = true;
    // What pictures and sounds may cost (tests make them small).
    MediaLimits media;
};

LoadResult load_pack(const std::filesystem::path& dir, const Requirements& reached, const FileChecks& checks = {});

// The same checks on a pack already in memory (the generator uses this).
std::vector<std::string> validate(const Pack& pack, const Requirements& reached);
// The same, decoding each image item's picture into `decoded` as it is
// checked, within `limits` (the loader's way; without it, pictures are
// judged by their headers). `paths_checked`: the reader found every path's
// points in range, each distinct path once, so they are not walked again.
std::vector<std::string> validate(const Pack& pack, const Requirements& reached,
                                  std::map<std::string, Picture>* decoded, const MediaLimits& limits = {},
                                  bool paths_checked = false);

}  // namespace stage
