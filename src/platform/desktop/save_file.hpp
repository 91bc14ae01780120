// Writing a saved picture to disk so that no reader ever sees half a file:
// a hidden temporary file in the same folder, written and flushed, then
// moved into place in one step. Any failure removes the temporary file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/services.hpp"

namespace platform::desktop {

// Permission denied or a read-only place is a security error; disk full
// and every other failure an I/O error.
SaveOutcome outcome_for_errno(int err);
SaveReport failure_report(int err, const std::filesystem::path& path);

// Replaces (or creates) `path`.
SaveReport write_replacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Creates a new file in `dir` under the first of `name(1)`, `name(2)`...
// that exists nowhere yet; an existing file is never replaced, even by a
// racing writer. On completion the report's text names the file.
SaveReport write_new(const std::filesystem::path& dir, const std::function<std::string(int)>& name,
                     const std::vector<std::uint8_t>& bytes);

// Removes the temporary files of saves whose writer died (killed mid-save)
// from `dir`; those still being written are locked and stay.
void remove_stale_saves(const std::filesystem::path& dir);

}  // namespace platform::desktop
