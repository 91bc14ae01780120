/*
 * Performs one GET and sorts the outcome into a page, a redirect target or an error text. The curl
 * callbacks run on the calling thread inside curl_easy_perform: one gathers the body through Sink,
 * the other polls the cancel flag. Only afterwards are the result code and the HTTP status judged,
 * and the handle is released before either exit.
 */
#include "platform/desktop/htmlview/fetch.hpp"

#include <curl/curl.h>

#include <mutex>

#include "platform/desktop/htmlview/url.hpp"

namespace htmlview {

namespace {

struct Sink {
    std::string* body;
    std::size_t max;
    bool overflow = false;
};

// Returning fewer bytes than were offered makes curl abort with a write error. With a cap of 10
// and 8 bytes held, 2 more fit and 3 stop the transfer.
std::size_t take(char* data, std::size_t size, std::size_t n, void* user) {
    auto* s = static_cast<Sink*>(user);
    std::size_t len = size * n;
    if (s->body->size() + len > s->max) {
        s->overflow = true;
        return 0;  // ends the transfer
    }
    s->body->append(data, len);
    return len;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

// Worker threads may arrive together; call_once makes the others wait until curl is set up.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

base::Result<Response> fetch(const std::string& url, const Transfer& t) {
    using base::fail;
    if (!fetchable(url)) return fail("not an http or https address");
    global_init();
    CURL* c = curl_easy_init();
    if (!c) return fail("cannot start a transfer");
    Response r;
    Sink sink{&r.body, t.max_bytes};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, t.connect_ms);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, t.total_ms);
    // This refuses early when the server announces a length; take enforces the cap when it does
    // not.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.max_bytes));
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // what arrives decoded still counts against the cap
    curl_easy_setopt(c, CURLOPT_USERAGENT, "avatar-creator");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, take);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, t.cancel);

    CURLcode rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    std::string error;
    if (rc != CURLE_OK) {
        // An abort from take looks like a plain write error, so the flag selects the clearer
        // message.
        error = sink.overflow || rc == CURLE_FILESIZE_EXCEEDED ? "larger than " + std::to_string(t.max_bytes) + " bytes"
                                                               : curl_easy_strerror(rc);
    } else if (r.status >= 300 && r.status < 400) {
        curl_header* h = nullptr;
        if (curl_easy_header(c, "Location", 0, CURLH_HEADER, -1, &h) == CURLHE_OK && h && h->value) {
            char* effective = nullptr;
            curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
            if (auto to = resolve(effective ? effective : url, h->value)) r.location = *to;
        }
        r.body.clear();
        if (r.location.empty()) error = "HTTP " + std::to_string(r.status) + " without a usable Location";
    } else if (r.status < 200 || r.status >= 300) {
        error = "HTTP " + std::to_string(r.status);
    }
    // The header and the effective address belong to the handle, so the location must be copied
    // out before this.
    curl_easy_cleanup(c);
    if (!error.empty()) return fail(error);
    return r;
}

}  // namespace htmlview
