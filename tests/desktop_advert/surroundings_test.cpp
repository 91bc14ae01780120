// The strip against what goes on around it: another X server on the
// machine, which the view must never draw on (nor die with).
#include <sys/socket.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include <thread>

#include "support.hpp"

namespace {

using namespace advert_test;
using platform::desktop::DesktopAdverts;
using platform::desktop::DesktopAdvertView;

constexpr std::uint32_t kRed = 0xff0000;
const stage::Rect kStrip{321, 420, 480, 60};

// Whether an X server holds display n's name in the abstract namespace.
bool abstract_name_taken(int n) {
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    std::memcpy(a.sun_path + 1, name.data(), name.size());
    bool taken = ::bind(s, reinterpret_cast<sockaddr*>(&a),
                        socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) != 0;
    ::close(s);
    return taken;
}

// An X server that lets anyone in, on the first display number free in the
// machine's abstract namespace: the number a view's server took for its own
// when it looked only at its private folder.
TEST(Surroundings, AnotherXServerGetsNoneOfTheViewAndTakesNothingWithIt) {
    int n = 0;
    while (abstract_name_taken(n)) ++n;
    smoke::Process open_server({"/usr/bin/Xvfb", ":" + std::to_string(n), "-nolisten", "tcp", "-screen", "0",
                                "64x64x24"},
                               {}, false);
    for (int i = 0; i < 100 && !abstract_name_taken(n); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(abstract_name_taken(n)) << "the other server did not start";

    fs::path root = fs::temp_directory_path() / ("advert-surroundings-" + std::to_string(::getpid()));
    write_file(root / "red.html", "<body style='margin:0;background:#ff0000'>");
    {
        Server server(root);
        Events events;
        Log log;
        DesktopAdverts adverts(events.poster(), log, view_settings());
        auto view = adverts.create();
        auto* v = static_cast<DesktopAdvertView*>(view.get());
        view->set_rect(kStrip);
        view->load(server.url("/red.html"));
        view->attach();
        auto red_at = [&](double scale) {
            return v->drawn_at(scale) && pixel(v->picture(scale).get(), int(50 * scale), int(30 * scale)) == kRed;
        };
        ASSERT_TRUE(events.pump([&] { return red_at(1); }, 10000)) << log.text();
        // That server going away is nothing to the view: it draws on (one
        // that drew there would be gone with it).
        open_server.stop();
        events.pump([] { return false; }, 500);
        v->picture(2);
        EXPECT_TRUE(events.pump([&] { return red_at(2); }, 10000)) << log.text();
        EXPECT_EQ(log.text(), "");
    }
    fs::remove_all(root);
}

}  // namespace
