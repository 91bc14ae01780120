// SIGINT, SIGTERM and SIGHUP noted by our own handler instead of SDL's, so
// that the main loop can say why it ended; the handler is one-shot, so a
// second signal ends even a program stuck inside a frame, and a program
// that has not ended a few seconds after the first ends then, with the
// status a stop by that signal has.
#pragma once

#include <string>

namespace platform::desktop {

// Also lets through those signals when they were held (blocked) by the
// starter while the program loaded.
void watch_stop_signals();
// The signal that asked the program to stop, or 0.
int stop_signal();
// The exit status for it: 128 + the signal, or 0 when none came.
int stop_status();
// The main loop has ended: the shutdown after it (pictures still being
// written) runs to its end, with no deadline.
void stop_answered();
// "SIGTERM from pid N (its command line)", or "" before any signal.
std::string stop_signal_text();
// Calls `wake` from a thread of its own when a stop signal comes, so that
// a main loop asleep until its next event hears of it (a handler may call
// almost nothing itself). Once per run.
void wake_on_stop_signal(void (*wake)());
// After this, a stop signal wakes nothing (the loop that took the wake is over).
void stop_waking();

}  // namespace platform::desktop
