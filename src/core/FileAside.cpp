#include "core/FileAside.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/PLog.h"
#include "core/TemporaryFile.h"
#include "platform/FileCalls.h"

namespace {

constexpr int kMostAsideNames = 100;

std::string AsideName(const std::string& diskPath, int attempt) {
    return diskPath + ".refused" + (attempt == 1 ? std::string() : std::to_string(attempt));
}

bool CannotKeep(SPSaveRecord& record, const std::string& why) {
    return record.LeaveAlone("cannot be kept aside (" + why + ")");
}

bool AllTaken(const std::string& diskPath, SPSaveRecord& record) {
    return CannotKeep(record, "the names " + AsideName(diskPath, 1) + " to " + AsideName(diskPath, kMostAsideNames) +
                                  " are all taken");
}

// Reads the whole file, following a link in its place; false, with errno saying why, when it
// cannot.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    const int descriptor = filecalls::Open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    bytes.clear();
    uint8_t chunk[1 << 14];
    ssize_t arrived = 0;
    while ((arrived = filecalls::Read(descriptor, chunk, sizeof chunk)) != 0) {
        if (arrived < 0 && errno == EINTR) continue;
        if (arrived < 0) break;
        bytes.insert(bytes.end(), chunk, chunk + arrived);
    }
    const int failure = errno;
    const bool closed = filecalls::Close(descriptor) == 0;
    if (arrived == 0 && closed) return true;
    if (arrived < 0) errno = failure;
    return false;
}

enum class Keeps { Yes, No, CannotTell };

// A taken aside name that cannot be looked at or read is taken for another file: it is said, with
// the reason, and the file is kept under another name (keeping it once more loses nothing).
Keeps PassOver(const std::string& aside) {
    GetLog()->Warn("%s cannot be read (%s): it stays as it is, and another name is tried\n", aside.c_str(),
                   std::strerror(errno));
    return Keeps::No;
}

// Whether the taken aside name already keeps the file: it is the file (the same device and inode,
// links not followed) or a regular file that holds the bytes a copy would hold (those of the file,
// followed through a link in its place). A name that cannot be looked at or read keeps nothing
// (PassOver). CannotTell, with errno saying why, when the file itself cannot be looked at or read.
Keeps KeepsFile(const std::string& aside, const std::string& diskPath) {
    struct stat kept {};
    if (filecalls::LinkStat(aside.c_str(), &kept) != 0) return PassOver(aside);
    struct stat file {};
    if (filecalls::LinkStat(diskPath.c_str(), &file) != 0) return Keeps::CannotTell;
    if (kept.st_dev == file.st_dev && kept.st_ino == file.st_ino) return Keeps::Yes;
    if (!S_ISREG(kept.st_mode)) return Keeps::No;
    if (S_ISLNK(file.st_mode) && filecalls::Stat(diskPath.c_str(), &file) != 0) {
        // A link that leads to no file (none there, a loop) holds no bytes a name could keep.
        return errno == ENOENT || errno == ELOOP || errno == ENOTDIR ? Keeps::No : Keeps::CannotTell;
    }
    if (!S_ISREG(file.st_mode) || kept.st_size != file.st_size) return Keeps::No;
    std::vector<uint8_t> keptBytes;
    if (!ReadFileBytes(aside, keptBytes)) return PassOver(aside);
    std::vector<uint8_t> fileBytes;
    if (!ReadFileBytes(diskPath, fileBytes)) return Keeps::CannotTell;
    return keptBytes == fileBytes ? Keeps::Yes : Keeps::No;
}

// Notes the aside name that keeps the file, and whether this save made it; true.
bool KeptAs(const std::string& aside, bool made, SPSaveRecord& record) {
    record.keptAs = aside;
    record.madeKeptName = made;
    return true;
}

// Gives the copy the aside name unless that name is taken (errno EEXIST then). A file system
// whose rename cannot refuse to replace (EINVAL) has the name looked at first: between that look
// and the rename, only another program writing the same name could take it.
bool PlaceCopy(const std::string& copy, const std::string& aside) {
    if (filecalls::Rename(copy.c_str(), aside.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;
    struct stat taken {};
    if (filecalls::LinkStat(aside.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT) return false;
    return filecalls::Rename(copy.c_str(), aside.c_str()) == 0;
}

// Removes the copy, noting the system's error as why the file is not kept; false.
bool DropCopy(SPTemporaryFile& copy, SPSaveRecord& record) {
    record.Fail(errno);
    ReleaseTemporary(copy, false);
    return false;
}

// Gives the written copy the first free aside name from the given one on, or takes a name that
// keeps the file already; the copy is let go either way.
bool PlaceCopyAside(SPTemporaryFile& copy, const std::string& diskPath, int firstAttempt, SPSaveRecord& record) {
    for (int attempt = firstAttempt; attempt <= kMostAsideNames; ++attempt) {
        const std::string aside = AsideName(diskPath, attempt);
        if (PlaceCopy(copy.name, aside)) {
            ReleaseTemporary(copy, true);
            return KeptAs(aside, true, record);
        }
        if (errno != EEXIST) return DropCopy(copy, record);
        const Keeps keeps = KeepsFile(aside, diskPath);
        if (keeps == Keeps::CannotTell) return DropCopy(copy, record);
        if (keeps == Keeps::Yes) {
            ReleaseTemporary(copy, false);
            return KeptAs(aside, false, record);
        }
    }
    ReleaseTemporary(copy, false);
    return AllTaken(diskPath, record);
}

// Keeps the file by a copy of its bytes under the first free aside name from the given one on.
bool CopyAside(const std::string& diskPath, int firstAttempt, SPSaveRecord& record) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(diskPath, bytes)) {
        if (errno == ENOENT) return true;
        return CannotKeep(record, std::strerror(errno));
    }
    SPTemporaryFile copy;
    if (!WriteTemporary(diskPath, bytes, copy)) return record.Fail(errno);
    return PlaceCopyAside(copy, diskPath, firstAttempt, record);
}

}  // namespace

bool KeepAside(const std::string& diskPath, SPSaveRecord& record) {
    for (int attempt = 1; attempt <= kMostAsideNames; ++attempt) {
        const std::string aside = AsideName(diskPath, attempt);
        // Links are not followed: a link in the file's place is what is kept, as it stood.
        if (filecalls::Link(diskPath.c_str(), aside.c_str()) == 0) return KeptAs(aside, true, record);
        if (errno == ENOENT) return true;
        if (errno != EEXIST) return CopyAside(diskPath, attempt, record);
        const Keeps keeps = KeepsFile(aside, diskPath);
        if (keeps == Keeps::CannotTell) return record.Fail(errno);
        if (keeps == Keeps::Yes) return KeptAs(aside, false, record);
    }
    return AllTaken(diskPath, record);
}
