#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The folder a resolved path lies in.
std::string FolderOf(const std::string& path);

// Makes the renames and new names in the folder last through a crash of the system. Some file
// systems cannot sync a folder at all (EINVAL); their renames are as lasting as they get.
bool SyncFolder(const std::string& folder);

// A temporary file written in full beside its target, held (open and locked) until released.
// Its name is the target's name cut short (so that a long name still leaves room for the rest),
// a hash of its whole name, the writing process and a serial number:
// "<name>.<hash>.<pid>.<serial>.tmp".
struct SPTemporaryFile {
    std::string target;
    std::string name;
    int descriptor = -1;
};

// Writes the bytes to a temporary file of the target, created under a fresh name (never through
// an existing name or link) with the permissions of the file it stands beside, followed through a
// link in its place (a new file gets the usual ones; no set-id bit is carried over), and the owner
// and group of that file or, for a new file, of its folder where that is not the running user's,
// as far as the system lets them be given (FileOwner.h), locked (flock) against the clean-up of
// other writers, and synced. The target's temporaries that no writer holds (a write killed before
// its rename left them) are removed first, whatever process their names give (another pid
// namespace may share the folder), but for those this process writes now. False, with errno
// saying why and nothing left behind, when that fails.
bool WriteTemporary(const std::string& target, const std::vector<uint8_t>& bytes, SPTemporaryFile& temporary);

// Lets the temporary go: its name is removed unless the temporary was renamed away from it (what
// the name holds then is not its own). errno stays as it was.
void ReleaseTemporary(SPTemporaryFile& temporary, bool renamed);
