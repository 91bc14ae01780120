// Reading pack.json itself: a regular file of bounded size, read in one go,
// so a device, a pipe, a folder or a giant file is refused at once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace stage {

// Far above any real pack (a few MB at most).
inline constexpr std::size_t kMaxPackJsonBytes = std::size_t(64) << 20;

// The file's bytes, or the problem line.
base::Result<std::string> read_pack_file(const std::filesystem::path& file, std::size_t max_bytes = kMaxPackJsonBytes);

}  // namespace stage
