// One HTTP(S) transfer with libcurl, on the calling (worker) thread. Never
// follows a redirect: the caller decides what a redirect means.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "base/result.hpp"

namespace htmlview {

// A 2xx answer with its body, or a 3xx with its target.
struct Response {
    long status = 0;
    std::string body;
    std::string location;  // a redirect's target, absolute; empty for a page
};

struct Transfer {
    std::size_t max_bytes = 0;
    long connect_ms = 0;
    long total_ms = 0;
    const std::atomic<bool>* cancel = nullptr;  // checked while waiting
};

// Fails on any other answer, a transfer error, a refused scheme or a cap.
base::Result<Response> fetch(const std::string& url, const Transfer& t);

}  // namespace htmlview
