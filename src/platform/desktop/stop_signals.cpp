#include "platform/desktop/stop_signals.hpp"

#include <csignal>
#include <initializer_list>

namespace platform::desktop {

namespace {
volatile std::sig_atomic_t g_signal = 0;
void note(int sig) { g_signal = sig; }
}  // namespace

void watch_stop_signals() {
    struct sigaction sa {};
    sa.sa_handler = note;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int stop_signal() { return g_signal; }

}  // namespace platform::desktop
