#include "platform/desktop/stop_signals.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <thread>

namespace platform::desktop {

namespace {
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_sender = 0;
int g_wake_pipe[2] = {-1, -1};
std::mutex g_wake_mutex;
void (*g_wake)() = nullptr;

// The main loop answers a stop within a frame; a program stuck before the
// loop, or in a frame, is ended by this a few seconds later all the same.
constexpr unsigned kAnswerSeconds = 3;

void give_up(int) { _exit(128 + g_signal); }

void note(int sig, siginfo_t* info, void*) {
    g_sender = info ? info->si_pid : 0;
    g_signal = sig;
    alarm(kAnswerSeconds);
    if (g_wake_pipe[1] >= 0) {
        char c = 1;
        [[maybe_unused]] auto n = ::write(g_wake_pipe[1], &c, 1);  // async-signal-safe
    }
}
}  // namespace

void watch_stop_signals() {
    struct sigaction sa {};
    sa.sa_sigaction = note;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_RESTART;
    sigset_t held;
    sigemptyset(&held);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(sig, &sa, nullptr);
        sigaddset(&held, sig);
    }
    struct sigaction late {};
    late.sa_handler = give_up;
    sigemptyset(&late.sa_mask);
    sigaction(SIGALRM, &late, nullptr);
    // The starter holds them while the program loads; one that came
    // meanwhile is noted now.
    pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

int stop_signal() { return g_signal; }

int stop_status() { return g_signal ? 128 + g_signal : 0; }

void stop_answered() { alarm(0); }

void wake_on_stop_signal(void (*wake)()) {
    // Closed on exec: the programs the desktop starts (a save dialog, the
    // URL opener and the browser it starts) would hold it open otherwise.
    if (g_wake_pipe[0] >= 0 || ::pipe2(g_wake_pipe, O_CLOEXEC) != 0) return;
    // Signals go to another thread than this one: it must not take them itself.
    sigset_t all, old;
    sigemptyset(&all);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&all, sig);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    {
        std::lock_guard<std::mutex> lock(g_wake_mutex);
        g_wake = wake;
    }
    std::thread([fd = g_wake_pipe[0]] {
        char c;
        while (::read(fd, &c, 1) < 0) {
        }
        // Not after the loop has ended: what wake() reaches may be gone.
        std::lock_guard<std::mutex> lock(g_wake_mutex);
        if (g_wake) g_wake();
    }).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (g_signal) wake();  // one came before the pipe was there
}

void stop_waking() {
    std::lock_guard<std::mutex> lock(g_wake_mutex);
    g_wake = nullptr;
}

std::string stop_signal_text() {
    int sig = g_signal;
    if (!sig) return {};
    std::string text = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
    // Who sent it, while it may still be there to ask.
    if (int pid = g_sender; pid > 0) {
        std::ifstream f("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
        std::string cmd{std::istreambuf_iterator<char>(f), {}};
        // Each argument ends in a NUL: "sleep\0" "10\0" becomes "sleep 10".
        for (char& c : cmd)
            if (c == '\0') c = ' ';
        while (!cmd.empty() && cmd.back() == ' ') cmd.pop_back();
        if (cmd.size() > 200) cmd.resize(200);
        text += " from pid " + std::to_string(pid) + (cmd.empty() ? "" : " (" + cmd + ")");
    }
    return text;
}

}  // namespace platform::desktop
