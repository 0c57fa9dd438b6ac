#include "platform/FileCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <unordered_map>

namespace filecalls {
namespace {

IWatcher* g_watcher = nullptr;

// The path each descriptor open through the seam was opened under, told to the watcher.
std::mutex g_pathsLock;
std::unordered_map<int, std::string> g_openedUnder;

int Remember(int descriptor, const std::string& path) {
    if (descriptor < 0) return descriptor;
    const std::lock_guard<std::mutex> hold(g_pathsLock);
    g_openedUnder[descriptor] = path;
    return descriptor;
}

void Forget(int descriptor) {
    const std::lock_guard<std::mutex> hold(g_pathsLock);
    g_openedUnder.erase(descriptor);
}

std::string PathOf(int descriptor) {
    if (descriptor == AT_FDCWD) return ".";
    const std::lock_guard<std::mutex> hold(g_pathsLock);
    const auto opened = g_openedUnder.find(descriptor);
    return opened != g_openedUnder.end() ? opened->second : std::string();
}

std::string PathAt(int folder, const char* name) { return PathOf(folder) + "/" + name; }

// What the watcher makes of the call: 0 without one.
int Answer(const CallOn& call) { return g_watcher ? g_watcher->Before(call) : 0; }

// Whether the answer lets the call be made; errno set to its error when not.
bool Allowed(int answer) {
    if (answer > 0) errno = answer;
    return answer <= 0;
}

// The bytes a read or a write of the size moves under the answer.
size_t CountOf(int answer, size_t size) { return answer == kShortCount && size > 1 ? size / 2 : size; }

}  // namespace

IWatcher* Watch(IWatcher* watcher) {
    IWatcher* previous = g_watcher;
    g_watcher = watcher;
    return previous;
}

int Open(const char* path, int flags, mode_t mode) {
    return Allowed(Answer({Call::Open, path})) ? Remember(open(path, flags, mode), path) : -1;
}

int OpenAt(int folder, const char* name, int flags) {
    const std::string path = PathAt(folder, name);
    return Allowed(Answer({Call::Open, path})) ? Remember(openat(folder, name, flags), path) : -1;
}

DIR* OpenFolder(const char* path) {
    if (!Allowed(Answer({Call::OpenFolder, path}))) return nullptr;
    DIR* folder = opendir(path);
    if (folder) Remember(dirfd(folder), path);
    return folder;
}

struct dirent* ReadFolder(DIR* folder) {
    if (!Allowed(Answer({Call::ReadFolder, PathOf(dirfd(folder))}))) return nullptr;
    errno = 0;
    return readdir(folder);
}

int CloseFolder(DIR* folder) {
    const int descriptor = dirfd(folder);
    const bool allowed = Allowed(Answer({Call::Close, PathOf(descriptor)}));
    const int error = errno;
    Forget(descriptor);
    const int closed = closedir(folder);
    if (allowed) return closed;
    errno = error;
    return -1;
}

ssize_t Read(int descriptor, void* bytes, size_t size) {
    const int answer = Answer({Call::Read, PathOf(descriptor)});
    return Allowed(answer) ? read(descriptor, bytes, CountOf(answer, size)) : -1;
}

ssize_t Write(int descriptor, const void* bytes, size_t size) {
    const int answer = Answer({Call::Write, PathOf(descriptor)});
    return Allowed(answer) ? write(descriptor, bytes, CountOf(answer, size)) : -1;
}

int Sync(int descriptor) { return Allowed(Answer({Call::Sync, PathOf(descriptor)})) ? fsync(descriptor) : -1; }

int Close(int descriptor) {
    const bool allowed = Allowed(Answer({Call::Close, PathOf(descriptor)}));
    const int error = errno;
    Forget(descriptor);
    const int closed = close(descriptor);
    if (allowed) return closed;
    errno = error;
    return -1;
}

int ChangeMode(int descriptor, mode_t mode) {
    return Allowed(Answer({Call::ChangeMode, PathOf(descriptor)})) ? fchmod(descriptor, mode) : -1;
}

int ChangeOwner(int descriptor, uid_t owner, gid_t group) {
    return Allowed(Answer({Call::ChangeOwner, PathOf(descriptor)})) ? fchown(descriptor, owner, group) : -1;
}

int Lock(int descriptor, int operation) {
    return Allowed(Answer({Call::Lock, PathOf(descriptor)})) ? flock(descriptor, operation) : -1;
}

int Stat(const char* path, struct stat* status) {
    return Allowed(Answer({Call::Status, path})) ? stat(path, status) : -1;
}

int LinkStat(const char* path, struct stat* status) {
    return Allowed(Answer({Call::Status, path})) ? lstat(path, status) : -1;
}

int DescriptorStat(int descriptor, struct stat* status) {
    return Allowed(Answer({Call::Status, PathOf(descriptor)})) ? fstat(descriptor, status) : -1;
}

int StatAt(int folder, const char* name, struct stat* status, int flags) {
    return Allowed(Answer({Call::Status, PathAt(folder, name)})) ? fstatat(folder, name, status, flags) : -1;
}

int Access(const char* path, int mode) { return Allowed(Answer({Call::Access, path})) ? access(path, mode) : -1; }

int Link(const char* path, const char* newPath) {
    return Allowed(Answer({Call::Link, path, newPath})) ? linkat(AT_FDCWD, path, AT_FDCWD, newPath, 0) : -1;
}

int Rename(const char* path, const char* newPath, unsigned flags) {
    return Allowed(Answer({Call::Rename, path, newPath})) ? renameat2(AT_FDCWD, path, AT_FDCWD, newPath, flags) : -1;
}

int Unlink(const char* path) { return Allowed(Answer({Call::Unlink, path})) ? unlink(path) : -1; }

int UnlinkAt(int folder, const char* name) {
    return Allowed(Answer({Call::Unlink, PathAt(folder, name)})) ? unlinkat(folder, name, 0) : -1;
}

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
