// Files named by a pack, resolved inside the pack's folder: a link, or a
// link in any folder on the way, may lead only to somewhere in the pack.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace stage {

// `file` relative to `dir` (or absolute, as a generator may give) as the
// regular file it resolves to, or why not, e.g. "leads outside the pack (to
// /etc/passwd)" or "not found".
base::Result<std::filesystem::path> resolve_pack_file(const std::filesystem::path& dir,
                                                      const std::filesystem::path& file);

// Whether a relative name stays inside its folder by its spelling alone: no
// root, no "..". For painters that open a pack's file at draw time.
inline bool stays_inside(const std::filesystem::path& name) {
    if (name.empty() || name.is_absolute() || name.has_root_name()) return false;
    for (const auto& part : name)
        if (part == "..") return false;
    return true;
}

}  // namespace stage
