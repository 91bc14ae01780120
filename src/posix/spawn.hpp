// Starting a helper program without a shell, and waiting for it. The child
// starts with default handling of every signal and an empty signal mask,
// whatever this process set, so that ending it ends it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace posix {

struct SpawnRequest {
    std::vector<std::string> argv;  // argv[0] is the program
    bool search_path = false;       // find argv[0] on PATH
    int input = -1, output = -1;    // the child's standard input and output; -1: /dev/null
    bool own_group = false;         // a process group of its own, ended as one
    // A descriptor the child gets as its 3, and then none above it; -1: none given.
    int descriptor3 = -1;
    bool own_session = false;  // a session of its own: no controlling terminal
    bool empty_environment = false;
};

// Errno, or 0 with `pid` set. Its standard error goes to /dev/null.
int spawn(const SpawnRequest& request, pid_t& pid);

// Waits for the child to exit and reaps it: its wait status.
int reap(pid_t pid);

}  // namespace posix
