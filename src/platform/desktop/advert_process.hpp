// The advert view's process, seen from the main program: started with one
// load request in a session of its own, with an empty environment and no
// descriptor but the channel; read on a thread of its own that only waits
// (never draws), killed at its deadline, on garbage, on a flood, or when
// dropped. Whatever the process does, the event thread never waits on it,
// and at most one picture waits for the event thread at a time.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/desktop/advert_channel.hpp"
#include "base/result.hpp"

namespace platform::desktop {

class AdvertProcess {
public:
    // A location change or a failure from the view, a picture waiting to
    // be taken, or (once, last) why the process is no more use.
    struct Event {
        std::optional<advert_channel::Message> message;
        std::string failure;
        bool picture = false;
        bool ended = false;  // the failure is the process ending by itself, not a verdict on it
    };
    // Called on the reader thread, in order.
    using Deliver = std::function<void(Event)>;

    // Starts `program` with the request; the deadline runs from now until
    // the first picture arrives.
    static base::Result<std::unique_ptr<AdvertProcess>> start(const std::string& program,
                                                              const advert_channel::Request& request, long deadline_ms,
                                                              Deliver deliver);
    // Kills the process at once and waits only for the reader to notice.
    ~AdvertProcess();
    AdvertProcess(const AdvertProcess&) = delete;
    AdvertProcess& operator=(const AdvertProcess&) = delete;

    // Asks for the page drawn at another scale, within its own deadline.
    void paint(double scale, long deadline_ms);
    // A tap on the strip, in its stage units.
    void tap(double x, double y);
    // The newest picture not yet taken, if any (the reader keeps only the
    // newest: a view faster than the event thread costs nothing here).
    std::optional<advert_channel::Message> take_picture();
    // The process as started (it may be gone by now).
    pid_t pid() const { return spawned_; }

private:
    AdvertProcess() = default;
    void read_loop();
    void send(const std::string& line);
    // The reader's verdict: kills and reaps the process; why, for the log.
    std::string end(const std::string& why);

    pid_t pid_ = -1;  // until reaped, under mutex_
    pid_t spawned_ = -1;
    int to_child_ = -1, from_child_ = -1, wake_r_ = -1, wake_w_ = -1;
    Deliver deliver_;
    std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;  // under mutex_
    std::optional<advert_channel::Message> picture_;                 // under mutex_
    std::uint64_t largest_ = 0;                                      // pixels asked for, under mutex_
    int width_ = 0, height_ = 0;                                     // the strip, stage units
    std::atomic<bool> stopping_{false};
    std::thread reader_;
};

}  // namespace platform::desktop
