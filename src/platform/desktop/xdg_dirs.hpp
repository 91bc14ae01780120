// The user's Pictures folder as the desktop's user-dirs file names it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::desktop {

// The value of `key` (e.g. "XDG_PICTURES_DIR") in the text of a user-dirs
// file: a quoted "$HOME/..." or absolute path. Nothing when absent or
// malformed; the last valid line wins, as the shell that sources it would.
std::optional<std::filesystem::path> user_dir(const std::string& file_text, const std::string& key,
                                              const std::filesystem::path& home);

// $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), else
// ~/Pictures. Empty when there is no home to go by.
std::filesystem::path pictures_dir();

}  // namespace platform::desktop
