// One HTTP(S) transfer with libcurl, on the calling (worker) thread. Never
// follows a redirect: the caller decides what a redirect means.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace htmlview {

struct Response {
    enum class Kind { Ok, Redirect, Failed };
    Kind kind = Kind::Failed;
    long status = 0;
    std::string body;
    std::string location;  // a redirect's target, absolute
    std::string error;     // why it failed, for the log
};

struct Transfer {
    std::size_t max_bytes = 0;
    long connect_ms = 0;
    long total_ms = 0;
    const std::atomic<bool>* cancel = nullptr;  // checked while waiting
};

Response fetch(const std::string& url, const Transfer& t);

}  // namespace htmlview
