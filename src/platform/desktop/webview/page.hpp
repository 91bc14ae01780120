// The advert page in WebKitGTK, offscreen: loaded once, drawn into the
// strip's pixels at the asked scale, sent on whenever they change (at most
// 30 a second), tapped as a pointer would. The page may run scripts and
// nothing else: it keeps no storage past the run, downloads nothing, asks
// for no permission, opens no window and never navigates the top level:
// every navigation it starts there is reported as a location change.
#pragma once

#include <functional>
#include <memory>

#include "platform/desktop/advert_channel.hpp"

namespace webview {

class Page {
public:
    using Send = std::function<void(const advert_channel::Message&)>;
    // `proxy`: the address of the checking proxy every request goes through.
    Page(const advert_channel::Request& request, const std::string& proxy, Send send);
    ~Page();
    void scale(double s);
    void tap(double x, double y);

    struct State;

private:
    std::unique_ptr<State> s_;
};

}  // namespace webview
