#include "core/FileAside.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>

#include "platform/PathResolver.h"

namespace {

constexpr int kMostAsideNames = 100;

std::string AsideName(const std::string& diskPath, int attempt) {
    return diskPath + ".refused" + (attempt == 1 ? std::string() : std::to_string(attempt));
}

// Why the file cannot be renamed to a free name: errno of the last attempt.
std::string WhyNotMoved(const std::string& diskPath) {
    if (errno == EEXIST) {
        return "the names " + AsideName(diskPath, 1) + " to " + AsideName(diskPath, kMostAsideNames) + " are all taken";
    }
    if (errno == EINVAL) return "its file system refuses a rename that replaces nothing";
    return std::strerror(errno);
}

}  // namespace

std::string KeepAside(const std::string& gamePath, std::string* why) {
    std::string diskPath;
    if (why) why->clear();
    if (!platform::ResolveFile(gamePath, diskPath)) return "";
    for (int attempt = 1; attempt <= kMostAsideNames; ++attempt) {
        const std::string aside = AsideName(diskPath, attempt);
        if (renameat2(AT_FDCWD, diskPath.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            platform::InvalidateListings();
            return aside;
        }
        if (errno != EEXIST) break;
    }
    if (why && errno != ENOENT) *why = WhyNotMoved(diskPath);
    return "";
}
