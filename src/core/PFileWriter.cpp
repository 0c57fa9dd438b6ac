#include "core/PFileWriter.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/FileAside.h"
#include "core/PLog.h"
#include "core/Result.h"
#include "core/Scramble.h"
#include "core/TemporaryFile.h"
#include "platform/FileCalls.h"
#include "platform/PathResolver.h"

namespace {

// The name of the user, or "user <number>" where the system knows none.
std::string UserName(uid_t user) {
    passwd entry{};
    passwd* found = nullptr;
    char names[1024];
    if (getpwuid_r(user, &entry, names, sizeof names, &found) == 0 && found) return found->pw_name;
    return "user " + std::to_string(user);
}

// Why the game may not write the file, as it follows the file's name; "" when it may. "is
// read-only" when no one may write it or the system refuses (a read-only file system); "belongs
// to <owner>" when its mode lets others write it but not this user, whose it is not. A check that
// fails for another reason (an I/O error) leaves that to the write.
std::string WhyNotWritable(const std::string& path) {
    struct stat status {};
    if (filecalls::Stat(path.c_str(), &status) != 0) return "";
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return "is read-only";
    if (filecalls::Access(path.c_str(), W_OK) == 0) return "";
    if (errno == EACCES && status.st_uid != getuid()) return "belongs to " + UserName(status.st_uid);
    if (errno == EACCES || errno == EPERM || errno == EROFS) return "is read-only";
    return "";
}

bool RenameIntoPlace(const SPTemporaryFile& temporary) {
    return filecalls::Rename(temporary.name.c_str(), temporary.target.c_str()) == 0;
}

bool Exchange(const std::string& one, const std::string& other) {
    return filecalls::Rename(one.c_str(), other.c_str(), RENAME_EXCHANGE) == 0;
}

// Keeps the old target under a second name (KeepAside) made to last before the new file takes
// its place; false, with why in the record, when it cannot.
bool KeepOld(const std::string& target, SPSaveRecord& record) {
    if (!KeepAside(target, record)) return false;
    if (record.keptAs.empty()) return true;  // no old file
    if (!SyncFolder(FolderOf(target))) return record.Fail(errno);
    return true;
}

// Takes back the second name the save made for the old target when the new file did not take its
// place; a name that kept it already stays.
void TakeBack(SPSaveRecord& record) {
    if (record.madeKeptName) filecalls::Unlink(record.keptAs.c_str());
    record.keptAs.clear();
    record.madeKeptName = false;
}

// Lets go of a temporary that did not take the target's place, and of the second name the save
// made for the old target.
void Abandon(SPTemporaryFile& temporary, SPSaveRecord& record) {
    ReleaseTemporary(temporary, false);
    TakeBack(record);
}

// Writes the bytes to a fresh temporary file and renames it over the target, then syncs the
// folder. With keepOld, the old target first gets a second name (KeepOld), and nothing is renamed
// when it cannot.
void ReplaceFile(const std::string& target, const std::vector<uint8_t>& bytes, bool keepOld, SPSaveRecord& record) {
    SPTemporaryFile temporary;
    if (!WriteTemporary(target, bytes, temporary)) {
        record.Fail(errno);
        return;
    }
    if (keepOld && !KeepOld(target, record)) {
        Abandon(temporary, record);
        return;
    }
    if (!RenameIntoPlace(temporary)) {
        record.Fail(errno);
        Abandon(temporary, record);
        return;
    }
    record.placed = true;
    ReleaseTemporary(temporary, true);
    if (!SyncFolder(FolderOf(target))) record.unsynced = std::strerror(errno);
}

// Holds a file (flock) while it waits under a temporary's name, against the clean-up of other
// writers, which removes only the regular files it can hold; let go when the object goes.
class HeldFile {
public:
    // Opened for reading, or for writing where it may not be read (a file a save replaces is one
    // it may write). Held() false, with errno saying why, when it cannot be opened or held.
    explicit HeldFile(const std::string& path) {
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        m_descriptor = filecalls::Open(path.c_str(), O_RDONLY | kFlags);
        if (m_descriptor < 0 && errno == EACCES) m_descriptor = filecalls::Open(path.c_str(), O_WRONLY | kFlags);
        if (m_descriptor < 0) return;
        while (filecalls::Lock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            LetGo();
            return;
        }
    }
    ~HeldFile() { LetGo(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Held() const { return m_descriptor >= 0; }

private:
    // Closes the file; errno stays as it was.
    void LetGo() {
        if (m_descriptor < 0) return;
        const int failure = errno;
        filecalls::Close(m_descriptor);
        m_descriptor = -1;
        errno = failure;
    }

    int m_descriptor = -1;
};

// Lets both temporaries go, neither in place; false.
bool ReleaseBoth(SPTemporaryFile& first, SPTemporaryFile& second) {
    ReleaseTemporary(first, false);
    ReleaseTemporary(second, false);
    return false;
}

// Puts the first target's old file, swapped with its temporary, back in its place. Swapped back,
// the new file is under the temporary's name again: true. Else the old file is renamed over the
// new one or, where that fails too, waits under the temporary's name, which the log gives, until
// the next write of the file clears it away. errno stays as it was.
bool SwapBack(const SPTemporaryFile& first) {
    const int failure = errno;
    const bool swapped = Exchange(first.name, first.target);
    if (!swapped && filecalls::Rename(first.name.c_str(), first.target.c_str()) != 0) {
        GetLog()->Warn("%s cannot be put back (%s): its old version waits as %s until the next write of it\n",
                       first.target.c_str(), std::strerror(errno), first.name.c_str());
    }
    errno = failure;
    return swapped;
}

// Where the first target has no file: the first temporary is renamed into place, then the second;
// the first is removed again when the second cannot follow.
bool PlaceBothAfresh(SPTemporaryFile& first, SPTemporaryFile& second) {
    if (!RenameIntoPlace(first)) return ReleaseBoth(first, second);
    if (!RenameIntoPlace(second)) {
        const int failure = errno;
        filecalls::Unlink(first.target.c_str());
        errno = failure;
        ReleaseTemporary(first, true);
        ReleaseTemporary(second, false);
        return false;
    }
    ReleaseTemporary(first, true);
    ReleaseTemporary(second, true);
    return true;
}

// Where the first target has a file: it is swapped with the first temporary, so that it waits
// under the temporary's name until the second is in place, then removed; it is put back when the
// second cannot be put in place (SwapBack).
bool PlaceBothOver(SPTemporaryFile& first, SPTemporaryFile& second) {
    if (!Exchange(first.name, first.target)) return ReleaseBoth(first, second);
    if (!RenameIntoPlace(second)) {
        ReleaseTemporary(first, !SwapBack(first));
        ReleaseTemporary(second, false);
        return false;
    }
    filecalls::Unlink(first.name.c_str());  // the first file's old version
    ReleaseTemporary(first, true);
    ReleaseTemporary(second, true);
    return true;
}

// Puts both written temporaries in place, or neither, and lets them go; false, with errno saying
// why, when they are not in place. A first file's old version waits held (HeldFile) while the
// second is put in place; when it cannot be held, nothing is moved. A folder in the first place is
// never moved, nor a first file that cannot be looked at.
bool PlaceBoth(SPTemporaryFile& first, SPTemporaryFile& second) {
    struct stat old {};
    if (filecalls::LinkStat(first.target.c_str(), &old) != 0) {
        if (errno == ENOENT) return PlaceBothAfresh(first, second);
        return ReleaseBoth(first, second);
    }
    if (S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return ReleaseBoth(first, second);
    }
    // Another kind of file (a link) is never taken for a stale temporary: it waits as it is.
    if (!S_ISREG(old.st_mode)) return PlaceBothOver(first, second);
    const HeldFile held(first.target);
    if (!held.Held()) return ReleaseBoth(first, second);
    return PlaceBothOver(first, second);
}

// Writes both files through temporaries and puts them in place together (PlaceBoth); the
// folders' syncs after that are only said when they fail.
bool ReplaceBoth(const std::string& firstTarget, const std::vector<uint8_t>& firstBytes,
                 const std::string& secondTarget, const std::vector<uint8_t>& secondBytes) {
    SPTemporaryFile first, second;
    if (!WriteTemporary(firstTarget, firstBytes, first)) return false;
    if (!WriteTemporary(secondTarget, secondBytes, second)) {
        ReleaseTemporary(first, false);
        return false;
    }
    return PlaceBoth(first, second);
}

// Says that a file took its place but its folder's sync failed after.
void SayUnsynced(const std::string& target, const std::string& why) {
    GetLog()->Warn("%s is saved, but its folder cannot be synced (%s): a crash of the system may still undo the save\n",
                   target.c_str(), why.c_str());
}

}  // namespace

CPFileWriter::CPFileWriter(const std::string& path, bool scrambled) : m_path(path), m_scrambled(scrambled) {}

int32_t CPFileWriter::Write(const void* bytes, int32_t n) {
    if (n < 0) return E_FAIL;
    const uint8_t* first = static_cast<const uint8_t*>(bytes);
    m_buffer.insert(m_buffer.end(), first, first + n);
    return S_OK;
}

int32_t CPFileWriter::WriteInt(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    return Write(bytes, 4);
}

int32_t CPFileWriter::WriteFloat(float value) { return WriteInt(std::bit_cast<int32_t>(value)); }

int32_t CPFileWriter::WriteString(const std::string& text) {
    WriteInt(static_cast<int32_t>(text.size()));
    return Write(text.data(), static_cast<int32_t>(text.size()));
}

bool CPFileWriter::CanSave(const std::string& path) {
    std::string target, folder;
    return platform::PlanWriting(path, target, folder) && WhyNotWritable(target).empty() &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}

bool CPFileWriter::Prepare(std::string& target, std::vector<uint8_t>& bytes, SPSaveRecord& record) const {
    if (!platform::ResolveForWriting(m_path, target, &record.why)) return false;
    const std::string notWritable = WhyNotWritable(target);
    if (!notWritable.empty()) return record.LeaveAlone(notWritable);
    bytes = m_buffer;
    if (m_scrambled) Scramble(bytes);
    return true;
}

int32_t CPFileWriter::Save() {
    Replace(false);
    return m_record.placed ? S_OK : E_FAIL;
}

const SPSaveRecord& CPFileWriter::SaveKeepingAside() {
    Replace(true);
    return m_record;
}

void CPFileWriter::Replace(bool keepOld) {
    m_record = {};
    std::string target;
    std::vector<uint8_t> bytes;
    errno = 0;
    if (Prepare(target, bytes, m_record)) ReplaceFile(target, bytes, keepOld, m_record);
    if (!m_record.unsynced.empty()) SayUnsynced(target, m_record.unsynced);
    platform::InvalidateListings();
}

int32_t CPFileWriter::SaveBoth(const CPFileWriter& first, const CPFileWriter& second) {
    std::string firstTarget, secondTarget;
    std::vector<uint8_t> firstBytes, secondBytes;
    SPSaveRecord unused;
    if (!first.Prepare(firstTarget, firstBytes, unused) || !second.Prepare(secondTarget, secondBytes, unused)) {
        return E_FAIL;
    }
    const bool saved = ReplaceBoth(firstTarget, firstBytes, secondTarget, secondBytes);
    if (saved) {
        for (const std::string& target : {firstTarget, secondTarget}) {
            if (!SyncFolder(FolderOf(target))) SayUnsynced(target, std::strerror(errno));
        }
    }
    platform::InvalidateListings();
    return saved ? S_OK : E_FAIL;
}
