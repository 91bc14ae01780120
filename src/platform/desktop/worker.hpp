// One background thread that runs jobs in order. Saves do their slow parts
// here (encoding, fsync, waiting for a dialog) so the screen keeps running.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::desktop {

class Worker {
public:
    Worker() = default;
    // Runs the jobs still queued, then joins the thread.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues a job; false when no thread could be started (the job is dropped).
    bool run(std::function<void()> job);

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform::desktop
