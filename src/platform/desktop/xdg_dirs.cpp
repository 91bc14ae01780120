/*
 * Works out where the user's pictures go. pictures_dir picks a config folder from the environment
 * or the home folder, settings_text reads the file there under limits, and user_dir scans its text
 * line by line for one key. A step that finds nothing gives an empty optional or path, and the
 * next fallback takes over.
 */
#include "platform/desktop/xdg_dirs.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace platform::desktop {

namespace fs = std::filesystem;

namespace {

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The inside of a double-quoted value, backslash escapes undone.
std::optional<std::string> unquote(const std::string& v) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        // A backslash is dropped and the character after it kept, even a quote. The bound spares
        // the closing quote: in "a\" the backslash has nothing left to escape and stays, giving
        // a\.
        if (v[i] == '\\' && i + 2 < v.size()) ++i;
        else if (v[i] == '"') return std::nullopt;
        out += v[i];
    }
    return out;
}

// The settings file's text when it is a regular file of a sane size; a
// pipe, a device or a huge file is not read (it could block or never end).
constexpr off_t kMaxSettingsBytes = 64 * 1024;

std::optional<std::string> settings_text(const fs::path& file) {
    // O_NONBLOCK lets the open of a pipe with no writer return at once; the fstat below then
    // judges the very file that was opened.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSettingsBytes) {
        // One byte over the limit, so a file that grew after fstat fills the buffer, has got at
        // 65537 and is refused instead of cut short.
        std::string out(std::size_t(kMaxSettingsBytes) + 1, '\0');
        std::size_t got = 0;
        for (ssize_t n; got < out.size() && (n = ::read(fd, out.data() + got, out.size() - got)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                got = out.size();  // unreadable: treated as too big
                break;
            }
            got += std::size_t(n);
        }
        if (got <= std::size_t(kMaxSettingsBytes)) text = out.substr(0, got);
    }
    ::close(fd);
    return text;
}

fs::path home_dir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

}  // namespace

std::optional<fs::path> user_dir(const std::string& file_text, const std::string& key, const fs::path& home) {
    std::optional<fs::path> found;
    std::istringstream in(file_text);
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos || trim(line.substr(0, eq)) != key) continue;
        auto value = unquote(trim(line.substr(eq + 1)));
        if (!value) continue;
        // The name must end there: "$HOMEwork" is not taken as the home folder.
        if (value->rfind("$HOME", 0) == 0 && (value->size() == 5 || (*value)[5] == '/')) {
            if (home.empty()) continue;
            // Leading slashes go because home / "/x" would be just "/x"; "$HOME/" gives home
            // itself.
            std::string rest = value->substr(5);
            while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
            found = rest.empty() ? home : home / rest;
        } else if (!value->empty() && (*value)[0] == '/') {
            found = fs::path(*value);
        }
    }
    return found;
}

fs::path pictures_dir() {
    fs::path home = home_dir();
    fs::path config;
    // A relative XDG_CONFIG_HOME is passed over for ~/.config.
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && c[0] == '/') config = c;
    else if (!home.empty()) config = home / ".config";
    if (!config.empty()) {
        if (auto text = settings_text(config / "user-dirs.dirs"))
            if (auto dir = user_dir(*text, "XDG_PICTURES_DIR", home)) return *dir;
    }
    return home.empty() ? fs::path() : home / "Pictures";
}

}  // namespace platform::desktop
