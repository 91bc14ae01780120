/*
 * Runs one program in a process group of its own with a pipe on its output, then drains the pipe
 * and reaps it. A caller uses start, then finish; terminate may cut in from another thread. The
 * mutex guards the process id, the pipe end and the stop flag, and finish lets go of it while it
 * blocks, so terminate can still get through.
 */
#include "platform/desktop/child_process.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "posix/spawn.hpp"

namespace platform::desktop {

namespace {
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
    posix::DescriptorPair output;
    if (int err = posix::open_pipe(output)) return err;
    posix::SpawnRequest request;
    request.argv = argv;
    request.search_path = true;
    request.output = output.second.get();
    request.own_group = true;  // so that ending it also ends any helper it started
    pid_t pid = 0;
    if (int err = posix::spawn(request, pid)) return err;
    pid_ = pid;
    out_ = std::move(output.first);
    return 0;
}

int ChildProcess::finish(std::string& output) {
    pid_t pid;
    posix::Descriptor out;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pid = pid_;
        out = std::move(out_);
    }
    if (pid <= 0) return -1;
    char buf[4096];
    for (;;) {
        ssize_t n = read(out.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Past the cap, bytes are dropped but reading goes on, or the child could block on a full
        // pipe. The test precedes the append, so 65535 bytes held plus 4096 read gives 69631.
        if (output.size() < kMaxOutput) output.append(buf, std::size_t(n));
    }
    out.reset();
    // Wait without reaping, so the id cannot be reused while terminate() may still use it.
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before the reap: from here on terminate() sends no signal, so the id may be
        // freed.
        pid_ = 0;
    }
    int status = posix::reap(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::terminate() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    if (pid_ > 0) kill(-pid_, SIGTERM);
}

}  // namespace platform::desktop
