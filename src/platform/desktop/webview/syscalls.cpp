#include "platform/desktop/webview/confine.hpp"

namespace webview {

// Seen under the view, its display and the engine's processes (the page's
// own sandbox, built by the engine with bwrap, needs the mount and user
// calls), with the everyday calls of the same families that a longer run
// makes. Not here, among others: signals to other processes (kill, tkill,
// tgkill, the sigqueues, pidfd_send_signal), tracing and other processes'
// memory, keys, BPF, perf, io_uring, userfaultfd, module and system calls,
// device nodes, extended attributes, file times. openat2 is here for bwrap:
// files are held read-only by the mount namespace, not by open flags.
const char* const kAllowedCalls[] = {
    // memory
    "brk", "mmap", "munmap", "mremap", "mprotect", "madvise", "mincore", "mlock", "munlock", "msync",
    "membarrier", "get_mempolicy", "memfd_create", "shmget", "shmat", "shmdt", "shmctl",
    // threads, time, scheduling
    "futex", "set_robust_list", "get_robust_list", "rseq", "set_tid_address", "arch_prctl", "gettid", "getpid",
    "getppid", "getpgrp", "sched_yield", "sched_getaffinity", "sched_setaffinity", "sched_getattr",
    "sched_setattr", "sched_setscheduler", "sched_getscheduler", "sched_getparam", "sched_get_priority_min",
    "sched_get_priority_max", "setpriority", "getpriority", "nanosleep", "clock_nanosleep", "clock_gettime",
    "clock_getres", "gettimeofday", "time", "setitimer", "getitimer", "timerfd_create", "timerfd_settime",
    "timerfd_gettime", "getrusage", "times", "sysinfo", "uname", "prlimit64", "getrlimit",
    // signals, to itself
    "rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "rt_sigsuspend", "rt_sigtimedwait", "sigaltstack",
    "signalfd4", "restart_syscall", "pause",
    // processes of its own (the display, the engine's)
    "clone", "clone3", "vfork", "fork", "execve", "exit", "exit_group", "wait4", "waitid", "pidfd_open",
    "setpgid", "setsid", "prctl", "capget", "capset", "seccomp", "getuid", "geteuid", "getgid", "getegid",
    "getresuid", "getresgid", "getgroups", "setuid", "setgid", "setresuid", "setresgid", "setgroups",
    // the page's sandbox, made by the engine inside these namespaces
    "unshare", "mount", "umount2", "pivot_root", "chroot", "sethostname",
    // descriptors and events
    "read", "write", "readv", "writev", "pread64", "pwrite64", "close", "close_range", "dup", "dup2", "dup3",
    "fcntl", "ioctl", "pipe", "pipe2", "poll", "ppoll", "select", "pselect6", "epoll_create", "epoll_create1",
    "epoll_ctl", "epoll_wait", "epoll_pwait", "eventfd", "eventfd2", "inotify_init1", "inotify_add_watch",
    "inotify_rm_watch", "lseek", "fadvise64", "fallocate", "ftruncate", "fsync", "fdatasync", "flock",
    "getrandom",
    // files (read-only outside the private /tmp)
    "open", "openat", "openat2", "creat", "stat", "fstat", "lstat", "newfstatat", "statx", "statfs", "fstatfs", "access",
    "faccessat", "faccessat2", "readlink", "readlinkat", "getdents64", "getcwd", "chdir", "fchdir", "umask",
    "mkdir", "mkdirat", "rmdir", "unlink", "unlinkat", "rename", "renameat", "renameat2", "link", "linkat",
    "symlink", "symlinkat", "chmod", "fchmod", "fchmodat",
    // sockets (their families held below)
    "socket", "socketpair", "connect", "bind", "listen", "accept", "accept4", "getsockname", "getpeername",
    "getsockopt", "setsockopt", "sendto", "recvfrom", "sendmsg", "recvmsg", "sendmmsg", "recvmmsg", "shutdown",
    nullptr,
};

}  // namespace webview
