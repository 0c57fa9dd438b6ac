#include "core/FileAside.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kMostAsideNames = 100;

std::string AsideName(const std::string& diskPath, int attempt) {
    return diskPath + ".refused" + (attempt == 1 ? std::string() : std::to_string(attempt));
}

// Why the file got no second name: errno of the last attempt.
std::string WhyNotLinked(const std::string& diskPath) {
    if (errno == EEXIST) {
        return "the names " + AsideName(diskPath, 1) + " to " + AsideName(diskPath, kMostAsideNames) + " are all taken";
    }
    return std::strerror(errno);
}

}  // namespace

std::string LinkAside(const std::string& diskPath, std::string& why) {
    why.clear();
    for (int attempt = 1; attempt <= kMostAsideNames; ++attempt) {
        const std::string aside = AsideName(diskPath, attempt);
        // No AT_SYMLINK_FOLLOW: a link in the file's place is what is kept, as it stood.
        if (linkat(AT_FDCWD, diskPath.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) return aside;
        if (errno != EEXIST) break;
    }
    if (errno != ENOENT) why = WhyNotLinked(diskPath);
    return "";
}
