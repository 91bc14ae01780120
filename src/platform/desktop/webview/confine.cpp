#include "platform/desktop/webview/confine.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace webview {

namespace {

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string set_limit(int which, const char* name, rlim_t soft, rlim_t hard) {
    rlimit r{soft, hard};
    if (::setrlimit(which, &r) == 0) return "";
    return errno_text(name);
}

std::string drop_capabilities() {
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    for (int cap = 0; cap <= 63; ++cap) ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);  // where we may
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2] = {};
    if (::syscall(SYS_capset, &head, none) != 0) return errno_text("cannot drop capabilities");
    return "";
}

std::string allow_list() {
    // A call not on the list fails as if the kernel had none: libraries fall back.
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ERRNO(ENOSYS));
    if (!ctx) return "cannot make a system-call filter";
    std::string unknown;
    const int socket_nr = seccomp_syscall_resolve_name("socket"), ioctl_nr = seccomp_syscall_resolve_name("ioctl");
    for (const char* const* name = kAllowedCalls; *name; ++name) {
        int nr = seccomp_syscall_resolve_name(*name);
        if (nr == __NR_SCMP_ERROR || nr < 0) continue;  // not on this architecture
        if (nr == socket_nr || nr == ioctl_nr) continue;
        if (seccomp_rule_add(ctx, SCMP_ACT_ALLOW, nr, 0) != 0) unknown += std::string(" ") + *name;
    }
    // Local, internet and netlink (the network monitor) sockets; no raw or packet ones.
    for (int family : {AF_UNIX, AF_INET, AF_INET6, AF_NETLINK})
        if (seccomp_rule_add(ctx, SCMP_ACT_ALLOW, socket_nr, 1, SCMP_A0(SCMP_CMP_EQ, std::uint64_t(family))) != 0)
            unknown += " socket";
    // Any ioctl but those that type into a terminal (compared on the
    // request's low 32 bits, all the kernel reads of it).
    static_assert(TIOCSTI < TIOCLINUX);
    bool ioctl_ok = seccomp_rule_add(ctx, SCMP_ACT_ALLOW, ioctl_nr, 1, SCMP_A1_32(SCMP_CMP_LT, TIOCSTI)) == 0 &&
                    seccomp_rule_add(ctx, SCMP_ACT_ALLOW, ioctl_nr, 1, SCMP_A1_32(SCMP_CMP_GT, TIOCLINUX)) == 0;
    for (unsigned request = TIOCSTI + 1; request < TIOCLINUX; ++request)
        ioctl_ok = ioctl_ok &&
                   seccomp_rule_add(ctx, SCMP_ACT_ALLOW, ioctl_nr, 1, SCMP_A1_32(SCMP_CMP_EQ, request)) == 0;
    if (!ioctl_ok) unknown += " ioctl";
    std::string why;
    if (!unknown.empty()) why = "system calls the filter cannot take:" + unknown;
    if (seccomp_load(ctx) != 0) why = "cannot load the system-call filter";
    seccomp_release(ctx);
    return why;
}

}  // namespace

std::vector<std::string> confine(const Limits& limits, int keep_fd) {
    std::vector<std::string> out;
    auto note = [&](std::string s) {
        if (!s.empty()) out.push_back(std::move(s));
    };
    // Standard input, output and error stay on /dev/null; nothing else is kept.
    if (::close_range(unsigned(keep_fd) + 1, ~0u, 0) != 0) note(errno_text("cannot close inherited descriptors"));
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) note(errno_text("no parent-death signal"));
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) note(errno_text("no no-new-privileges"));
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) note(errno_text("still dumpable"));
    note(drop_capabilities());
    // The engine reserves large address ranges: CPU time and file sizes, not address space.
    note(set_limit(RLIMIT_CPU, "cannot limit CPU time", limits.cpu_seconds, limits.cpu_seconds + 5));
    note(set_limit(RLIMIT_FSIZE, "cannot limit file sizes", limits.file_bytes, limits.file_bytes));
    note(set_limit(RLIMIT_CORE, "cannot turn core dumps off", 0, 0));
    ::setpriority(PRIO_PROCESS, 0, 10);  // the app's frames come first
    note(allow_list());
    return out;
}

}  // namespace webview
