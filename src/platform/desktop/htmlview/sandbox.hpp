// What the kernel holds the advert view process to, set before it reads
// its request: memory, CPU time, files, no new privileges, and a filter of
// the system calls it has no business making.
#pragma once

#include <string>
#include <vector>

namespace htmlview {

struct SandboxLimits {
    unsigned long address_space = 512ul << 20;
    unsigned long cpu_seconds = 15;
    unsigned long open_files = 64;
};

// What was set, and what could not be (each a line for the log); the
// view runs either way, held to whatever did take.
std::vector<std::string> enter_sandbox(const SandboxLimits& limits);

}  // namespace htmlview
