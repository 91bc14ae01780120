// A broken pack, script or command line stops the script driver with every
// problem, a clear message and exit status 2, soon: never a crash or a hang.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/pack_copy.hpp"
#include "driver/session.hpp"
#include <gtest/gtest.h>

namespace {

// Status is the exit code, or -1 when the command could not be started or did not exit normally.
// Since the tests ask for exactly 2, a crash can't pass as a refusal.
struct Outcome {
    int status;
    std::string output;
};

// Runs the command through the shell, so callers can add a redirection or quote an empty argument
// as ''. The error stream is folded into the output, so a message is found on whichever stream it
// was printed.
Outcome run_command(const std::string& command) {
    Outcome r{-1, ""};
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    // Waits for the command to end, so it comes after the loop has read the output to its end.
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Plants two unrelated faults in one pack, a missing child and a malformed colour, so a loader
// that stopped at the first would be caught.
PackCopy broken() {
    return PackCopy([](nlohmann::json& j) {
        std::string acc = PackCopy::symbol_of(j, "accessories");
        auto& kids = j["symbols"][acc]["children"];
        for (auto it = kids.begin(); it != kids.end(); ++it)
            if ((*it)["name"] == "ac7") {
                // Erasing invalidates the iterator, so the loop must be left at once.
                kids.erase(it);
                break;
            }
        j["stage"]["background"] = "#12345";
    });
}

}  // namespace

TEST(BrokenPack, ScriptDriverReportsEveryProblemAndExitsTwo) {
    PackCopy pack = broken();
    Outcome r = run_command(std::string(AVATAR_BINARY_DIR) + "/avatar-script --content " + pack.dir().string() +
                            " </dev/null");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("accessories.ac7: missing"), std::string::npos) << r.output;
    // The colour fault is separate from the missing slot, so finding both shows that checking went
    // on past the first problem.
    EXPECT_NE(r.output.find("#12345"), std::string::npos) << "the bad colour too:\n" << r.output;
}

TEST(BrokenPack, SessionRefusesItWithTheSameMessage) {
    PackCopy pack = broken();
    auto opened = driver::Session::open(pack.dir());
    // Fatal on purpose: the error text read next exists only when opening failed.
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().find("accessories.ac7: missing"), std::string::npos) << opened.error();
}

TEST(BrokenPack, AMissingPackFolderIsAClearError) {
    Outcome r = run_command(std::string(AVATAR_BINARY_DIR) + "/avatar-script --content /nonexistent/pack </dev/null");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("/nonexistent/pack"), std::string::npos) << r.output;
}

namespace {

const std::string kInputs = std::string(AVATAR_SOURCE_DIR) + "/tests/inputs";

// The driver under a time limit: a hang fails the test instead of stalling it.
Outcome run_script_driver(const std::string& args) {
    // When the limit is reached, timeout exits with 124, which fails a check for status 2.
    return run_command("timeout 60 " + std::string(AVATAR_BINARY_DIR) + "/avatar-script " + args);
}

}  // namespace

// Packs that once crashed or hung the loader, each a small file.
TEST(HostileInput, PacksAreRefusedWithWhatIsWrong) {
    // Each row pairs a folder under tests/inputs/packs with text the output must contain. In
    // deep_chain, 20 levels means 21 names: 4 shown, 14 counted and 3 shown.
    struct Case {
        const char* pack;
        const char* says;
    } cases[] = {
        {"self_use", "symbols.r: contains itself (r > r)"},
        {"wide_tree", "symbols.s0: expands to more than 2000000 drawing items and clips, more than the 1000000"},
        {"deep_chain", "symbols.s0: nests 20 levels deep (s0 > s1 > s2 > s3 > ... (14 more) > s18 > s19 > s20)"},
        {"huge_scale", "symbols.root.children[0] \"startbtn\": transform scales by 1e+308, more than 100"},
        {"huge_scale_both", "symbols.root.children[0] \"startbtn\": transform scales by 10000000000000, more than 100"},
        {"huge_size", "symbols.btn, frame 1, items[0] (roundrect): w is 1e+308, outside 0 to 100000"},
    };
    for (const auto& c : cases) {
        Outcome r = run_script_driver("--content " + kInputs + "/packs/" + c.pack + " </dev/null");
        EXPECT_EQ(r.status, 2) << c.pack << ":\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.pack << ":\n" << r.output;
    }
}

// 100,000 symbols each placing the next: no recursion as deep as the chain.
TEST(HostileInput, AChainOfAHundredThousandSymbolsIsRefused) {
    // Builds s0 to s99999, each with one child placing the next symbol, and ends the chain at
    // s100000.
    PackCopy pack([](nlohmann::json& j) {
        const int n = 100000;
        nlohmann::json syms = nlohmann::json::object();
        for (int i = 0; i < n; ++i)
            syms["s" + std::to_string(i)] = {{"children", {{{"name", "a"}, {"symbol", "s" + std::to_string(i + 1)}}}}};
        // The last link is the pack's real root symbol, so it has to be copied before the symbols
        // and the root name are replaced below.
        syms["s" + std::to_string(n)] = j["symbols"][j["root"].get<std::string>()];
        j["symbols"] = syms;
        j["root"] = "s0";
    });
    Outcome r = run_script_driver("--content " + pack.dir().string() + " </dev/null");
    EXPECT_EQ(r.status, 2);
    // The chain has 100001 names: the first 4, 99994 counted, and the last 3, which this text
    // stops short of.
    EXPECT_NE(r.output.find("symbols.s0: nests 100000 levels deep (s0 > s1 > s2 > s3 > ... (99994 more) > "),
              std::string::npos)
        << r.output.substr(0, 2000);
}

TEST(HostileInput, ScriptsAndCommandLinesAreRefusedWithWhatIsWrong) {
    // A line longer than any message should repeat, and one past the cap on a line.
    const std::string long_line = "/tmp/avatar-long-line-" + std::to_string(::getpid()) + ".script";
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    const std::string endless_line = "/tmp/avatar-endless-line-" + std::to_string(::getpid()) + ".script";
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the driver reads it. At 60000 characters the line is under the
        // 65536-byte cap, so it gets as far as being looked up as a command.
        std::ofstream(long_line) << std::string(60000, 'x') << "\n";
        // 10u << 20 is 10485760 bytes, 160 times the cap, so this line is refused for its length
        // and never looked up.
        std::ofstream(endless_line) << std::string(10u << 20, 'x') << "\n";
    }
    struct Case {
        std::string args;
        std::string says;
    } cases[] = {
        {kInputs + "/scripts/tick_1e12.script", "error: line 1: usage: tick [N], N a whole number from 0 to 100000"},
        {kInputs + "/scripts/tick_1e300.script", "error: line 1: usage: tick [N], N a whole number from 0 to 100000"},
        {kInputs + "/scripts/tick_fraction.script", "error: line 1: usage: tick [N]"},
        {kInputs + "/scripts", "avatar-script: " + kInputs + "/scripts is a folder, not a script"},
        {"--content '' </dev/null", "avatar-script: --content needs a pack folder, not an empty name"},
        {long_line, "error: line 1: unknown command: " + std::string(80, 'x') + "... (60000 characters)"},
        {endless_line, "error: line 1: longer than 65536 bytes, so it is not run"},
    };
    for (const auto& c : cases) {
        Outcome r = run_script_driver(c.args);
        EXPECT_EQ(r.status, 2) << c.args << ":\n" << r.output.substr(0, 500);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ":\n" << r.output.substr(0, 500);
        // Echoing the 60000-character line whole would break this bound, while the 80-character
        // excerpt fits easily.
        EXPECT_LT(r.output.size(), 1000u) << c.args << ": the message repeats too much";
    }
    // The checks in the loop are non-fatal, so this cleanup is reached even when a row fails.
    std::filesystem::remove(long_line);
    std::filesystem::remove(endless_line);
}

// A pack.json that would block a plain read (a pipe with no writer) or never
// end (an endless device) stops the program at once, naming the file.
TEST(BrokenPack, PackFileThatCannotEndIsRefusedWithItsPath) {
    for (const char* kind : {"pipe", "device"}) {
        SCOPED_TRACE(kind);
        // The edit does nothing, so the pack.json swapped in below is the only change the test
        // makes to the pack.
        PackCopy pack([](nlohmann::json&) {});
        auto file = pack.dir() / "pack.json";
        // Neither mkfifo nor create_symlink replaces an existing file, so the copied one has to go
        // first.
        std::filesystem::remove(file);
        if (std::string(kind) == "pipe") ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else std::filesystem::create_symlink("/dev/zero", file);
        // Calls timeout directly for a tighter limit than run_script_driver gives, 20 seconds
        // instead of 60. A driver stuck reading ends with status 124, not 2.
        Outcome r = run_command("timeout 20 " + std::string(AVATAR_BINARY_DIR) + "/avatar-script --content " +
                                pack.dir().string() + " </dev/null");
        EXPECT_EQ(r.status, 2) << r.output;
        // For the device, the path expected is the link inside the pack, not the /dev/zero it
        // points to.
        EXPECT_NE(r.output.find(file.string() + ": is not a regular file"), std::string::npos) << r.output;
    }
}
