// The line a program writes for the start-up benchmark when a frame is on
// the screen: "NAME N ms at T", N counted from `started` and T the steady
// clock's nanoseconds now, which the benchmark reads on the same clock in
// another process (so its own wake-up is not counted).
#pragma once

#include <chrono>
#include <cstdio>

namespace platform::desktop {

inline void report_frame(const char* name, std::chrono::steady_clock::time_point started) {
    auto now = std::chrono::steady_clock::now();
    std::fprintf(stderr, "%s %.1f ms at %lld\n", name, std::chrono::duration<double, std::milli>(now - started).count(),
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count()));
    std::fflush(stderr);
}

}  // namespace platform::desktop
