// A helper program run without a shell: found on PATH, given an argument
// list, its standard output captured. Another thread may end it at any
// time (a dialog still open when the program closes).
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

#include "posix/descriptor.hpp"

namespace platform::desktop {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] with standard input and error on /dev/null. Errno, or 0.
    // ECANCELED once terminate() has been called.
    int start(const std::vector<std::string>& argv);
    // Reads the output to its end and waits for the program to exit.
    // The exit status, or -1 when it did not exit normally.
    int finish(std::string& output);
    // Safe from any thread: ends a running program and refuses new ones.
    void terminate();

private:
    std::mutex mutex_;
    pid_t pid_ = 0;  // set while running and not yet reaped
    posix::Descriptor out_;
    bool stopped_ = false;
};

}  // namespace platform::desktop
