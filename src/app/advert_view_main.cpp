// avatar-advert-view: started by avatar-creator when the advert strip is
// first shown, with the channel on descriptor 3. It links no web engine:
// it puts the view into namespaces of its own (viewjail/namespaces.hpp)
// and starts the engine's host there, avatar-advert-host beside it.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/desktop/viewjail/namespaces.hpp"

int main(int argc, char**) {
    // Gone with the main program, however it ends (the processes below
    // hang on this one).
    pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) return 1;
    constexpr int kChannel = 3;
    struct stat channel;
    if (::fstat(kChannel, &channel) != 0 || !S_ISSOCK(channel.st_mode) || argc != 1) {
        std::fprintf(stderr, "avatar-advert-view is started by avatar-creator, not by hand\n");
        return 2;
    }
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return 1;
    std::string host = (self.parent_path() / "avatar-advert-host").string();
    std::string why = viewjail::enter_namespaces(host);
    // What did not take is said on standard error (quiet under the main program).
    if (!why.empty()) std::fprintf(stderr, "avatar-advert-view: %s\n", why.c_str());
    const char* argv[] = {host.c_str(), nullptr};
    char* env[] = {nullptr};
    ::execve(host.c_str(), const_cast<char**>(argv), env);
    std::fprintf(stderr, "avatar-advert-view: cannot start %s: %s\n", host.c_str(), std::strerror(errno));
    return 1;
}
