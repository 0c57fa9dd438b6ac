#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// The owner and group of what the game writes, so that a run as root leaves a player's files and
// folders the player's: a file that replaces another takes the owner and group of the file it
// replaces, and a file or folder made new those of the folder it is made in, where the running
// user may give them (root).
namespace fileowner {

// Gives the file open as descriptor, whose status is held, the owner and group given, through the
// file-call seam, as far as the system lets this user: nothing is changed where it has both
// already (a player saving their own file); a user who may not give a file away (EPERM, or EINVAL
// for an owner outside its user namespace) keeps the group where it may, else neither; a file
// system that keeps no owners (ENOSYS, EOPNOTSUPP) keeps none. None of those is a failure: the
// save goes on, as an editor's would. False, with errno saying why, when the change fails for
// another reason.
bool GiveOwner(int descriptor, const struct stat& held, uid_t owner, gid_t group);

// Gives what the game made new in the folder, open as descriptor and whose status is held, the
// owner and group of that folder, where the folder is not the running user's and the running user
// may give files away (a run as root in a player's folder); elsewhere nothing is changed. A user
// who may not (EPERM, EINVAL) and a file system that keeps no owners (ENOSYS, EOPNOTSUPP) leave it
// as the system made it, its group too: a player's new file in a shared folder of another's stays
// the player's, of the player's group. False, with errno saying why, when the folder cannot be
// looked at or the change fails for another reason.
bool TakeFolderOwner(int descriptor, const struct stat& held, const std::string& folder);

}  // namespace fileowner
