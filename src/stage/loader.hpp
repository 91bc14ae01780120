// Reads a content pack folder and checks it, reporting every problem at once.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stage/content.hpp"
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

LoadResult load_pack(const std::filesystem::path& dir, const Requirements& reached);

// The same checks on a pack already in memory (the generator uses this).
std::vector<std::string> validate(const Pack& pack, const Requirements& reached);

}  // namespace stage
