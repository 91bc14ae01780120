// The small services in a browser: addresses opened outside, the debug log
// on the console.
#pragma once

#include "platform/services.hpp"
#include "platform/web/bridge.hpp"

namespace platform::web {

class WebUrlOpener : public UrlOpener {
public:
    void open(const std::string& url, const std::string& window) override {
        avatar_open_url(url.c_str(), window.c_str());
    }
};

class ConsoleLog : public DebugLog {
public:
    void log(const std::string& line) override { avatar_log(line.c_str()); }
};

}  // namespace platform::web
