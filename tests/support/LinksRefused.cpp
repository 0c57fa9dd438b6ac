/*
 * Installs seccomp filters that make chosen system calls (hard links, renames when asked, owner
 * changes) fail with a given errno. RefuseCalls builds a classic BPF program over the call numbers
 * and installs it. RunWhereLinksFail does this in a forked child, so the parent keeps its calls.
 */
#include "support/LinksRefused.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {
namespace {

#if defined(__x86_64__)
// The filter checks seccomp_data.arch first, and calls made under any other architecture's
// numbering are allowed unfiltered.
constexpr uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "RefuseLinks knows no audit architecture of this processor"
#endif

// The calls that make a second name, and those that rename.
std::vector<uint32_t> RefusedCalls(bool renamesToo) {
    std::vector<uint32_t> calls = {__NR_linkat};
#ifdef __NR_link
    calls.push_back(__NR_link);
#endif
    if (!renamesToo) return calls;
    calls.insert(calls.end(), {__NR_renameat, __NR_renameat2});
#ifdef __NR_rename
    calls.push_back(__NR_rename);
#endif
    return calls;
}

// Makes the calls fail with the error in this process and the programs it starts, for good.
bool RefuseCalls(const std::vector<uint32_t>& calls, int error) {
    // uint8_t because BPF jump offsets are 8 bits wide; the lists built here hold at most five
    // calls.
    const auto count = static_cast<uint8_t>(calls.size());
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    // Each refused call jumps past the ones after it and the allowing return to the error.
    for (uint8_t index = 0; index < count; ++index) {
        // With three calls, the check at index 0 jumps 3 (the two later checks and ALLOW), and the
        // check at index 2 jumps 1 (ALLOW only); both land on the ERRNO return.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, calls[index], static_cast<uint8_t>(count - index), 0));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    // The errno is masked to the 16 bits of SECCOMP_RET_DATA, and the refused call returns that
    // value.
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & SECCOMP_RET_DATA)));
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // No-new-privs must be set first; without it, a process lacking CAP_SYS_ADMIN may not install
    // the filter.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

bool RefuseLinks(int error, bool renamesToo) { return RefuseCalls(RefusedCalls(renamesToo), error); }

bool RefuseOwnerChanges(int error) {
    std::vector<uint32_t> calls = {__NR_fchown, __NR_fchownat};
#ifdef __NR_chown
    calls.insert(calls.end(), {__NR_chown, __NR_lchown});
#endif
    return RefuseCalls(calls, error);
}

int RunWhereLinksFail(int error, const std::function<int()>& body, bool renamesToo) {
    const pid_t child = fork();
    // The filter exists only in the child. The body's return value becomes the exit status, and
    // _exit skips the stdio flushes and atexit handlers copied from the parent.
    if (child == 0) _exit(RefuseLinks(error, renamesToo) ? body() : kLinksNotRefused);
    int status = 0;
    // A failed fork, a wait that does not return this child, and a child killed by a signal all
    // give -1.
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
