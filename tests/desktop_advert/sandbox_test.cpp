// What holds the advert view. The system-call allow-list and the rest of
// the host's own confinement, tried from a child process that takes them on
// (the probe is the host's own code); then the real view as /proc shows it:
// its namespaces, filter, capabilities, session, environment and
// descriptors, and the engine's own sandbox around the page's process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "platform/desktop/webview/confine.hpp"
#include "support.hpp"

namespace {

using namespace advert_test;

// Runs `probe` in a confined child; its exit status (0: as expected).
int confined(const std::function<int()>& probe) {
    // The probe runs in a forked child because the confinement is put on the process itself: the
    // test program stays unrestricted, and every probe starts from a freshly confined process.
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child must leave by _exit straight after the probe. A normal return would carry on
        // running the tests in a second copy of the test program.
        webview::confine({}, 2);
        ::_exit(probe());
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    // A death by signal is moved above the small numbers that probes return: a child killed by
    // signal 31 gives 131, which cannot be taken for a probe's 1 to 4.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 100 + WTERMSIG(st);
}

// Reads the "Key:<tab>value" lines of a process's status file into a map, so "Seccomp:<tab>2"
// becomes Seccomp = "2". If the process is gone the file does not open and the map is empty;
// looking up a key with [] then gives "".
std::map<std::string, std::string> status_of(pid_t pid) {
    std::map<std::string, std::string> out;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        auto v = line.substr(colon + 1);
        // A value of nothing but blanks gives npos here, and erasing npos characters empties the
        // string.
        v.erase(0, v.find_first_not_of(" \t"));
        out[line.substr(0, colon)] = v;
    }
    return out;
}

// The target of a /proc link as text, or "" if it cannot be read, for instance because the
// descriptor closed meanwhile. For a namespace link the text holds the namespace's number, so two
// processes share a namespace when the texts are equal.
std::string link_of(const std::string& path) {
    std::error_code ec;
    auto t = fs::read_symlink(path, ec);
    return ec ? "" : t.string();
}

// The kernel cuts this name to 15 characters, so anything compared with it must be cut the same
// way.
std::string name_of(pid_t pid) { return status_of(pid)["Name"]; }

// Walks the process tree with a stack instead of recursion and leaves out pid itself. If pid has
// children A and B, and B has a child C, the result is A, B, C.
std::vector<pid_t> descendants_of(pid_t pid) {
    std::vector<pid_t> out, todo{pid};
    while (!todo.empty()) {
        pid_t p = todo.back();
        todo.pop_back();
        for (pid_t c : children_of(p)) out.push_back(c), todo.push_back(c);
    }
    return out;
}

// Each call below is made in a confined child of its own, so one that kills its process or changes
// its state cannot affect the next. The last check reads back the state that the confinement
// leaves on the process.
TEST(Confinement, TheHostAndWhatItStartsMakeOnlyTheCallsTheyNeed) {
    const fs::path dir = fs::temp_directory_path() / ("confine-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    write_file(dir / "file", "x");
    const std::string file = (dir / "file").string();
    // One call to try and whether it must get through. A wrapper has to hand back the raw result
    // and leave errno alone, as the loop below judges by both.
    struct Call {
        const char* name;
        std::function<long()> make;  // the call's result, -1 with errno on refusal
        bool allowed;
    };
    // The allowed calls show that the filter does not simply refuse everything. Several of the
    // forbidden ones take harmless arguments: signal 0 only asks whether the target could be
    // signalled, so the parent would survive if it got through.
    const std::vector<Call> calls = {
        {"reading a file", [&] { return long(::open(file.c_str(), O_RDONLY)); }, true},
        {"a thread",
         [] {
             // Starting a thread and joining it needs several system calls; getting through them
             // all yields 0, which counts as allowed.
             std::thread t([] {});
             t.join();
             return 0L;
         },
         true},
        {"an internet socket", [] { return long(::socket(AF_INET, SOCK_STREAM, 0)); }, true},
        {"a packet socket", [] { return long(::socket(AF_PACKET, SOCK_RAW, 0)); }, false},
        {"a signal to another process", [] { return long(::kill(::getppid(), 0)); }, false},
        {"tkill", [] { return ::syscall(SYS_tkill, ::getppid(), 0); }, false},
        {"tgkill", [] { return ::syscall(SYS_tgkill, ::getppid(), ::getppid(), 0); }, false},
        {"rt_sigqueueinfo",
         [] {
             siginfo_t si{};
             return ::syscall(SYS_rt_sigqueueinfo, ::getppid(), 0, &si);
         },
         false},
        {"pidfd_send_signal", [] { return ::syscall(SYS_pidfd_send_signal, 0, 0, nullptr, 0); }, false},
        {"ptrace", [] { return ::syscall(SYS_ptrace, 0 /* TRACEME */, 0, 0, 0); }, false},
        {"another process's memory",
         [] {
             // The remote buffer has the same address as the local one, because fork gave the
             // child a copy of the parent's address layout.
             char b[4];
             iovec l{b, 4}, r{b, 4};
             return long(::process_vm_readv(::getppid(), &l, 1, &r, 1, 0));
         },
         false},
        {"a device node", [&] { return ::syscall(SYS_mknodat, AT_FDCWD, (dir / "node").c_str(), S_IFCHR | 0600, 0); },
         false},
        {"an extended attribute", [&] { return long(::setxattr(file.c_str(), "user.x", "1", 1, 0)); }, false},
        {"file times", [&] { return ::syscall(SYS_utimensat, AT_FDCWD, file.c_str(), nullptr, 0); }, false},
        {"fchmodat2", [&] { return ::syscall(452, AT_FDCWD, file.c_str(), 0777, 0); }, false},
        {"bpf", [] { return ::syscall(SYS_bpf, 0, nullptr, 0); }, false},
        {"keys", [] { return ::syscall(SYS_add_key, "user", "k", "v", 1, -3); }, false},
        {"perf", [] { return ::syscall(SYS_perf_event_open, nullptr, 0, -1, -1, 0); }, false},
        {"io_uring", [] { return ::syscall(SYS_io_uring_setup, 1, nullptr); }, false},
        {"userfaultfd", [] { return ::syscall(SYS_userfaultfd, 0); }, false},
        {"a kernel module", [] { return ::syscall(SYS_finit_module, -1, "", 0); }, false},
        {"typing into a terminal",
         [] {
             // TIOCSTI pushes a character into a terminal's input as if it had been typed. With no
             // terminal on descriptor 0 an unfiltered call fails with ENOTTY, which does not count
             // as a refusal below.
             char c = 'x';
             return long(::ioctl(0, TIOCSTI, &c));
         },
         false},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.name);
        int status = confined([&] {
            errno = 0;
            long r = c.make();
            // Only ENOSYS and EPERM count as a refusal. Another error, such as EBADF for
            // descriptor 0 given as a process descriptor, means the kernel got as far as looking
            // at the arguments, so the call was let through.
            bool refused = r == -1 && (errno == ENOSYS || errno == EPERM);
            return c.allowed ? (r >= 0 ? 0 : 1) : (refused ? 0 : 2);
        });
        // Anything other than 0, 1 or 2 means the child did not get back from the call, so a
        // filter that kills instead of returning an error fails here even for a forbidden call.
        EXPECT_EQ(status, 0) << (status == 1 ? "refused" : status == 2 ? "allowed" : "died");
    }
    // And the rest of what the host gives up.
    EXPECT_EQ(confined([] {
                  // Each failing group returns its own number, so the status in the failure
                  // message tells which property is missing. Seccomp "2" is filter mode.
                  auto s = status_of(::getpid());
                  if (s["CapEff"] != "0000000000000000" || s["CapPrm"] != "0000000000000000") return 1;
                  if (s["NoNewPrivs"] != "1" || s["Seccomp"] != "2") return 2;
                  if (::prctl(PR_GET_DUMPABLE) != 0) return 3;
                  // With SIGKILL as its parent-death signal the process cannot outlive the one
                  // that started it.
                  int sig = 0;
                  if (::prctl(PR_GET_PDEATHSIG, &sig) != 0 || sig != SIGKILL) return 4;
                  return 0;
              }),
              0);
    fs::remove_all(dir);
}

// The view's namespaces are made by unprivileged users where the system allows it.
bool user_namespaces_here() {
    // Tried in a child, since a successful unshare would move the test program itself into a new
    // user namespace. A child that dies by a signal counts as "no".
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

TEST(Confinement, TheRealViewAsProcShowsIt) {
    const fs::path root = fs::temp_directory_path() / ("confine-view-" + std::to_string(::getpid()));
    fs::remove_all(root);
    write_file(root / "ad.html", "<body style='margin:0;background:#ff0000'>ad</body>");
    Server server(root);
    // A descriptor of ours the view must not have.
    int marker = ::open((root / "ad.html").c_str(), O_RDONLY);
    // Opened without O_CLOEXEC, so it would pass through fork and exec to the view unless
    // something on the way closes it. The descriptor loop below looks for its file name.
    ASSERT_GE(marker, 0);
    Events events;
    Log log;
    platform::desktop::DesktopAdverts adverts(events.poster(), log, view_settings());
    auto view = adverts.create();
    auto* v = static_cast<platform::desktop::DesktopAdvertView*>(view.get());
    view->set_rect({321, 420, 480, 60});
    view->load(server.url("/ad.html"));
    view->attach();
    // The processes are looked up only after the page shows, when the host, the page's process and
    // the display must all be running.
    ASSERT_TRUE(events.pump([&] { return v->showing_page(); }, 15000)) << log.text();
    ::close(marker);
    pid_t launcher = v->process_id();
    pid_t host = -1, page = -1, display = -1;
    for (pid_t p : descendants_of(launcher)) {
        // These names are cut to 15 characters: "avatar-advert-host" reads as "avatar-advert-h"
        // and "WebKitWebProcess" as "WebKitWebProces".
        std::string n = name_of(p);
        if (n == "avatar-advert-h") host = p;
        if (n == "WebKitWebProces") page = p;
        if (n == "Xvfb") display = p;
    }
    ASSERT_GT(host, 0) << "no host process";
    ASSERT_GT(page, 0) << "no page process";
    ASSERT_GT(display, 0) << "no display";
    const std::string self = "/proc/" + std::to_string(::getpid());
    const std::string at = "/proc/" + std::to_string(host);
    auto s = status_of(host);
    EXPECT_EQ(s["Seccomp"], "2");
    EXPECT_EQ(s["NoNewPrivs"], "1");
    EXPECT_EQ(s["CapEff"], "0000000000000000");
    EXPECT_EQ(s["CapPrm"], "0000000000000000");
    EXPECT_EQ(s["CapAmb"], "0000000000000000");
    // Emptying the bounding set takes a capability that an ordinary user holds only inside a user
    // namespace of its own, so this is expected only where one can be made.
    if (user_namespaces_here()) {
        EXPECT_EQ(s["CapBnd"], "0000000000000000");
    }
    // Undumpable: its /proc files are root's, whoever it runs as.
    struct stat st;
    ASSERT_EQ(::stat((at + "/environ").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    // The line lists the real uid first, then a tab. Comparing two characters tells "0<tab>" from
    // a uid that merely starts with another digit, such as 1000.
    EXPECT_NE(s["Uid"].substr(0, 2), "0\t") << "runs as root";
    // A session of its own and no terminal.
    std::ifstream stat_in(at + "/stat");
    std::string stat_line((std::istreambuf_iterator<char>(stat_in)), {});
    // The second field is the program's name in brackets and may itself hold spaces or brackets,
    // so fields are counted from after the last ")". For "123 (a b) S 1 ..." reading starts at
    // "S".
    std::istringstream fields(stat_line.substr(stat_line.rfind(')') + 2));
    std::string state;
    long ppid, pgrp, session, tty;
    fields >> state >> ppid >> pgrp >> session >> tty;
    EXPECT_NE(session, long(::getsid(0)));
    // 0 in this field means that the process has no controlling terminal.
    EXPECT_EQ(tty, 0);
    // Started with no environment (what it sets itself is not shown here).
    std::ifstream env_in(at + "/environ");
    std::string env((std::istreambuf_iterator<char>(env_in)), {});
    const std::set<std::string> known = {"DISPLAY",         "XAUTHORITY",      "HOME",
                                         "TMPDIR",          "XDG_RUNTIME_DIR", "XDG_CACHE_HOME",
                                         "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "GDK_BACKEND",
                                         "NO_AT_BRIDGE",    "GTK_A11Y",        "GSETTINGS_BACKEND",
                                         "GIO_USE_VFS"};
    // Entries end in a NUL. For "A=1", NUL, "B=2", NUL the starts are 0 and 4, and the loop ends
    // at 8; a last entry without its NUL is read up to the end.
    for (std::size_t a = 0; a < env.size();) {
        std::size_t z = env.find('\0', a);
        std::string kv = env.substr(a, z - a);
        std::string k = kv.substr(0, kv.find('='));
        EXPECT_TRUE(known.count(k)) << kv;
        a = z == std::string::npos ? env.size() : z + 1;
    }
    // Its descriptors: standard ones on /dev/null, the channel, and what it opened itself.
    for (const auto& e : fs::directory_iterator(at + "/fd")) {
        std::string target = link_of(e.path().string());
        int fd = std::stoi(e.path().filename().string());
        if (fd <= 2) {
            EXPECT_EQ(target, "/dev/null") << fd;
        }
        // Descriptor 3 is the channel on which the view talks to the main program.
        if (fd == 3) {
            EXPECT_EQ(target.rfind("socket:", 0), 0u) << target;
        }
        EXPECT_EQ(target.find("ad.html"), std::string::npos) << "one of ours: " << fd;
        EXPECT_EQ(target.find("/dev/pts"), std::string::npos) << "a terminal: " << fd;
    }
    // Its display is its own: it listens on no network and no abstract
    // socket, and (in the view's namespaces) not in our /tmp.
    std::set<std::string> display_sockets;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(display) + "/fd")) {
        std::string t = link_of(e.path().string());
        // Keeps just the inode number: "socket:[12345]" has 14 characters, and the 5 from position
        // 8 are "12345".
        if (t.rfind("socket:[", 0) == 0) display_sockets.insert(t.substr(8, t.size() - 9));
    }
    // Finds the display's sockets in a kernel socket table by inode, whatever state they are in,
    // and returns the word after the inode. In the unix table that word is the socket's path, or
    // "" for a socket without a name; for the TCP tables only the count of results matters.
    auto listening = [&](const char* table, std::size_t inode_field) {
        std::ifstream in(table);
        std::vector<std::string> out;
        std::string line;
        // The first line of each table holds the column titles.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::vector<std::string> w{std::istream_iterator<std::string>(f), {}};
            if (w.size() > inode_field && display_sockets.count(w[inode_field]))
                out.push_back(w.size() > inode_field + 1 ? w[inode_field + 1] : "");
        }
        return out;
    };
    EXPECT_TRUE(listening("/proc/net/tcp", 9).empty());
    EXPECT_TRUE(listening("/proc/net/tcp6", 9).empty());
    auto paths = listening("/proc/net/unix", 6);
    EXPECT_FALSE(paths.empty()) << "the display has no socket";
    for (const auto& p : paths) {
        // The kernel prints an abstract socket's name with a leading "@". Such a name belongs to
        // no directory, so a private /tmp would not hide it.
        EXPECT_NE(p.rfind("@", 0), 0u) << "an abstract socket: " << p;
    }
    if (user_namespaces_here()) {
        for (const auto& p : paths) {
            struct stat theirs, ours;
            ASSERT_EQ(::stat((at + "/root" + p).c_str(), &theirs), 0) << p;
            // The same path may exist on both sides, so the files are compared by device and
            // inode. A path that does not exist on our side counts as different.
            bool same = ::stat(p.c_str(), &ours) == 0 && ours.st_ino == theirs.st_ino && ours.st_dev == theirs.st_dev;
            EXPECT_FALSE(same) << "in our /tmp: " << p;
        }
        for (const char* ns : {"user", "mnt", "ipc", "pid", "uts"})
            EXPECT_NE(link_of(at + "/ns/" + ns), link_of(self + "/ns/" + ns)) << ns;
        // Its files: of ours only its own program; /tmp its own.
        EXPECT_FALSE(fs::exists(at + "/root" + root.string()));
        // Here /root is the link in /proc that leads to the host's own view of the file system;
        // the string literals join into one path below it. The first must exist and the next two
        // must not, so the build directory is not there as a whole.
        EXPECT_TRUE(fs::exists(at + "/root" AVATAR_BINARY_DIR "/avatar-advert-host"));
        EXPECT_FALSE(fs::exists(at + "/root" AVATAR_BINARY_DIR "/avatar-creator"));
        EXPECT_FALSE(fs::exists(at + "/root" AVATAR_SOURCE_DIR "/src"));
        for (const char* dir : {"/root", "/home", "/var", "/run", "/etc/passwd", "/etc/shadow"})
            EXPECT_FALSE(fs::exists(at + "/root" + dir)) << dir;
    } else {
        GTEST_LOG_(INFO) << "no unprivileged user namespaces here: the view runs in ours";
    }
    // The engine's sandbox around the page: namespaces of its own inside the host's, and a filter.
    auto ps = status_of(page);
    EXPECT_EQ(ps["Seccomp"], "2");
    EXPECT_EQ(ps["NoNewPrivs"], "1");
    EXPECT_EQ(ps["CapEff"], "0000000000000000");
    // Compared with the host's namespaces, not ours: being merely inside the host's would not
    // pass.
    for (const char* ns : {"user", "mnt", "pid"})
        EXPECT_NE(link_of("/proc/" + std::to_string(page) + "/ns/" + ns), link_of(at + "/ns/" + ns)) << ns;
    // The display runs under a filter as well, not only the host and the page.
    EXPECT_EQ(status_of(display)["Seccomp"], "2");
}

}  // namespace
