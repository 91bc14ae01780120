// SIGINT, SIGTERM and SIGHUP noted by our own handler instead of SDL's, so
// that the main loop can say why it ended; the handler is one-shot, so a
// second signal ends even a program stuck inside a frame.
#pragma once

namespace platform::desktop {

void watch_stop_signals();
// The signal that asked the program to stop, or 0.
int stop_signal();

}  // namespace platform::desktop
