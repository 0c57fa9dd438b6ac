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

// The path each descriptor opened through the seam while a watcher watched was opened under,
// told to the watcher; without one, nothing is noted.
std::mutex g_pathsLock;
std::unordered_map<int, std::string> g_openedUnder;

int Remember(int descriptor, const std::string& path) {
    if (descriptor < 0 || !g_watcher) return descriptor;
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

// What the watcher makes of a call on the path (and the new name it makes): 0 without one, and
// then nothing is looked up or built for it.
int Answer(Call call, const char* path, const char* newName = "") {
    return g_watcher ? g_watcher->Before({call, path, newName}) : 0;
}
// The same for a call on a descriptor, and for one on a name in a folder's descriptor.
int AnswerOn(Call call, int descriptor) { return g_watcher ? g_watcher->Before({call, PathOf(descriptor)}) : 0; }
int AnswerAt(Call call, int folder, const char* name) {
    return g_watcher ? g_watcher->Before({call, PathAt(folder, name)}) : 0;
}

// Whether the answer lets the call be made; errno set to its error when not.
bool Allowed(int answer) {
    if (answer > 0) errno = answer;
    return answer <= 0;
}

// The bytes a read or a write of the size moves under the answer.
size_t CountOf(int answer, size_t size) { return answer == kShortCount && size > 1 ? size / 2 : size; }

// Closes the descriptor by closeIt. A close the watcher fails still lets go of the descriptor, as
// Linux's does, and gives the watcher's error.
template <typename CloseIt>
int CloseWith(int descriptor, CloseIt closeIt) {
    const bool allowed = Allowed(AnswerOn(Call::Close, descriptor));
    const int error = errno;
    Forget(descriptor);
    const int closed = closeIt();
    if (allowed) return closed;
    errno = error;
    return -1;
}

// Makes an open again, through the watcher, while a signal interrupts it; what the last one gave.
template <typename Opened, typename OpenIt>
Opened OpenedUninterrupted(Opened failed, OpenIt openIt) {
    Opened opened = failed;
    do {
        opened = openIt();
    } while (opened == failed && errno == EINTR);
    return opened;
}

}  // namespace

IWatcher* Watch(IWatcher* watcher) {
    IWatcher* previous = g_watcher;
    g_watcher = watcher;
    return previous;
}

int Open(const char* path, int flags, mode_t mode) {
    return OpenedUninterrupted(
        -1, [&] { return Allowed(Answer(Call::Open, path)) ? Remember(open(path, flags, mode), path) : -1; });
}

int OpenAt(int folder, const char* name, int flags) {
    return OpenedUninterrupted(-1, [&] {
        if (!Allowed(AnswerAt(Call::Open, folder, name))) return -1;
        const int descriptor = openat(folder, name, flags);
        return g_watcher ? Remember(descriptor, PathAt(folder, name)) : descriptor;
    });
}

DIR* OpenFolder(const char* path) {
    return OpenedUninterrupted(static_cast<DIR*>(nullptr), [&] {
        if (!Allowed(Answer(Call::OpenFolder, path))) return static_cast<DIR*>(nullptr);
        DIR* folder = opendir(path);
        if (folder) Remember(dirfd(folder), path);
        return folder;
    });
}

struct dirent* ReadFolder(DIR* folder) {
    if (!Allowed(AnswerOn(Call::ReadFolder, dirfd(folder)))) return nullptr;
    errno = 0;
    return readdir(folder);
}

int CloseFolder(DIR* folder) {
    return CloseWith(dirfd(folder), [folder] { return closedir(folder); });
}

ssize_t Read(int descriptor, void* bytes, size_t size) {
    const int answer = AnswerOn(Call::Read, descriptor);
    return Allowed(answer) ? read(descriptor, bytes, CountOf(answer, size)) : -1;
}

ssize_t Write(int descriptor, const void* bytes, size_t size) {
    const int answer = AnswerOn(Call::Write, descriptor);
    return Allowed(answer) ? write(descriptor, bytes, CountOf(answer, size)) : -1;
}

int Sync(int descriptor) { return Allowed(AnswerOn(Call::Sync, descriptor)) ? fsync(descriptor) : -1; }

int Close(int descriptor) {
    return CloseWith(descriptor, [descriptor] { return close(descriptor); });
}

int ChangeMode(int descriptor, mode_t mode) {
    return Allowed(AnswerOn(Call::ChangeMode, descriptor)) ? fchmod(descriptor, mode) : -1;
}

int ChangeOwner(int descriptor, uid_t owner, gid_t group) {
    return Allowed(AnswerOn(Call::ChangeOwner, descriptor)) ? fchown(descriptor, owner, group) : -1;
}

int Lock(int descriptor, int operation) {
    return Allowed(AnswerOn(Call::Lock, descriptor)) ? flock(descriptor, operation) : -1;
}

int Stat(const char* path, struct stat* status) {
    return Allowed(Answer(Call::Status, path)) ? stat(path, status) : -1;
}

int LinkStat(const char* path, struct stat* status) {
    return Allowed(Answer(Call::Status, path)) ? lstat(path, status) : -1;
}

int DescriptorStat(int descriptor, struct stat* status) {
    return Allowed(AnswerOn(Call::Status, descriptor)) ? fstat(descriptor, status) : -1;
}

int StatAt(int folder, const char* name, struct stat* status, int flags) {
    return Allowed(AnswerAt(Call::Status, folder, name)) ? fstatat(folder, name, status, flags) : -1;
}

int Access(const char* path, int mode) { return Allowed(Answer(Call::Access, path)) ? access(path, mode) : -1; }

int Link(const char* path, const char* newPath) {
    return Allowed(Answer(Call::Link, path, newPath)) ? linkat(AT_FDCWD, path, AT_FDCWD, newPath, 0) : -1;
}

int Rename(const char* path, const char* newPath, unsigned flags) {
    return Allowed(Answer(Call::Rename, path, newPath)) ? renameat2(AT_FDCWD, path, AT_FDCWD, newPath, flags) : -1;
}

int Unlink(const char* path) { return Allowed(Answer(Call::Unlink, path)) ? unlink(path) : -1; }

int UnlinkAt(int folder, const char* name) {
    return Allowed(AnswerAt(Call::Unlink, folder, name)) ? unlinkat(folder, name, 0) : -1;
}

int MakeFolder(const char* path, mode_t mode) {
    return Allowed(Answer(Call::MakeFolder, path)) ? mkdir(path, mode) : -1;
}

int RemoveFolder(const char* path) { return Allowed(Answer(Call::RemoveFolder, path)) ? rmdir(path) : -1; }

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
