// The program's command line and its refusals: help and version, a missing
// or broken pack (the loader's message, status 2), no display (one line,
// status 2).
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "processes.hpp"
#include "shell/reach.hpp"
#include "stage/loader.hpp"

namespace {

// Each case starts the built program as a child through run_without_display, which hands back a
// Result with the exit status and the two output streams kept apart. The tests then compare these
// with fixed text or, for broken packs, with what the loader says when called in this process.
// With no display to reach, no case can open a window.
const std::string kProgram = AVATAR_BINARY_DIR "/avatar-creator";

struct Result {
    // Stays apart from 0 and 2: wait() also gives -1 for a child that a signal ended.
    int status = -1;
    std::string out, err;
};

// Runs the program with DISPLAY and WAYLAND_DISPLAY taken away.
Result run_without_display(std::vector<std::string> args) {
    // The pid keeps test processes running side by side out of each other's files. The child's
    // stderr file is opened for appending, so the directory is removed after each run.
    auto dir = std::filesystem::temp_directory_path() / ("program-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    args.insert(args.begin(), kProgram);
    // Process can set variables but not unset them, so env does it, then becomes the program and
    // passes on its status.
    args.insert(args.begin(), {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
    smoke::Process p(args, {}, true, (dir / "err").string());
    Result r;
    // Drained before wait(), since a child blocked on a full pipe would never exit.
    r.out = p.read_all();
    r.status = p.wait();
    std::ifstream in(dir / "err");
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove_all(dir);
    return r;
}

TEST(Program, HelpAndVersionAnswerAndExitZero) {
    auto help = run_without_display({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: avatar-creator"), std::string::npos);
    EXPECT_NE(help.out.find("--content DIR"), std::string::npos);
    auto version = run_without_display({"--version"});
    EXPECT_EQ(version.status, 0);
    // "avatar-creator " takes indexes 0 to 14, so the version starts at 15; a digit and the
    // newline make 17 characters at least.
    ASSERT_GT(version.out.size(), 16u);
    EXPECT_EQ(version.out.rfind("avatar-creator ", 0), 0u) << version.out;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version.out[15]))) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
}

TEST(Program, UnknownArgumentsAreRefused) {
    for (auto args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--content"}, {"extra"}, {"--advert-host"}, {"--advert-host", "ads.example/x"}}) {
        auto r = run_without_display(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
}

TEST(Program, ABrokenPackGivesTheLoadersMessageAndStatusTwo) {
    auto dir = std::filesystem::temp_directory_path() / ("broken-pack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "pack.json") << "{ \"stage\": ";
    for (auto pack : {dir, dir / "missing"}) {
        SCOPED_TRACE(pack.string());
        // Asking the loader itself keeps the test free of its wording.
        std::string message = stage::load_pack(pack, shell::reached()).message();
        ASSERT_FALSE(message.empty());
        auto r = run_without_display({"--content", pack.string()});
        EXPECT_EQ(r.status, 2);
        while (!message.empty() && message.back() == '\n') message.pop_back();
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    std::filesystem::remove_all(dir);
}

TEST(Program, NoDisplayIsOneLineAndStatusTwo) {
    auto r = run_without_display({"--content", AVATAR_PACK_DIR});
    EXPECT_EQ(r.status, 2);
    // Libraries may add their own noise; ours is a single line naming the cause.
    std::istringstream lines(r.err);
    int ours = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("avatar-creator: ", 0) == 0) {
            ++ours;
            EXPECT_NE(line.find("no display"), std::string::npos) << line;
        }
    EXPECT_EQ(ours, 1) << r.err;
}

}  // namespace
