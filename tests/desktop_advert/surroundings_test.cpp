// The strip against what goes on around it: another X server on the
// machine, which the view must never draw on (nor die with); its view's
// host killed once the page shows, after which the strip shows again.
#include <sys/socket.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <thread>

#include "support.hpp"

namespace {

using namespace advert_test;
using platform::desktop::DesktopAdverts;
using platform::desktop::DesktopAdvertView;

constexpr std::uint32_t kRed = 0xff0000, kWhite = 0xffffff;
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

// The process that hosts the engine, at or below the view process.
pid_t host_of(pid_t view) {
    std::deque<pid_t> todo{view};
    while (!todo.empty()) {
        pid_t p = todo.front();
        todo.pop_front();
        std::ifstream in("/proc/" + std::to_string(p) + "/comm");
        std::string comm;
        std::getline(in, comm);
        if (comm == "avatar-advert-h") return p;  // the name, cut to 15 letters
        for (pid_t c : children_of(p)) todo.push_back(c);
    }
    return -1;
}

TEST(Surroundings, AHostKilledOnceThePageShowsIsStartedAgainAFewTimes) {
    fs::path root = fs::temp_directory_path() / ("advert-restart-" + std::to_string(::getpid()));
    write_file(root / "red.html", "<body style='margin:0;background:#ff0000'>");
    {
        Server server(root);
        Events events;
        Log log;
        auto settings = view_settings();
        DesktopAdverts adverts(events.poster(), log, settings);
        auto view = adverts.create();
        auto* v = static_cast<DesktopAdvertView*>(view.get());
        view->set_rect(kStrip);
        view->load(server.url("/red.html"));
        view->attach();
        auto red = [&] { return v->drawn_at(1) && pixel(v->picture(1).get(), 50, 30) == kRed; };
        ASSERT_TRUE(events.pump(red, 10000)) << log.text();
        for (int kill = 1; kill <= settings.restarts + 1; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            pid_t before = v->process_id();
            pid_t host = host_of(before);
            ASSERT_GT(host, 0) << "no host under the view";
            int taken = v->pictures_taken();
            ASSERT_EQ(::kill(host, SIGKILL), 0);
            if (kill <= settings.restarts) {
                // The last picture stays while the view starts again; then the page shows afresh.
                ASSERT_TRUE(events.pump([&] { return v->pictures_taken() > taken && red(); }, 15000)) << log.text();
                EXPECT_NE(v->process_id(), before);
                ASSERT_EQ(log.lines.size(), std::size_t(kill)) << log.text();
                EXPECT_NE(log.lines.back().find("; started again"), std::string::npos) << log.lines.back();
            } else {
                // Past that, the strip is blank for the run, as for any view that fails.
                ASSERT_TRUE(events.pump([&] { return v->process_id() < 0; }, 10000)) << log.text();
                EXPECT_EQ(pixel(v->picture(1).get(), 50, 30), kWhite);
                ASSERT_EQ(log.lines.size(), std::size_t(kill)) << log.text();
                EXPECT_EQ(log.lines.back().find("started again"), std::string::npos) << log.lines.back();
                EXPECT_EQ(server.requests("/red.html"), kill);
            }
        }
    }
    fs::remove_all(root);
}

}  // namespace
