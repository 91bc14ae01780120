/*
 * Fetches a page and hands its markup to Page::build, together with a callback that fetches what
 * the page asks for. One deadline, set on entry, covers it all, and the result holds a page, a
 * redirect or an error.
 */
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
        // Each transfer gets no more than the time left: with 1200 ms to go, the default 5000 ms
        // total becomes 1200. Past the deadline it is 1 ms, never zero or negative.
        long left = long(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count());
        return Transfer{max_bytes, std::min(req.limits.connect_ms, std::max(left, 1L)),
                        std::min(req.limits.total_ms, std::max(left, 1L)), &cancel};
    };

    Loaded out;
    if (!fetchable(req.url)) {
        out.error = req.url + ": only http and https pages are shown";
        return out;
    }
    auto page = fetch(req.url, transfer(req.limits.page_bytes));
    if (!page) {
        out.error = req.url + ": " + page.error();
        return out;
    }
    if (!page->location.empty()) {
        out.redirect = page->location;
        return out;
    }
    auto get = [&](const std::string& url, std::size_t max_bytes) -> base::Result<std::string> {
        // A failure here does not fail the page: build skips that resource and carries on.
        if (cancel || clock::now() >= deadline) return base::fail("out of time");
        auto r = fetch(url, transfer(max_bytes));
        if (!r) return base::fail(r.error());
        return std::move(r->body);
    };
    auto built = Page::build(page->body, req.url, req.width, req.height, req.fonts, req.limits, get);
    if (built)
        out.page = std::move(built.value());
    else
        out.error = req.url + ": " + built.error();
    return out;
}

}  // namespace htmlview
