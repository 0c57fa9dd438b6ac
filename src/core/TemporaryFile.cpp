#include "core/TemporaryFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/FileCalls.h"
#include "platform/FileOwner.h"

namespace {

constexpr size_t kTemporaryNameKept = 100;

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name start shared by every temporary file of the target: "<name>.<hash>.".
std::string TemporaryStem(const std::string& target) {
    const std::string name = NameOf(target);
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const unsigned char byte : name) hash = (hash ^ byte) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof(hex), "%08x", hash);
    return name.substr(0, kTemporaryNameKept) + "." + hex + ".";
}

// The temporaries this process writes now, by path: its own clean-up never takes one of them for
// stale, held or not (a file system without locks, or a lock that failed, leaves them unheld).
std::set<std::string>& HeldHere() {
    static std::set<std::string> held;
    return held;
}

// Whether the rest of a name after a target's stem is that of a temporary: "<pid>.<serial>.tmp".
bool IsTemporaryRest(const char* rest) {
    char* end = nullptr;
    std::strtoul(rest, &end, 10);
    if (end == rest || *end != '.') return false;
    const char* serial = end + 1;
    std::strtoul(serial, &end, 10);
    return end != serial && std::strcmp(end, ".tmp") == 0;
}

// Removes a temporary file that no writer holds (a write killed before its rename left it): one
// this process can lock that is still the file of that name. The pid in its name decides nothing,
// for a writer in another pid namespace may share the folder.
void RemoveIfStale(int folder, const char* name) {
    const int descriptor = filecalls::OpenAt(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat opened {};
    struct stat named {};
    if (filecalls::Lock(descriptor, LOCK_EX | LOCK_NB) == 0 && filecalls::DescriptorStat(descriptor, &opened) == 0 &&
        S_ISREG(opened.st_mode) && filecalls::StatAt(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        filecalls::UnlinkAt(folder, name);
    }
    filecalls::Close(descriptor);
}

// Removes the temporary files of the target that no writer holds, this process's own left out.
void RemoveStaleTemporaries(const std::string& target) {
    const std::string stem = TemporaryStem(target);
    const std::string folder = FolderOf(target);
    DIR* directory = filecalls::OpenFolder(folder.c_str());
    if (!directory) return;
    while (const dirent* entry = filecalls::ReadFolder(directory)) {
        if (std::strncmp(entry->d_name, stem.c_str(), stem.size()) != 0) continue;
        if (!IsTemporaryRest(entry->d_name + stem.size()) || HeldHere().count(folder + "/" + entry->d_name)) continue;
        RemoveIfStale(dirfd(directory), entry->d_name);
    }
    filecalls::CloseFolder(directory);
}

// Holds a fresh temporary file against the other writers' clean-up (flock, until it is closed).
// A file system without locks holds nothing, and its temporaries are never taken for stale
// either. The temporary's status once held, in held: another writer's clean-up may have removed
// it before the lock took hold (no link left). errno says why when that cannot be told.
bool HoldTemporary(int descriptor, struct stat& held) {
    while (filecalls::Lock(descriptor, LOCK_EX) != 0 && errno == EINTR) {}
    return filecalls::DescriptorStat(descriptor, &held) == 0;
}

// Removes the temporary and lets its descriptor go; -1, errno staying that of the failure.
int Discard(const std::string& name, int descriptor) {
    const int failure = errno;
    filecalls::Unlink(name.c_str());
    filecalls::Close(descriptor);
    errno = failure;
    return -1;
}

// Gives the temporary, whose status is held, the owner and group of the file it replaces, or, as a
// new file, those of its folder (fileowner, FileOwner.h).
bool KeepOwner(int descriptor, const struct stat& held, bool hasFile, const struct stat& replaced,
               const std::string& target) {
    if (hasFile) return fileowner::GiveOwner(descriptor, held, replaced.st_uid, replaced.st_gid);
    return fileowner::TakeFolderOwner(descriptor, held, FolderOf(target));
}

// Creates a temporary file of a fresh name beside the target, never through an existing name
// or link, with the owner and group (KeepOwner) and the mode of the file it stands beside (followed
// through a link in its place, as the player sees it), and holds it (HoldTemporary); -1, with
// errno saying why, when none can be made or that file cannot be looked at.
int CreateTemporary(const std::string& target, std::string& temporary) {
    struct stat beside {};
    if (filecalls::LinkStat(target.c_str(), &beside) != 0 && errno != ENOENT) return -1;
    if (S_ISLNK(beside.st_mode)) {
        // A link that leads to no file gives no mode; one whose file cannot be looked at hides it.
        struct stat linked {};
        if (filecalls::Stat(target.c_str(), &linked) == 0) {
            beside = linked;
        } else if (errno != ENOENT && errno != ELOOP && errno != ENOTDIR) {
            return -1;
        }
    }
    const bool hasFile = S_ISREG(beside.st_mode);
    const std::string stem = FolderOf(target) + "/" + TemporaryStem(target);
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + std::to_string(getpid()) + "." + std::to_string(++serial) + ".tmp";
        const int descriptor = filecalls::Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                               hasFile ? 0600 : 0666);
        if (descriptor < 0 && errno == EEXIST) continue;
        if (descriptor < 0) return -1;
        struct stat held {};
        if (!HoldTemporary(descriptor, held)) return Discard(temporary, descriptor);
        if (held.st_nlink == 0) {
            filecalls::Close(descriptor);
            continue;
        }
        if (!KeepOwner(descriptor, held, hasFile, beside, target)) return Discard(temporary, descriptor);
        if (hasFile && filecalls::ChangeMode(descriptor, beside.st_mode & 0777) != 0) {
            return Discard(temporary, descriptor);
        }
        HeldHere().insert(temporary);
        return descriptor;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFolder(const std::string& folder) {
    const int descriptor = filecalls::Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool synced = filecalls::Sync(descriptor) == 0 || errno == EINVAL;
    const int failure = errno;
    const bool closed = filecalls::Close(descriptor) == 0;
    if (closed) errno = failure;
    return closed && synced;
}

bool WriteTemporary(const std::string& target, const std::vector<uint8_t>& bytes, SPTemporaryFile& temporary) {
    RemoveStaleTemporaries(target);
    temporary.target = target;
    temporary.descriptor = CreateTemporary(target, temporary.name);
    if (temporary.descriptor < 0) return false;
    if (WriteAllBytes(temporary.descriptor, bytes) && filecalls::Sync(temporary.descriptor) == 0) return true;
    ReleaseTemporary(temporary, false);
    return false;
}

void ReleaseTemporary(SPTemporaryFile& temporary, bool renamed) {
    const int failure = errno;
    if (!renamed) filecalls::Unlink(temporary.name.c_str());
    filecalls::Close(temporary.descriptor);
    HeldHere().erase(temporary.name);
    temporary.descriptor = -1;
    errno = failure;
}
