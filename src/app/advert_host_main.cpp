// avatar-advert-host: the advert strip's page, loaded and drawn by a web
// engine in a process of its own, so that no page can crash, freeze, flood
// or reach into the main program. Started by avatar-advert-view in its
// namespaces with the channel on descriptor 3 (see
// platform/desktop/advert_channel.hpp), it confines itself further
// (platform/desktop/webview/confine.hpp), draws on a display of its own,
// lets the page reach only what webview/address.hpp allows, and is killed
// by the main program when it takes too long or the program ends.
#include <gtk/gtk.h>
#include <glib-unix.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/advert_channel.hpp"
#include "platform/desktop/webview/address.hpp"
#include "platform/desktop/webview/confine.hpp"
#include "platform/desktop/webview/display.hpp"
#include "platform/desktop/webview/page.hpp"
#include "platform/desktop/webview/proxy.hpp"
#include "posix/io.hpp"

namespace {

using advert_channel::Message;

constexpr int kChannel = 3;

bool send(const Message& m) {
    std::string bytes = advert_channel::encode(m);
    if (posix::write_all(kChannel, bytes.data(), bytes.size()) != 0)
        std::_Exit(1);  // the main program is gone: so are we
    return true;
}

int fail(const std::string& why) {
    Message m;
    m.kind = Message::Failed;
    m.text = why.substr(0, advert_channel::kMaxText);
    for (char& c : m.text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    send(m);
    return 1;
}

// Lines from the main program, in pieces as they come.
struct Commands {
    webview::Page* page = nullptr;
    std::string pending;

    static gboolean on_input(gint fd, GIOCondition, gpointer p) {
        auto* self = static_cast<Commands*>(p);
        char buf[4096];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) return G_SOURCE_CONTINUE;
        if (n <= 0) std::_Exit(0);  // hung up: the strip is gone
        self->pending.append(buf, std::size_t(n));
        for (std::size_t nl; (nl = self->pending.find('\n')) != std::string::npos;) {
            std::string line = self->pending.substr(0, nl);
            self->pending.erase(0, nl + 1);
            auto c = advert_channel::command(line);
            if (!c) std::_Exit(fail("the view was told something it does not know"));
            if (c->kind == advert_channel::Command::Scale) self->page->scale(c->scale);
            else self->page->tap(c->x, c->y);
        }
        if (self->pending.size() > 4096) std::_Exit(fail("an overlong line from the main program"));
        return G_SOURCE_CONTINUE;
    }
};

bool read_line(std::string& line) {
    line.clear();
    char c;
    for (;;) {
        ssize_t n = ::read(kChannel, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        if (line.size() > 16 * 1024) return false;
        line += c;
    }
}

}  // namespace

int main(int argc, char**) {
    struct stat channel;
    if (::fstat(kChannel, &channel) != 0 || !S_ISSOCK(channel.st_mode) || argc != 1) {
        std::fprintf(stderr, "avatar-advert-host is started by avatar-advert-view, not by hand\n");
        return 2;
    }
    // What did not take is said on standard error (quiet under the main program).
    for (const auto& n : webview::confine({}, kChannel)) std::fprintf(stderr, "avatar-advert-host: %s\n", n.c_str());

    advert_channel::RequestReader reader;
    for (std::string line;;) {
        if (!read_line(line)) return 0;
        auto whole = reader.line(line);
        if (!whole) return fail("the view was asked badly: " + whole.error());
        if (whole.value()) break;
    }
    const auto& req = reader.request();

    // A private folder for everything the engine and the display write.
    std::string home = "/tmp/avatar-advert-XXXXXX";
    if (!::mkdtemp(home.data())) return fail("no private folder");
    auto display = webview::start_display(home, 5000);
    if (!display) return fail(display.error());
    for (auto [name, value] : {std::pair<const char*, std::string>{"DISPLAY", display->name},
                               {"XAUTHORITY", display->authority},
                               {"HOME", home},
                               {"TMPDIR", home},
                               {"XDG_RUNTIME_DIR", home},
                               {"XDG_CACHE_HOME", home + "/cache"},
                               {"XDG_CONFIG_HOME", home + "/config"},
                               {"XDG_DATA_HOME", home + "/data"},
                               {"GDK_BACKEND", "x11"},
                               {"NO_AT_BRIDGE", "1"},
                               {"GTK_A11Y", "none"},
                               {"GSETTINGS_BACKEND", "memory"},
                               {"GIO_USE_VFS", "local"}})
        ::setenv(name, value.c_str(), 1);

    auto where = webview::host_port(req.url);
    if (where.host.empty()) return fail("the advert address names no host");
    static webview::Reach reach(where.host, where.port);
    std::string proxy = webview::start_proxy(reach);
    if (proxy.empty()) return fail("the view cannot make its proxy");

    if (!gtk_init_check(nullptr, nullptr)) return fail("the view cannot open its display");
    webview::exit_when_display_lost();
    webview::Page page(req, proxy, [](const Message& m) { send(m); });
    Commands commands{&page, {}};
    g_unix_fd_add(kChannel, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), Commands::on_input, &commands);
    gtk_main();
    return 0;
}
