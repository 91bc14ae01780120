#include "platform/desktop/htmlview/loader.hpp"

#include <algorithm>
#include <chrono>

#include "platform/desktop/htmlview/fetch.hpp"
#include "platform/desktop/htmlview/url.hpp"

namespace htmlview {

Loaded load_page(const LoadRequest& req, const std::atomic<bool>& cancel) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(req.limits.load_ms);
    auto transfer = [&](std::size_t max_bytes) {
        long left = long(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count());
        return Transfer{max_bytes, std::min(req.limits.connect_ms, std::max(left, 1L)),
                        std::min(req.limits.total_ms, std::max(left, 1L)), &cancel};
    };

    Loaded out;
    if (!fetchable(req.url)) {
        out.error = req.url + ": only http and https pages are shown";
        return out;
    }
    Response page = fetch(req.url, transfer(req.limits.page_bytes));
    if (page.kind == Response::Kind::Redirect) {
        out.redirect = page.location;
        return out;
    }
    if (page.kind == Response::Kind::Failed) {
        out.error = req.url + ": " + page.error;
        return out;
    }
    auto get = [&](const std::string& url, std::size_t max_bytes) -> std::optional<std::string> {
        if (cancel || clock::now() >= deadline) return std::nullopt;
        Response r = fetch(url, transfer(max_bytes));
        if (r.kind != Response::Kind::Ok) return std::nullopt;
        return std::move(r.body);
    };
    out.page = Page::build(page.body, req.url, req.width, req.height, req.fonts, req.limits, get);
    if (!out.page) out.error = req.url + ": not a page";
    return out;
}

}  // namespace htmlview
