// A save job that throws, or one that cannot even be queued, still reaches
// the app as an I/O error outcome of its own, saying why.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/desktop/save_jobs.hpp"
#include "support.hpp"

namespace {

using platform::SaveOutcome;
using platform::SaveReport;
using namespace save_test;

// Data whose copy for the worker fails, as a picture too large to copy would.
struct Uncopyable {
    Uncopyable() = default;
    Uncopyable(const Uncopyable&) { throw std::bad_alloc(); }
};

TEST(SaveJobs, FailuresBecomeIoErrorOutcomes) {
    Events events;
    platform::desktop::SaveJobs jobs(events.poster());
    struct Case {
        const char* what;
        std::function<std::shared_ptr<platform::SaveTarget>()> start;
        const char* says;
    } cases[] = {
        {"the job throws",
         [&] {
             return jobs.start(
                 1, [](int) -> SaveReport { throw std::runtime_error("disk on fire"); }, "not started");
         },
         "disk on fire"},
        {"the data cannot be copied",
         [&] {
             const Uncopyable data;
             return jobs.start(
                 data, [](const Uncopyable&) { return SaveReport{}; }, "could not start");
         },
         "could not start: std::bad_alloc"},
    };
    for (auto& c : cases) {
        auto target = c.start();
        Outcomes outcomes;
        outcomes.listen(*target);
        ASSERT_TRUE(events.run_next()) << c.what << ": no outcome was posted";
        ASSERT_EQ(outcomes.got.size(), 1u) << c.what;
        EXPECT_EQ(outcomes.got[0].kind, SaveOutcome::IoError) << c.what;
        EXPECT_EQ(outcomes.got[0].text, c.says) << c.what;
    }
}

}  // namespace
