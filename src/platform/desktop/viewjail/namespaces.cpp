#include "platform/desktop/viewjail/namespaces.hpp"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "posix/descriptor.hpp"
#include "posix/io.hpp"

namespace viewjail {

namespace {

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool write_text(const std::string& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    return ::close(fd) == 0 && ok;
}

// A file or folder of the system, seen read-only at the same place in `root`.
bool show(const std::string& root, const std::string& path, bool needed) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return !needed;
    std::string at = root + path;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(at).parent_path(), ec);
    if (S_ISDIR(st.st_mode)) {
        ::mkdir(at.c_str(), 0755);
    } else {
        int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
    if (::mount(path.c_str(), at.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
    return ::mount(nullptr, at.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_REC,
                   nullptr) == 0;
}

// In the new namespaces, as their first process: a root holding only what
// the view reads, a private /tmp, a /proc of its own; or why not.
// The host's program copied from `held` to its own place under `root`: a
// bind mount cannot take a file opened in the mount namespace left behind.
bool copy_host(const std::string& root, const std::string& host, int held) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(root + host).parent_path(), ec);
    posix::Descriptor to(::open((root + host).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755));
    if (!to.valid()) return false;
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(held, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        if (posix::write_all(to.get(), buffer, std::size_t(got)) != 0) return false;
    }
    return to.close() == 0;
}

// `held`: the host's program, opened before anything could hide it.
std::string make_root(const std::string& host, int held) {
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno_text("cannot make mounts private");
    // The old /tmp is a place to build in, hidden by what is built there.
    const std::string root = "/tmp";
    if (::mount("tmpfs", root.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64m,mode=0755") != 0)
        return errno_text("cannot make the view's root");
    bool ok = true;
    for (const char* path :
         {"/usr", "/etc/fonts", "/etc/ld.so.cache", "/etc/resolv.conf", "/etc/hosts", "/etc/nsswitch.conf",
          "/etc/gai.conf", "/etc/host.conf", "/etc/ssl/certs", "/etc/localtime", "/etc/mime.types", "/sys/block",
          "/sys/bus", "/sys/class", "/sys/dev", "/sys/devices", "/sys/fs/cgroup"})
        ok = show(root, path, std::string(path) == "/usr") && ok;
    for (const char* dev : {"/dev/null", "/dev/zero", "/dev/full", "/dev/random", "/dev/urandom"}) {
        ok = show(root, dev, true) && ok;
        // Devices need nodev off: remount this one alone.
        ::mount(nullptr, (root + dev).c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | MS_NOSUID, nullptr);
    }
    if (!ok) return errno_text("cannot show the view its files");
    // The engine's own sandbox shows its page process a terminal: an empty file here.
    int tty = ::open((root + "/dev/tty").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (tty >= 0) ::close(tty);
    // The merged /usr's links.
    for (const char* link : {"bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
        std::error_code ec;
        auto to = std::filesystem::read_symlink(std::string("/") + link, ec);
        if (!ec) std::filesystem::create_symlink(to, root + "/" + link, ec);
    }
    for (const char* dir : {"/proc", "/tmp", "/dev/shm", "/old"}) ::mkdir((root + dir).c_str(), 0755);
    if (::mount("proc", (root + "/proc").c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        return errno_text("cannot mount the view's /proc");
    for (const char* dir : {"/tmp", "/dev/shm"})
        if (::mount("tmpfs", (root + dir).c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256m,mode=1777") != 0)
            return errno_text("cannot make the view's /tmp");
    // After the private /tmp, which would hide a host built under /tmp.
    if (!copy_host(root, host, held)) return errno_text("cannot show the view its host");
    if (::syscall(SYS_pivot_root, root.c_str(), (root + "/old").c_str()) != 0)
        return errno_text("cannot enter the view's root");
    if (::chdir("/") != 0 || ::umount2("/old", MNT_DETACH) != 0 || ::rmdir("/old") != 0)
        return errno_text("cannot leave the old root");
    // Everything but /tmp and /dev/shm read-only from here.
    ::mount(nullptr, "/", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr);
    return "";
}

[[noreturn]] void wait_and_pass_on(pid_t child) {
    int status = 0;
    for (;;) {
        pid_t got = ::waitpid(-1, &status, 0);
        if (got == child) break;
        if (got < 0 && errno != EINTR) ::_exit(1);
    }
    if (WIFSIGNALED(status)) {
        // A namespace's first process ignores its own default-handled
        // signals: there, the signal is told as 128 + its number.
        if (::getpid() == 1) ::_exit(128 + WTERMSIG(status));
        ::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace

std::string enter_namespaces(const std::string& host) {
    // Held before root is left (nobody may not pass a folder that only root
    // may, such as a build in a private temporary folder) and before the
    // root below hides /tmp (a build there): shown by its descriptor.
    posix::Descriptor held(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    if (!held.valid()) return errno_text("cannot find the view's host");
    // Never as root: a user of its own, unprivileged outside the namespaces.
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    if (uid == 0) {
        pid_t parent = ::getppid();
        uid = gid = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            return errno_text("cannot leave root");
        // A change of user makes a process undumpable, its /proc files
        // root's (the new namespaces' user maps could not be written), and
        // clears its parent-death signal.
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
    }
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWUTS | CLONE_NEWPID | CLONE_NEWCGROUP) != 0)
        return errno_text("no namespaces of its own here (the view runs without them)");
    if (!write_text("/proc/self/setgroups", "deny") ||
        !write_text("/proc/self/uid_map", "1000 " + std::to_string(uid) + " 1\n") ||
        !write_text("/proc/self/gid_map", "1000 " + std::to_string(gid) + " 1\n"))
        return errno_text("cannot map the view's user");
    // The next child is the first process of the new PID namespace: it
    // builds the view's root, then reaps what is left to it while the view
    // runs under it. This process only waits, outside.
    pid_t first = ::fork();
    if (first < 0) return errno_text("cannot start in the new namespaces");
    if (first > 0) {
        ::close_range(3, ~0u, 0);  // the channel is the view's alone
        wait_and_pass_on(first);
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::string why = make_root(host, held.get());
    if (!why.empty()) {
        std::fprintf(stderr, "avatar-advert-view: %s\n", why.c_str());
        ::_exit(1);  // half made: not to be used
    }
    ::sethostname("advert", 6);
    pid_t view = ::fork();
    if (view < 0) ::_exit(1);
    if (view > 0) {
        ::close_range(3, ~0u, 0);
        wait_and_pass_on(view);
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // No capability the host could ever regain (the engine's own sandbox
    // makes a namespace of its own, which starts with a full set anyway).
    for (int cap = 0; cap <= 63; ++cap) ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    return "";
}

}  // namespace viewjail
