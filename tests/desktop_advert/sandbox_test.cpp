// What the view process is held to, tried from a child process that
// enters the same sandbox: it may read files, make threads and open
// network sockets; it may not start programs, fork, write or remove files,
// signal other processes or open raw sockets, and its memory is capped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/desktop/htmlview/sandbox.hpp"

namespace {

namespace fs = std::filesystem;

// Runs `probe` in a sandboxed child; its exit status (0: as expected).
int in_sandbox(const std::function<int()>& probe) {
    pid_t pid = ::fork();
    if (pid == 0) {
        htmlview::enter_sandbox({});
        ::_exit(probe());
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 100 + WTERMSIG(st);
}

TEST(Sandbox, TheViewKeepsWhatItNeedsAndNothingElse) {
    const fs::path dir = fs::temp_directory_path() / ("sandbox-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    { std::ofstream(dir / "kept") << "x"; }
    const std::string kept = (dir / "kept").string(), made = (dir / "made").string();
    struct Case {
        const char* name;
        std::function<int()> probe;  // 0 when the sandbox did what it should
    };
    const Case cases[] = {
        {"reads a file", [] { return ::open("/etc/hostname", O_RDONLY) >= 0 ? 0 : 1; }},
        {"makes a thread",
         [] {
             int v = 0;
             std::thread([&] { v = 1; }).join();
             return v == 1 ? 0 : 1;
         }},
        {"opens a network socket", [] { return ::socket(AF_INET, SOCK_STREAM, 0) >= 0 ? 0 : 1; }},
        {"cannot start a program",
         [] {
             char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
             ::execv("/bin/true", argv);
             return errno == EPERM ? 0 : 1;
         }},
        {"cannot fork", [] { return ::fork() < 0 && errno == EPERM ? 0 : 1; }},
        {"cannot make a file", [made] { return ::open(made.c_str(), O_WRONLY | O_CREAT, 0644) < 0 ? 0 : 1; }},
        {"cannot write a file", [kept] { return ::open(kept.c_str(), O_RDWR) < 0 ? 0 : 1; }},
        {"cannot remove a file", [kept] { return ::unlink(kept.c_str()) != 0 && errno == EPERM ? 0 : 1; }},
        {"cannot signal another process", [] { return ::kill(1, 0) != 0 && errno == EPERM ? 0 : 1; }},
        {"cannot open a raw socket",
         [] { return ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP) < 0 && errno == EPERM ? 0 : 1; }},
        {"cannot take more than its memory",
         [] {
#if defined(__SANITIZE_ADDRESS__)
             return 0;  // the address space is left unlimited under the sanitizer
#else
             rlimit r{};
             ::getrlimit(RLIMIT_AS, &r);
             void* p = std::malloc(std::size_t(768) << 20);
             return r.rlim_cur == (512ul << 20) && p == nullptr ? 0 : 1;
#endif
         }},
    };
    for (const auto& c : cases) EXPECT_EQ(in_sandbox(c.probe), 0) << c.name;
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(made));
    fs::remove_all(dir);
}

}  // namespace
