// Files that appear whole, descriptors closed once, and helper programs
// started with a clean signal state.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "posix/atomic_file.hpp"
#include "posix/descriptor.hpp"
#include "posix/io.hpp"
#include "posix/spawn.hpp"

namespace fs = std::filesystem;

namespace {

// Checks the posix helpers against the real file system, pipes and child processes. The file tests
// each work in a scratch folder made before the test and removed after it, and count its entries
// to catch temporary files left behind. The pipe tests rely on end of file, which a reader sees
// only once every write end is closed, so the order of closing, reading and joining matters.
class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "posix-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so tmpl holds the real folder only
        // after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Counts direct children only: a folder with a file inside it is one entry.
    std::size_t entries() { return std::size_t(std::distance(fs::directory_iterator(dir), {})); }
    fs::path dir;
};

TEST_F(AtomicFile, AnAtomicWriteReplacesTheFileWholeAndLeavesNothingElse) {
    std::ofstream(dir / "a.bin") << "old";
    std::string bytes(300000, 'x');
    auto written = posix::write_file_atomically(dir / "a.bin", bytes.data(), bytes.size());
    EXPECT_FALSE(posix::failed(written));
    EXPECT_EQ(read(dir / "a.bin"), bytes);
    // A rename keeps the mode of the file it moves, so a temporary file created private would
    // leave the target unreadable to others.
    EXPECT_EQ(fs::status(dir / "a.bin").permissions() & fs::perms::others_read, fs::perms::others_read);
    EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicFile, AFailedWriteSaysWhereAndKeepsTheOldFile) {
    struct Case {
        fs::path target;
        posix::WriteStep step;
    };
    fs::create_directory(dir / "taken");
    std::ofstream(dir / "taken" / "inside") << "kept";
    // A missing parent folder stops the temporary file from being created; a non-empty folder at
    // the target lets it be written but not renamed into place.
    for (const Case& c :
         {Case{dir / "missing" / "a.bin", posix::WriteStep::Create}, Case{dir / "taken", posix::WriteStep::Place}}) {
        auto written = posix::write_file_atomically(c.target, "new", 3);
        EXPECT_TRUE(posix::failed(written)) << c.target;
        EXPECT_EQ(written.step, c.step) << c.target;
    }
    EXPECT_EQ(read(dir / "taken" / "inside"), "kept");
    EXPECT_EQ(entries(), 1u);  // no temporary file left behind
}

TEST_F(AtomicFile, PlacingNewRefusesATakenNameAndTheTemporaryFileGoes) {
    std::ofstream(dir / "1.png") << "first";
    {
        posix::TempFile temp;
        ASSERT_FALSE(posix::failed(temp.fill((dir / ".t-").string(), "second", 6)));
        EXPECT_EQ(temp.place_new(dir / "1.png"), EEXIST);
        // The refused placement must leave the temporary file usable, since the same one is placed
        // here under a free name.
        EXPECT_EQ(temp.place_new(dir / "2.png"), 0);
    }
    {
        posix::TempFile abandoned;
        ASSERT_FALSE(posix::failed(abandoned.fill((dir / ".t-").string(), "third", 5)));
    }
    EXPECT_EQ(read(dir / "1.png"), "first");
    EXPECT_EQ(read(dir / "2.png"), "second");
    // Counted after both scopes end, so the destructors have run: only 1.png and 2.png may remain.
    EXPECT_EQ(entries(), 2u);
}

TEST(Descriptor, IsClosedOnceByWhoeverHoldsItLast) {
    posix::DescriptorPair ends;
    ASSERT_EQ(posix::open_pipe(ends), 0);
    int raw = ends.second.get();
    posix::Descriptor moved = std::move(ends.second);
    EXPECT_FALSE(ends.second.valid());
    EXPECT_EQ(moved.get(), raw);
    EXPECT_EQ(moved.close(), 0);
    EXPECT_EQ(::fcntl(raw, F_GETFD), -1);  // closed
    char c;
    EXPECT_EQ(::read(ends.first.get(), &c, 1), 0);  // the only writer went: the end
}

TEST(WriteAll, EveryByteArrivesThroughASmallPipe) {
    posix::DescriptorPair ends;
    ASSERT_EQ(posix::open_pipe(ends), 0);
    // One mebibyte exceeds a pipe's usual capacity, so the writer has to wait for the reader
    // thread, which must already be running.
    std::string sent(1 << 20, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = char(i * 7);
    std::string got;
    std::thread reader([&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(ends.first.get(), buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
    });
    EXPECT_EQ(posix::write_all(ends.second.get(), sent.data(), sent.size()), 0);
    // Must come before the join: the reader's loop ends only when the last write end closes.
    ends.second.reset();
    reader.join();
    EXPECT_EQ(got, sent);
}

TEST(Spawn, TheChildHasDefaultSignalsAndItsOutputGoesWhereAsked) {
    // Ignored here, as a parent may; the child must still die of it.
    auto old = ::signal(SIGTERM, SIG_IGN);
    posix::DescriptorPair out;
    ASSERT_EQ(posix::open_pipe(out), 0);
    posix::SpawnRequest request;
    // An ignored signal stays ignored across exec, so without a reset the shell would outlive its
    // own kill and print the second word.
    request.argv = {"sh", "-c", "echo started; kill -TERM $$; echo survived"};
    request.search_path = true;
    request.output = out.second.get();
    pid_t pid = 0;
    ASSERT_EQ(posix::spawn(request, pid), 0);
    // The parent's copy of the write end would otherwise keep the loop below waiting after the
    // child has died.
    out.second.reset();
    std::string said;
    char buf[256];
    for (ssize_t n; (n = ::read(out.first.get(), buf, sizeof buf)) > 0;) said.append(buf, std::size_t(n));
    int status = posix::reap(pid);
    ::signal(SIGTERM, old);
    EXPECT_EQ(said, "started\n");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(Spawn, AProgramThatIsNotThereIsAnErrorNotAChild) {
    posix::SpawnRequest request;
    request.argv = {"/nonexistent/program"};
    pid_t pid = 0;
    // The failed exec comes back as spawn's own result, so there is no child to reap.
    EXPECT_EQ(posix::spawn(request, pid), ENOENT);
}

}  // namespace
