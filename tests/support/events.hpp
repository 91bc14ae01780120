// Events posted from any thread, run on the test's thread as the event
// thread would run them: one at a time, waiting for the next, or pumped
// until something holds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/services.hpp"

namespace support {

class Events {
public:
    platform::Post poster() {
        return [this](std::function<void()> ev) {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(ev));
            wake_.notify_all();
        };
    }
    // Runs the next event, waiting for it; false when none came.
    bool run_next(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!wake_.wait_for(lock, timeout, [this] { return !queue_.empty(); })) return false;
        auto ev = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        ev();
        ++delivered;
        return true;
    }
    // Runs events until `done` holds or `ms` have passed; false on time-out.
    bool pump(const std::function<bool()>& done, int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            // Short waits: `done` may turn true with no event (a request seen by a server).
            run_next(std::chrono::milliseconds(20));
        }
    }
    std::size_t waiting() {
        std::lock_guard<std::mutex> lock(mutex_);
        return queue_.size();
    }
    int delivered = 0;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace support
