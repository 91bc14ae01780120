#include "platform/desktop/htmlview/sandbox.hpp"

#include <fcntl.h>
#include <linux/sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// libseccomp's argument macros leave a field to its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace htmlview {

namespace {

std::string set_limit(int which, const char* name, rlim_t v) {
    rlimit r{v, v};
    if (::setrlimit(which, &r) == 0) return "";
    return std::string("cannot limit ") + name + ": " + std::strerror(errno);
}

// A deny list: the view needs the network, fonts, files to read and
// threads (the resolver), and nothing that starts programs, writes files,
// reaches other processes or changes the system.
std::string filter() {
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
    if (!ctx) return "cannot make a system-call filter";
    const int eperm = SCMP_ACT_ERRNO(EPERM);
    int bad = 0;
    auto deny = [&](int call) { bad |= seccomp_rule_add(ctx, eperm, call, 0); };
    for (int call : {SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(fork), SCMP_SYS(vfork), SCMP_SYS(ptrace),
                     SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev), SCMP_SYS(mount), SCMP_SYS(umount2),
                     SCMP_SYS(pivot_root), SCMP_SYS(chroot), SCMP_SYS(unshare), SCMP_SYS(setns),
                     SCMP_SYS(unlink), SCMP_SYS(unlinkat), SCMP_SYS(rename), SCMP_SYS(renameat),
                     SCMP_SYS(renameat2), SCMP_SYS(mkdir), SCMP_SYS(mkdirat), SCMP_SYS(rmdir), SCMP_SYS(link),
                     SCMP_SYS(linkat), SCMP_SYS(symlink), SCMP_SYS(symlinkat), SCMP_SYS(chmod), SCMP_SYS(fchmod),
                     SCMP_SYS(fchmodat), SCMP_SYS(chown), SCMP_SYS(fchown), SCMP_SYS(lchown), SCMP_SYS(fchownat),
                     SCMP_SYS(truncate), SCMP_SYS(ftruncate), SCMP_SYS(creat), SCMP_SYS(kexec_load),
                     SCMP_SYS(init_module), SCMP_SYS(finit_module), SCMP_SYS(delete_module), SCMP_SYS(reboot),
                     SCMP_SYS(swapon), SCMP_SYS(swapoff), SCMP_SYS(setuid), SCMP_SYS(setgid),
                     SCMP_SYS(setreuid), SCMP_SYS(setregid), SCMP_SYS(setresuid), SCMP_SYS(setresgid),
                     SCMP_SYS(bpf), SCMP_SYS(perf_event_open), SCMP_SYS(userfaultfd), SCMP_SYS(keyctl),
                     SCMP_SYS(add_key), SCMP_SYS(request_key), SCMP_SYS(io_uring_setup), SCMP_SYS(memfd_create),
                     SCMP_SYS(name_to_handle_at), SCMP_SYS(open_by_handle_at), SCMP_SYS(settimeofday),
                     SCMP_SYS(clock_settime), SCMP_SYS(sethostname), SCMP_SYS(setdomainname)})
        deny(call);
    // Threads only: a clone without CLONE_THREAD would be a new process.
    bad |= seccomp_rule_add(ctx, eperm, SCMP_SYS(clone), 1, SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
    // clone3's flags sit behind a pointer the filter cannot read: glibc falls back to clone.
    bad |= seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    // Signals to itself only.
    bad |= seccomp_rule_add(ctx, eperm, SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_NE, std::uint64_t(::getpid())));
    bad |= seccomp_rule_add(ctx, eperm, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_NE, std::uint64_t(::getpid())));
    // Files are read, never written or made.
    for (int flag : {O_WRONLY, O_RDWR, O_CREAT, O_TRUNC}) {
        bad |= seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(open), 1,
                                SCMP_A1(SCMP_CMP_MASKED_EQ, std::uint64_t(flag), std::uint64_t(flag)));
        bad |= seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(openat), 1,
                                SCMP_A2(SCMP_CMP_MASKED_EQ, std::uint64_t(flag), std::uint64_t(flag)));
    }
    // Sockets for the network and the resolver (inet, and unix and
    // netlink as glibc's resolver uses them); no raw or packet sockets.
    for (int family : {AF_PACKET, AF_BLUETOOTH, AF_KEY, AF_ALG, AF_VSOCK, AF_CAN, AF_XDP})
        bad |= seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EAFNOSUPPORT), SCMP_SYS(socket), 1,
                                SCMP_A0(SCMP_CMP_EQ, std::uint64_t(family)));
    for (int family : {AF_INET, AF_INET6})
        bad |= seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(socket), 2,
                                SCMP_A0(SCMP_CMP_EQ, std::uint64_t(family)),
                                SCMP_A1(SCMP_CMP_MASKED_EQ, 0xf, std::uint64_t(SOCK_RAW)));
    std::string why;
    if (bad) why = "some system-call rules could not be made";
    if (seccomp_load(ctx) != 0) why = "cannot load the system-call filter";
    seccomp_release(ctx);
    return why;
}

}  // namespace

std::vector<std::string> enter_sandbox(const SandboxLimits& limits) {
    std::vector<std::string> out;
    auto note = [&](std::string s) {
        if (!s.empty()) out.push_back(std::move(s));
    };
    // Gone with the main program, whatever way it goes.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) note(std::string("no parent-death signal: ") + std::strerror(errno));
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) note(std::string("no no-new-privileges: ") + std::strerror(errno));
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory is terabytes of address space.
    note("address space left unlimited under AddressSanitizer");
#else
    note(set_limit(RLIMIT_AS, "the address space", limits.address_space));
#endif
    note(set_limit(RLIMIT_CPU, "CPU time", limits.cpu_seconds));
    note(set_limit(RLIMIT_NOFILE, "open files", limits.open_files));
    note(set_limit(RLIMIT_FSIZE, "file sizes", 0));
    note(set_limit(RLIMIT_CORE, "core dumps", 0));
    note(filter());
    return out;
}

}  // namespace htmlview
