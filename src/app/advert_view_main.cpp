// avatar-advert-view: the advert strip's page, fetched, laid out and drawn
// in a process of its own, so that no page can crash, freeze or flood the
// main program. It is started by avatar-creator with a channel on its
// standard input and output (see platform/desktop/advert_channel.hpp), held
// by the kernel to the limits in htmlview/sandbox.hpp, and killed by the
// main program when it takes too long.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/desktop/advert_channel.hpp"
#include "platform/desktop/htmlview/loader.hpp"
#include "platform/desktop/htmlview/sandbox.hpp"
#include "posix/io.hpp"

namespace {

using advert_channel::Message;

bool send(const Message& m) {
    std::string bytes = advert_channel::encode(m);
    return posix::write_all(1, bytes.data(), bytes.size()) == 0;
}

// One line from the main program, or nothing at the end of the channel.
bool read_line(std::string& line) {
    line.clear();
    char c;
    for (;;) {
        ssize_t n = ::read(0, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        if (line.size() > 64 * 1024) return false;
        line += c;
    }
}

Message painted(htmlview::Page& page, const advert_channel::Request& req, double scale) {
    Message m;
    m.kind = Message::Picture;
    m.scale = scale;
    m.width = std::max(1, int(std::ceil(req.width * scale)));
    m.height = std::max(1, int(std::ceil(req.height * scale)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m.width, m.height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, m.width / double(page.width()), m.height / double(page.height()));
    page.draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    m.pixels.resize(std::size_t(m.width) * m.height);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            m.pixels[std::size_t(y) * m.width + x] =
                reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x] & 0xffffff;
    cairo_surface_destroy(s);
    return m;
}

Message failed(const std::string& why) {
    Message m;
    m.kind = Message::Failed;
    m.text = why.substr(0, advert_channel::kMaxText);
    for (char& c : m.text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return m;
}

}  // namespace

int main(int argc, char**) {
    if (argc != 1 || ::isatty(0)) {
        std::fprintf(stderr, "avatar-advert-view is started by avatar-creator, not by hand\n");
        return 2;
    }
    ::signal(SIGPIPE, SIG_DFL);  // the main program gone: so are we
    // What did not take is said on standard error (quiet under the main program).
    for (const auto& note : htmlview::enter_sandbox({})) std::fprintf(stderr, "avatar-advert-view: %s\n", note.c_str());

    advert_channel::RequestReader reader;
    for (std::string line;;) {
        if (!read_line(line)) return 0;
        auto whole = reader.line(line);
        if (!whole) {
            send(failed("the view was asked badly: " + whole.error()));
            return 1;
        }
        if (whole.value()) break;
    }
    const auto& req = reader.request();
    htmlview::LoadRequest load;
    load.url = req.url;
    load.width = req.width, load.height = req.height;
    load.limits = req.limits;
    for (const auto& [family, file] : req.fonts) load.fonts[family] = file;
    std::atomic<bool> cancel{false};
    htmlview::Loaded loaded = htmlview::load_page(load, cancel);
    if (!loaded.redirect.empty()) {
        Message m;
        m.kind = Message::Location;
        m.text = loaded.redirect;
        if (m.text.size() > advert_channel::kMaxText) return send(failed("a redirect to an overlong address")) ? 0 : 1;
        for (char c : m.text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return send(failed("a redirect to an address with control characters")) ? 0 : 1;
        return send(m) ? 0 : 1;
    }
    if (!loaded.page) return send(failed(loaded.error)) ? 0 : 1;

    Message ready;
    ready.kind = Message::Ready;
    ready.page_w = loaded.page->width(), ready.page_h = loaded.page->height();
    ready.pictures = loaded.page->pictures();
    for (auto& l : loaded.page->links(advert_channel::kMaxLinks)) {
        if (l.href.size() > advert_channel::kMaxText) continue;
        bool clean = true;
        for (char c : l.href) clean = clean && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
        if (clean) ready.links.push_back({l.box.x, l.box.y, l.box.width, l.box.height, l.href});
    }
    if (!send(ready) || !send(painted(*loaded.page, req, req.scale))) return 1;
    // Drawn again at each new scale the window asks for, until it hangs up.
    for (std::string line; read_line(line);)
        if (auto s = advert_channel::paint_scale(line))
            if (!send(painted(*loaded.page, req, *s))) return 1;
    return 0;
}
