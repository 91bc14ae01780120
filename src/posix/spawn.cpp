/*
 * Gathers the child's whole starting state in two objects, file actions for its descriptors and
 * attributes for its signals, group and session, then starts it with one call. A pid from a
 * successful spawn goes to reap once; until then the ended child stays a zombie.
 */
#include "posix/spawn.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace posix {

#ifdef __EMSCRIPTEN__
// A page starts no programs.
int spawn(const SpawnRequest&, pid_t&) { return ENOSYS; }
#else
int spawn(const SpawnRequest& request, pid_t& pid) {
    if (request.argv.empty()) return EINVAL;
    // These pointers borrow the request's strings, so the request must stay unchanged until the
    // call returns; the null ends the list.
    std::vector<char*> args;
    for (const auto& a : request.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (request.input >= 0) posix_spawn_file_actions_adddup2(&actions, request.input, 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (request.output >= 0) posix_spawn_file_actions_adddup2(&actions, request.output, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // File actions run in the order added: the copy to 3 must come before the close, which may
    // take descriptor3 itself.
    if (request.descriptor3 >= 0) {
        posix_spawn_file_actions_adddup2(&actions, request.descriptor3, 3);
        posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    }

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    // An attribute set above counts only if its flag is here.
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (request.own_group) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 means the child's own pid, so a signal to -pid reaches the group.
        posix_spawnattr_setpgroup(&attr, 0);
    }
    if (request.own_session) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);

    char* no_environment[] = {nullptr};
    char** env = request.empty_environment ? no_environment : environ;
    int err = request.search_path ? posix_spawnp(&pid, args[0], &actions, &attr, args.data(), env)
                                  : posix_spawn(&pid, args[0], &actions, &attr, args.data(), env);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}
#endif

int reap(pid_t pid) {
    int status = 0;
    // A signal handled here can interrupt the wait while the child still runs, so it starts again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace posix
