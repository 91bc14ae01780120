// The strip against what goes on around it: another X server on the
// machine, which the view must never draw on (nor die with); the view's
// host or its display killed once the page shows, after which the strip
// shows again.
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

// A red page in the strip, shown at scale 1 before the test goes on.
class Surroundings : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("advert-surroundings-" + std::to_string(::getpid()));
        write_file(root_ / "red.html", "<body style='margin:0;background:#ff0000'>");
        server_.emplace(root_);
    }
    void TearDown() override {
        view_.reset();
        adverts_.reset();
        server_.reset();
        fs::remove_all(root_);
    }
    void show_red_page() {
        adverts_.emplace(events_.poster(), log_, settings_);
        view_ = adverts_->create();
        v_ = static_cast<DesktopAdvertView*>(view_.get());
        view_->set_rect(kStrip);
        view_->load(server_->url("/red.html"));
        view_->attach();
        ASSERT_TRUE(events_.pump([&] { return red(1); }, 10000)) << log_.text();
    }
    bool red(double scale) {
        return v_->drawn_at(scale) && pixel(v_->picture(scale).get(), int(50 * scale), int(30 * scale)) == kRed;
    }
    // Pumps until a picture newer than the `taken`th shows the page again.
    bool shown_again(int taken) {
        return events_.pump([&] { return v_->pictures_taken() > taken && red(1); }, 15000);
    }

    fs::path root_;
    std::optional<Server> server_;
    Events events_;
    Log log_;
    platform::desktop::AdvertSettings settings_ = view_settings();
    std::optional<DesktopAdverts> adverts_;
    std::unique_ptr<platform::AdvertView> view_;
    DesktopAdvertView* v_ = nullptr;
};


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
TEST_F(Surroundings, AnotherXServerGetsNoneOfTheViewAndTakesNothingWithIt) {
    int n = 0;
    while (abstract_name_taken(n)) ++n;
    smoke::Process open_server({"/usr/bin/Xvfb", ":" + std::to_string(n), "-nolisten", "tcp", "-screen", "0",
                                "64x64x24"},
                               {}, false);
    for (int i = 0; i < 100 && !abstract_name_taken(n); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(abstract_name_taken(n)) << "the other server did not start";
    ASSERT_NO_FATAL_FAILURE(show_red_page());
    // That server going away is nothing to the view: it draws on (one
    // that drew there would be gone with it).
    open_server.stop();
    events_.pump([] { return false; }, 500);
    v_->picture(2);
    EXPECT_TRUE(events_.pump([&] { return red(2); }, 10000)) << log_.text();
    EXPECT_EQ(log_.text(), "");
}

// The first process named `comm` (cut to 15 letters) at or below `view`.
pid_t named_under(pid_t view, const std::string& comm) {
    std::deque<pid_t> todo{view};
    while (!todo.empty()) {
        pid_t p = todo.front();
        todo.pop_front();
        std::ifstream in("/proc/" + std::to_string(p) + "/comm");
        std::string name;
        std::getline(in, name);
        if (name == comm) return p;
        for (pid_t c : children_of(p)) todo.push_back(c);
    }
    return -1;
}
const char* const kHost = "avatar-advert-h";

TEST_F(Surroundings, AHostKilledOnceThePageShowsIsStartedAgainAFewTimes) {
    ASSERT_NO_FATAL_FAILURE(show_red_page());
    for (int kill = 1; kill <= settings_.restarts + 1; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        pid_t before = v_->process_id();
        pid_t host = named_under(before, kHost);
        ASSERT_GT(host, 0) << "no host under the view";
        int taken = v_->pictures_taken();
        ASSERT_EQ(::kill(host, SIGKILL), 0);
        if (kill <= settings_.restarts) {
            // The last picture stays while the view starts again; then the page shows afresh.
            ASSERT_TRUE(shown_again(taken)) << log_.text();
            EXPECT_NE(v_->process_id(), before);
            ASSERT_EQ(log_.lines.size(), std::size_t(kill)) << log_.text();
            EXPECT_NE(log_.lines.back().find("; started again"), std::string::npos) << log_.lines.back();
        } else {
            // Past that, the strip is blank for the run, as for any view that fails.
            ASSERT_TRUE(events_.pump([&] { return v_->process_id() < 0; }, 10000)) << log_.text();
            EXPECT_EQ(pixel(v_->picture(1).get(), 50, 30), kWhite);
            ASSERT_EQ(log_.lines.size(), std::size_t(kill)) << log_.text();
            EXPECT_EQ(log_.lines.back().find("started again"), std::string::npos) << log_.lines.back();
            EXPECT_EQ(server_->requests("/red.html"), kill);
        }
    }
}

// The view's own display gone (what another server going away did to it):
// said as such, and the view starts again.
TEST_F(Surroundings, TheViewsDisplayKilledIsToldAndTheStripShowsAgain) {
    ASSERT_NO_FATAL_FAILURE(show_red_page());
    pid_t display = named_under(v_->process_id(), "Xvfb");
    ASSERT_GT(display, 0) << "no display under the view";
    int taken = v_->pictures_taken();
    ASSERT_EQ(::kill(display, SIGKILL), 0);
    ASSERT_TRUE(shown_again(taken)) << log_.text();
    ASSERT_EQ(log_.lines.size(), 1u) << log_.text();
    EXPECT_NE(log_.lines[0].find("the view process lost its display; started again"), std::string::npos)
        << log_.lines[0];
}

}  // namespace
