#include "core/FileAside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/PFile.h"
#include "core/PFileWriter.h"

namespace {

constexpr int kMostAsideNames = 100;

std::string AsideName(const std::string& diskPath, int attempt) {
    return diskPath + ".refused" + (attempt == 1 ? std::string() : std::to_string(attempt));
}

std::string AllTaken(const std::string& diskPath) {
    return "the names " + AsideName(diskPath, 1) + " to " + AsideName(diskPath, kMostAsideNames) + " are all taken";
}

// Whether the two names are one file (the same device and inode), links not followed.
bool SameFile(const std::string& one, const std::string& other) {
    struct stat first {};
    struct stat second {};
    return lstat(one.c_str(), &first) == 0 && lstat(other.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Writes the bytes to a new file of that name, created exclusively (never through an existing
// name or link) with the mode, and syncs it; false, with errno saying why and nothing left
// behind, when it cannot (EEXIST: the name is taken).
bool WriteCopy(const std::string& name, const std::vector<uint8_t>& bytes, mode_t mode) {
    const int copy = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (copy < 0) return false;
    bool written = fchmod(copy, mode & 07777) == 0 && WriteAllBytes(copy, bytes) && fsync(copy) == 0;
    int failure = errno;
    if (close(copy) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (written) return true;
    unlink(name.c_str());
    errno = failure;
    return false;
}

// Keeps the file by a copy of its bytes under the first free aside name; "" with why when it
// cannot.
std::string CopyAside(const std::string& diskPath, std::string& why) {
    struct stat status {};
    std::vector<uint8_t> bytes;
    if (stat(diskPath.c_str(), &status) != 0) {
        if (errno != ENOENT) why = std::strerror(errno);
        return "";
    }
    if (!ReadWholeFile(diskPath, bytes, why)) return "";
    for (int attempt = 1; attempt <= kMostAsideNames; ++attempt) {
        const std::string aside = AsideName(diskPath, attempt);
        if (WriteCopy(aside, bytes, status.st_mode)) return aside;
        if (errno == EEXIST) continue;
        why = std::strerror(errno);
        return "";
    }
    why = AllTaken(diskPath);
    return "";
}

}  // namespace

std::string KeepAside(const std::string& diskPath, std::string& why) {
    why.clear();
    for (int attempt = 1; attempt <= kMostAsideNames; ++attempt) {
        const std::string aside = AsideName(diskPath, attempt);
        // No AT_SYMLINK_FOLLOW: a link in the file's place is what is kept, as it stood.
        if (linkat(AT_FDCWD, diskPath.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) return aside;
        if (errno == ENOENT) return "";
        if (errno != EEXIST) return CopyAside(diskPath, why);
        if (SameFile(diskPath, aside)) return aside;
    }
    why = AllTaken(diskPath);
    return "";
}
