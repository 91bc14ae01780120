// Events posted from any thread. On the event thread a post goes straight
// to the stage's queue; from another thread (a save finishing in the
// background) it waits here until the main loop hands it over, and wakes
// the loop.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/services.hpp"
#include "stage/stage.hpp"

namespace platform::desktop {

class Inbox {
public:
    explicit Inbox(stage::Stage& stage) : stage_(stage), event_thread_(std::this_thread::get_id()) {}

    void post(std::function<void()> ev);
    // On the event thread: moves what other threads posted to the stage.
    void drain();
    Post poster() {
        return [this](std::function<void()> ev) { post(std::move(ev)); };
    }

private:
    stage::Stage& stage_;
    std::thread::id event_thread_;
    std::mutex mutex_;
    std::deque<std::function<void()>> waiting_;
};

}  // namespace platform::desktop
