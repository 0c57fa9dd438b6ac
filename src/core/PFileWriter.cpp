#include "core/PFileWriter.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/FileAside.h"
#include "platform/FileCalls.h"
#include "core/PLog.h"
#include "core/Result.h"
#include "core/Scramble.h"
#include "core/TemporaryFile.h"
#include "platform/PathResolver.h"

namespace {

// Whether the file is read-only: the system refuses to write it, or no one may. A check that
// fails for another reason (an I/O error) leaves that to the write.
bool IsReadOnly(const std::string& path) {
    struct stat status {};
    if (filecalls::Stat(path.c_str(), &status) != 0) return false;
    if (filecalls::Access(path.c_str(), W_OK) != 0) return errno == EACCES || errno == EPERM || errno == EROFS;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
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
    return record.keptAs.empty() || SyncFolder(FolderOf(target)) || record.Fail(errno);
}

// Takes back the second name the save made for the old target when the new file did not take its
// place; a name that kept it already stays.
void TakeBack(SPSaveRecord& record) {
    if (record.madeKeptName) filecalls::Unlink(record.keptAs.c_str());
    record.keptAs.clear();
    record.madeKeptName = false;
}

// Writes the bytes to a fresh temporary file and renames it over the target. With keepOld, the
// old target first gets a second name (KeepOld), and nothing is renamed when it cannot.
void ReplaceFile(const std::string& target, const std::vector<uint8_t>& bytes, bool keepOld, SPSaveRecord& record) {
    SPTemporaryFile temporary;
    if (!WriteTemporary(target, bytes, temporary)) {
        record.Fail(errno);
        return;
    }
    record.placed = (!keepOld || KeepOld(target, record)) && (RenameIntoPlace(temporary) || record.Fail(errno));
    ReleaseTemporary(temporary, record.placed);
    if (!record.placed) {
        TakeBack(record);
        return;
    }
    if (!SyncFolder(FolderOf(target))) record.unsynced = std::strerror(errno);
}

// Puts the first target's old file, swapped with its temporary, back in its place: swapped back,
// or renamed over the new one. When neither can be done, it waits under the temporary's name,
// which the log gives, until the next write of the file clears it away; false then.
bool PutBack(const SPTemporaryFile& first) {
    if (Exchange(first.name, first.target) || filecalls::Rename(first.name.c_str(), first.target.c_str()) == 0) {
        return true;
    }
    GetLog()->Warn("%s cannot be put back (%s): its old version waits as %s until the next write of it\n",
                   first.target.c_str(), std::strerror(errno), first.name.c_str());
    return false;
}

// Puts both written temporaries in place, or neither, and lets them go. The first target's old
// file is swapped with its temporary, so that it waits under the temporary's name (locked against
// the clean-up of other writers) until the second is in place, and is put back when the second is
// not. A folder in the first place is never moved, nor a first file that cannot be looked at.
bool PlaceBoth(SPTemporaryFile& first, SPTemporaryFile& second) {
    struct stat old {};
    const bool hadOld = filecalls::LinkStat(first.target.c_str(), &old) == 0;
    const bool canPlace = hadOld ? !S_ISDIR(old.st_mode) : errno == ENOENT;
    const int oldHeld =
        hadOld ? filecalls::Open(first.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
    if (oldHeld >= 0) filecalls::Lock(oldHeld, LOCK_EX | LOCK_NB);
    const bool firstPlaced = canPlace && (hadOld ? Exchange(first.name, first.target) : RenameIntoPlace(first));
    const bool bothPlaced = firstPlaced && RenameIntoPlace(second);
    bool oldWaits = false;  // the first file's old version, under the temporary's name
    if (firstPlaced && !bothPlaced && hadOld) oldWaits = !PutBack(first);
    if (firstPlaced && !bothPlaced && !hadOld) filecalls::Unlink(first.target.c_str());
    if (bothPlaced && hadOld) filecalls::Unlink(first.name.c_str());  // the first file's old version
    if (oldHeld >= 0) filecalls::Close(oldHeld);
    ReleaseTemporary(first, bothPlaced || oldWaits);
    ReleaseTemporary(second, bothPlaced);
    return bothPlaced;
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
    return platform::PlanWriting(path, target, folder) && !IsReadOnly(target) &&
           access(folder.c_str(), W_OK | X_OK) == 0;
}

bool CPFileWriter::Prepare(std::string& target, std::vector<uint8_t>& bytes, SPSaveRecord& record) const {
    if (!platform::ResolveForWriting(m_path, target, &record.why)) return false;
    if (IsReadOnly(target)) return record.LeaveAlone("is read-only");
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
