// The debug log on the desktop: a line on standard error.
#pragma once

#include <cstdio>

#include "platform/services.hpp"

namespace platform::desktop {

class StderrLog : public DebugLog {
public:
    void log(const std::string& line) override { std::fprintf(stderr, "%s\n", line.c_str()); }
};

}  // namespace platform::desktop
