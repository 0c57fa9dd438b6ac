#include "platform/FileOwner.h"

#include <unistd.h>

#include <cerrno>

#include "platform/FileCalls.h"

namespace fileowner {
namespace {

// Whether a failed change of owner only says that this user may not give the file away, or that
// the file system keeps no owners.
bool OwnerNotOursToGive(int error) {
    return error == EPERM || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Gives the file, whose status is held, both the owner and the group, unless it has them both
// already; false, with errno saying why, when the change fails.
bool GiveOwnerAndGroup(int descriptor, const struct stat& held, uid_t owner, gid_t group) {
    return (held.st_uid == owner && held.st_gid == group) || filecalls::ChangeOwner(descriptor, owner, group) == 0;
}

}  // namespace

bool GiveOwner(int descriptor, const struct stat& held, uid_t owner, gid_t group) {
    if (GiveOwnerAndGroup(descriptor, held, owner, group)) return true;
    if (!OwnerNotOursToGive(errno)) return false;
    if (held.st_gid == group || errno == ENOSYS || errno == EOPNOTSUPP) return true;
    if (filecalls::ChangeOwner(descriptor, static_cast<uid_t>(-1), group) == 0) return true;
    return OwnerNotOursToGive(errno);
}

bool TakeFolderOwner(int descriptor, const struct stat& held, const std::string& folder) {
    struct stat status {};
    if (filecalls::Stat(folder.c_str(), &status) != 0) return false;
    if (status.st_uid == geteuid()) return true;
    return GiveOwnerAndGroup(descriptor, held, status.st_uid, status.st_gid) || OwnerNotOursToGive(errno);
}

}  // namespace fileowner
