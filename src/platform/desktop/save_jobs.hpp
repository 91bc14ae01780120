// Save requests done on a worker thread (encoding, fsync, waiting for a
// dialog) so the screen keeps running; each outcome comes back through
// `post` as an event of its own. Shared by the gallery and the dialog.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "platform/desktop/worker.hpp"
#include "platform/services.hpp"

namespace platform::desktop {

class SaveJobs {
public:
    // `post` must be callable from any thread.
    explicit SaveJobs(Post post) : post_(std::move(post)) {}
    // Jobs still queued run; nothing is posted any more.
    ~SaveJobs() { close(); }
    SaveJobs(const SaveJobs&) = delete;
    SaveJobs& operator=(const SaveJobs&) = delete;

    // Runs `job(data)` off the event thread and reports the SaveReport it
    // gives. A job that throws, or one that cannot be queued (no memory
    // for `data`, no thread), reports an I/O error saying so.
    template <class Data, class Job>
    std::shared_ptr<SaveTarget> start(Data&& data, Job job, const std::string& not_started) {
        auto target = std::make_shared<SaveTarget>();
        std::string why;
        bool queued = false;
        try {
            queued = worker_.run([this, target, data = std::forward<Data>(data), job = std::move(job)] {
                SaveReport report;
                try {
                    report = job(data);
                } catch (const std::exception& e) {
                    report = {SaveOutcome::IoError, e.what()};
                }
                finish(target, std::move(report));
            });
        } catch (const std::exception& e) {
            why = std::string(": ") + e.what();
        }
        if (!queued) finish(target, {SaveOutcome::IoError, not_started + why});
        return target;
    }

    // Posts `report` to `target` unless closed.
    void finish(std::shared_ptr<SaveTarget> target, SaveReport report) {
        if (closing_) return;
        post_([target = std::move(target), report = std::move(report)] { target->report(report); });
    }

    void close() { closing_ = true; }
    bool closing() const { return closing_; }

private:
    Post post_;
    std::atomic<bool> closing_{false};
    Worker worker_;  // last: joined before the rest goes
};

}  // namespace platform::desktop
