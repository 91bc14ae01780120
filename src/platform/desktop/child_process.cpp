/*
 * Runs one helper program at a time and captures its output through a pipe: start spawns it,
 * finish drains the pipe and reaps it, and terminate may signal it meanwhile from another thread.
 * The mutex guards pid_, which is cleared before the reaping, so a signal cannot reach an
 * unrelated process that got the same id.
 */
#include "platform/desktop/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform::desktop {

namespace {
// Past this, finish still reads but drops the bytes, so the child never blocks on a full pipe. The
// check comes before the append, so the output can end up to one buffer longer.
constexpr std::size_t kMaxOutput = 64 * 1024;
}

ChildProcess::~ChildProcess() {
    terminate();
    std::string ignored;
    if (pid_ > 0) finish(ignored);
}

int ChildProcess::start(const std::vector<std::string>& argv) {
    if (argv.empty()) return EINVAL;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return ECANCELED;
    if (pid_ > 0) return EBUSY;
    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 does not
    // carry the flag.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return errno;

    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A group of its own, so that ending it also ends any helper it started.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Default signal handling and an empty mask whatever this process
    // inherited, so that terminate() really ends the child.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Zero makes the child's own id the group id, which is what kill(-pid_) in terminate relies
    // on.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the write end open, finish would never see the end of the output.
    close(pipe_fds[1]);
    if (err != 0) {
        close(pipe_fds[0]);
        return err;
    }
    pid_ = pid;
    out_ = pipe_fds[0];
    return 0;
}

int ChildProcess::finish(std::string& output) {
    pid_t pid;
    int out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pid = pid_;
        out = out_;
        // finish now owns the descriptor and closes it below.
        out_ = -1;
    }
    if (pid <= 0) return -1;
    char buf[4096];
    for (;;) {
        ssize_t n = read(out, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (output.size() < kMaxOutput) output.append(buf, std::size_t(n));
    }
    close(out);
    // Wait without reaping, so the id cannot be reused while terminate() may still use it.
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pid_ = 0;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::terminate() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    if (pid_ > 0) kill(-pid_, SIGTERM);
}

}  // namespace platform::desktop
