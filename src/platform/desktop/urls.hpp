// Opens an address with whatever the desktop uses for it, without a shell.
#pragma once

#include "platform/services.hpp"

namespace platform::desktop {

class SdlUrlOpener : public UrlOpener {
public:
    explicit SdlUrlOpener(DebugLog& log) : log_(log) {}
    // The window name has no meaning outside a browser page: ignored.
    void open(const std::string& url, const std::string& window) override;

private:
    DebugLog& log_;
};

}  // namespace platform::desktop
