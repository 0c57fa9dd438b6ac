#include "platform/FileCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace filecalls {
namespace {

IWatcher* g_watcher = nullptr;

// Whether the watcher lets the call be made; errno set to its error when not.
bool Allowed(Call call) {
    const int error = g_watcher ? g_watcher->Before(call) : 0;
    if (error != 0) errno = error;
    return error == 0;
}

}  // namespace

IWatcher* Watch(IWatcher* watcher) {
    IWatcher* previous = g_watcher;
    g_watcher = watcher;
    return previous;
}

int Open(const char* path, int flags, mode_t mode) { return Allowed(Call::Open) ? open(path, flags, mode) : -1; }

int OpenAt(int folder, const char* name, int flags) { return Allowed(Call::Open) ? openat(folder, name, flags) : -1; }

DIR* OpenFolder(const char* path) { return Allowed(Call::OpenFolder) ? opendir(path) : nullptr; }

struct dirent* ReadFolder(DIR* folder) {
    if (!Allowed(Call::ReadFolder)) return nullptr;
    errno = 0;
    return readdir(folder);
}

ssize_t Read(int descriptor, void* bytes, size_t size) {
    return Allowed(Call::Read) ? read(descriptor, bytes, size) : -1;
}

ssize_t Write(int descriptor, const void* bytes, size_t size) {
    return Allowed(Call::Write) ? write(descriptor, bytes, size) : -1;
}

int Sync(int descriptor) { return Allowed(Call::Sync) ? fsync(descriptor) : -1; }

int Close(int descriptor) {
    if (Allowed(Call::Close)) return close(descriptor);
    const int error = errno;
    close(descriptor);
    errno = error;
    return -1;
}

int ChangeMode(int descriptor, mode_t mode) { return Allowed(Call::ChangeMode) ? fchmod(descriptor, mode) : -1; }

int ChangeOwner(int descriptor, uid_t owner, gid_t group) {
    return Allowed(Call::ChangeOwner) ? fchown(descriptor, owner, group) : -1;
}

int Lock(int descriptor, int operation) { return Allowed(Call::Lock) ? flock(descriptor, operation) : -1; }

int Stat(const char* path, struct stat* status) { return Allowed(Call::Status) ? stat(path, status) : -1; }

int LinkStat(const char* path, struct stat* status) { return Allowed(Call::Status) ? lstat(path, status) : -1; }

int DescriptorStat(int descriptor, struct stat* status) {
    return Allowed(Call::Status) ? fstat(descriptor, status) : -1;
}

int StatAt(int folder, const char* name, struct stat* status, int flags) {
    return Allowed(Call::Status) ? fstatat(folder, name, status, flags) : -1;
}

int Access(const char* path, int mode) { return Allowed(Call::Access) ? access(path, mode) : -1; }

int Link(const char* path, const char* newPath) {
    return Allowed(Call::Link) ? linkat(AT_FDCWD, path, AT_FDCWD, newPath, 0) : -1;
}

int Rename(const char* path, const char* newPath, unsigned flags) {
    return Allowed(Call::Rename) ? renameat2(AT_FDCWD, path, AT_FDCWD, newPath, flags) : -1;
}

int Unlink(const char* path) { return Allowed(Call::Unlink) ? unlink(path) : -1; }

int UnlinkAt(int folder, const char* name) { return Allowed(Call::Unlink) ? unlinkat(folder, name, 0) : -1; }

}  // namespace filecalls

bool WriteAllBytes(int descriptor, const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = filecalls::Write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) return false;
        written += static_cast<size_t>(result);
    }
    return true;
}
