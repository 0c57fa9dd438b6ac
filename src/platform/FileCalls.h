#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The system calls with which the game finds, reads, replaces and keeps aside its files and
// makes their folders (PathResolver, ReadWholeFile, CPFileWriter, KeepAside), made through one
// seam: each asks the installed watcher first, so a test can fail any one of them, make a read or
// write come up short, or stop a save there as a kill would. Without a watcher they are the plain
// system calls, but for an open (of a file or a folder) that a signal interrupts (EINTR): it is
// made again, asking the watcher again, as the callers make their reads and writes again.
namespace filecalls {

enum class Call {
    Open,
    OpenFolder,
    ReadFolder,
    Read,
    Write,
    Sync,
    Close,
    ChangeMode,
    ChangeOwner,
    Lock,
    Status,
    Access,
    Link,
    Rename,
    Unlink,
    MakeFolder,
    RemoveFolder
};

// A call about to be made: which one, the file it is on (its path; for a call on a descriptor,
// the path the descriptor was opened under; for a call at a folder's descriptor, that folder's
// path, '/' and the name) and, for a Link or a Rename, the new name it makes.
struct CallOn {
    Call call;
    std::string file = {};
    std::string newName = {};
};

// What a watcher may answer, besides 0 (make the call) and an errno value (fail it with that
// error, unmade): for a Read or a Write of more than one byte, make it with half the bytes asked,
// as a call that comes up short does.
constexpr int kShortCount = -1;

class IWatcher {
public:
    virtual ~IWatcher() = default;
    // Called before each call: 0 makes it; an errno value fails it with that error, unmade (a
    // close that fails still lets go of its descriptor, as Linux's does); kShortCount.
    virtual int Before(const CallOn& call) = 0;
};

// Installs the watcher of every later call (nullptr: none); returns the one it replaces.
IWatcher* Watch(IWatcher* watcher);

// open(2), openat(2) and opendir(3), each made again while interrupted (EINTR): a watcher that
// interrupts an open lets a later one through.
int Open(const char* path, int flags, mode_t mode = 0);
int OpenAt(int folder, const char* name, int flags);
DIR* OpenFolder(const char* path);
// readdir(3): the folder's next entry; nullptr with errno 0 at the end of the folder, or with
// errno set when it cannot be read.
struct dirent* ReadFolder(DIR* folder);
int CloseFolder(DIR* folder);
ssize_t Read(int descriptor, void* bytes, size_t size);
ssize_t Write(int descriptor, const void* bytes, size_t size);
int Sync(int descriptor);
int Close(int descriptor);
int ChangeMode(int descriptor, mode_t mode);
// fchown(2): -1 leaves the owner or the group as it is.
int ChangeOwner(int descriptor, uid_t owner, gid_t group);
int Lock(int descriptor, int operation);
int Stat(const char* path, struct stat* status);
int LinkStat(const char* path, struct stat* status);
int DescriptorStat(int descriptor, struct stat* status);
int StatAt(int folder, const char* name, struct stat* status, int flags);
int Access(const char* path, int mode);
// A second name, links not followed.
int Link(const char* path, const char* newPath);
// renameat2(2): flags 0 is rename(2); RENAME_NOREPLACE, RENAME_EXCHANGE.
int Rename(const char* path, const char* newPath, unsigned flags = 0);
int Unlink(const char* path);
int UnlinkAt(int folder, const char* name);
// mkdir(2).
int MakeFolder(const char* path, mode_t mode);
// rmdir(2): removes an empty folder.
int RemoveFolder(const char* path);

}  // namespace filecalls

// Writes all the bytes to the descriptor through the seam, going on after interruptions; false
// when a write fails or writes nothing.
bool WriteAllBytes(int descriptor, const std::vector<uint8_t>& bytes);
