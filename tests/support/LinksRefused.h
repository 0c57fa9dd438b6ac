#pragma once
#include <functional>

namespace testsupport {

// Makes link(2) and linkat(2) fail with the error in this process and the programs it starts,
// for good, as on a file system without hard links (FAT, exFAT: EPERM), and rename(2) and its
// kin too when renamesToo is set; a seccomp filter, so call it in a child process only. False
// when the system refuses the filter.
bool RefuseLinks(int error, bool renamesToo = false);
// Makes the calls that change a file's owner fail with the error the same way, as on a file system
// that keeps no owners (ENOSYS, EOPNOTSUPP).
bool RefuseOwnerChanges(int error);

// The exit code of a child process in which links fail with the error (RefuseLinks) and which
// runs the body and exits with what it returns (0 to 125); kLinksNotRefused when the filter
// could not be set, -1 when the child did not exit by itself.
constexpr int kLinksNotRefused = 126;
int RunWhereLinksFail(int error, const std::function<int()>& body, bool renamesToo = false);

}  // namespace testsupport
