/*
 * Runs queued jobs one at a time on a thread that the first call to run starts. The mutex guards
 * the queue and the stop flag, and the condition variable wakes the loop when either changes.
 */
#include "platform/desktop/worker.hpp"

#include <system_error>

namespace platform::desktop {

Worker::~Worker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool Worker::run(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return false;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { loop(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    jobs_.push_back(std::move(job));
    wake_.notify_one();
    return true;
}

void Worker::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left to do
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        // Unlocked while the job runs, so that other threads, or the job itself, can queue more
        // work without blocking.
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace platform::desktop
