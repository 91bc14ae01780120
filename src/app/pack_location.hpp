// Where a program finds its content pack: the one the build wrote next to
// it, else the installed one.
#pragma once

#include <filesystem>
#include <system_error>

namespace app {

inline std::filesystem::path executable_dir(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path();
}

inline std::filesystem::path default_pack_dir(const char* argv0) {
    auto dir = executable_dir(argv0);
    std::error_code ec;
    for (auto candidate : {dir / "content", dir / ".." / "share" / "avatar-creator" / "content"})
        if (std::filesystem::exists(candidate / "pack.json", ec)) return candidate.lexically_normal();
    return dir / "content";
}

}  // namespace app
