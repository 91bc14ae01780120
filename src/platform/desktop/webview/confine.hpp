// What holds the view host, whatever the engine does inside it, once it is
// in its namespaces (viewjail/namespaces.hpp): it drops what it was given
// (descriptors, capabilities, dumpability) and takes on limits and a
// system-call allow-list its children inherit.
#pragma once

#include <string>
#include <vector>

namespace webview {

struct Limits {
    unsigned long cpu_seconds = 600;  // each process, the page's included
    unsigned long file_bytes = 64u << 20;
};

// What was set, and what could not be (each a line for the log).
std::vector<std::string> confine(const Limits& limits, int keep_fd);

// The system calls the view, its display and the engine's processes make;
// everything else fails with EPERM.
extern const char* const kAllowedCalls[];

}  // namespace webview
