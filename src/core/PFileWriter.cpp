#include "core/PFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/FileAside.h"
#include "core/Result.h"
#include "core/Scramble.h"
#include "platform/PathResolver.h"

namespace {

bool IsReadOnly(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return false;
    return access(path.c_str(), W_OK) != 0 || (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The folder a resolved path lies in.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A temporary file's name: the target's name cut short (so that a long name still leaves room
// for the rest), a hash of its whole name, the writing process and a serial number:
// "<name>.<hash>.<pid>.<serial>.tmp". The part before the pid names the target's temporaries.
constexpr size_t kTemporaryNameKept = 100;

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder and the name start shared by every temporary file of the target.
std::string TemporaryStem(const std::string& target) {
    const std::string name = NameOf(target);
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const unsigned char byte : name) hash = (hash ^ byte) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof(hex), "%08x", hash);
    return name.substr(0, kTemporaryNameKept) + "." + hex + ".";
}

// Whether the rest of a name after a target's stem is that of a temporary: "<pid>.<serial>.tmp".
bool IsTemporaryRest(const char* rest) {
    char* end = nullptr;
    std::strtoul(rest, &end, 10);
    if (end == rest || *end != '.') return false;
    const char* serial = end + 1;
    std::strtoul(serial, &end, 10);
    return end != serial && std::strcmp(end, ".tmp") == 0;
}

// Removes a temporary file that no writer holds (a write killed before its rename left it): one
// this process can lock that is still the file of that name. The pid in its name decides nothing,
// for a writer in another pid namespace may share the folder.
void RemoveIfStale(int folder, const char* name) {
    const int descriptor = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat opened {};
    struct stat named {};
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
        fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
        unlinkat(folder, name, 0);
    }
    close(descriptor);
}

// Removes the temporary files of the target that no writer holds.
void RemoveStaleTemporaries(const std::string& folder, const std::string& stem) {
    DIR* directory = opendir(folder.c_str());
    if (!directory) return;
    while (const dirent* entry = readdir(directory)) {
        if (std::strncmp(entry->d_name, stem.c_str(), stem.size()) != 0) continue;
        if (IsTemporaryRest(entry->d_name + stem.size())) RemoveIfStale(dirfd(directory), entry->d_name);
    }
    closedir(directory);
}

// Holds a fresh temporary file against the other writers' clean-up (flock, until it is closed);
// false when one removed it before the lock took hold. A file system without locks holds nothing,
// and its temporaries are never taken for stale either.
bool HoldTemporary(int descriptor) {
    while (flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {}
    struct stat status {};
    return fstat(descriptor, &status) == 0 && status.st_nlink > 0;
}

// Creates a temporary file of a fresh name beside the target, never through an existing name
// or link, with the mode of the file it replaces (a new file gets the usual one), and holds it
// (HoldTemporary); -1 when none can be made.
int CreateTemporary(const std::string& target, std::string& temporary) {
    struct stat replaced {};
    const bool replaces = lstat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    const std::string stem = FolderOf(target) + "/" + TemporaryStem(target);
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + std::to_string(getpid()) + "." + std::to_string(++serial) + ".tmp";
        const int descriptor =
            open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replaces ? 0600 : 0666);
        if (descriptor < 0 && errno == EEXIST) continue;
        if (descriptor < 0) return -1;
        if (!HoldTemporary(descriptor)) {
            close(descriptor);
            continue;
        }
        if (replaces && fchmod(descriptor, replaced.st_mode & 07777) != 0) {
            unlink(temporary.c_str());
            close(descriptor);
            return -1;
        }
        return descriptor;
    }
    return -1;
}

// Makes a rename in the folder last through a crash of the system. Some file systems cannot
// sync a folder at all (EINVAL); their renames are as lasting as they get.
bool SyncFolder(const std::string& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool synced = fsync(descriptor) == 0 || errno == EINVAL;
    return close(descriptor) == 0 && synced;
}

// A temporary file written in full beside its target, held (open and locked) until released.
struct Temporary {
    std::string target;
    std::string name;
    int descriptor = -1;
};

// Lets the temporary go: removed unless it was renamed into place. errno stays that of the
// failure that let it go.
void Release(Temporary& temporary, bool renamed) {
    const int failure = errno;
    if (!renamed) unlink(temporary.name.c_str());
    close(temporary.descriptor);
    errno = failure;
}

// Writes the bytes to a fresh temporary file of the target (the stale ones removed first) and
// syncs it; false, with nothing left behind, when that fails.
bool WriteTemporary(const std::string& target, const std::vector<uint8_t>& bytes, Temporary& temporary) {
    RemoveStaleTemporaries(FolderOf(target), TemporaryStem(target));
    temporary.target = target;
    temporary.descriptor = CreateTemporary(target, temporary.name);
    if (temporary.descriptor < 0) return false;
    if (WriteAllBytes(temporary.descriptor, bytes) && fsync(temporary.descriptor) == 0) return true;
    Release(temporary, false);
    return false;
}

bool RenameIntoPlace(const Temporary& temporary) {
    return std::rename(temporary.name.c_str(), temporary.target.c_str()) == 0;
}

bool Exchange(const std::string& one, const std::string& other) {
    return renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
}

// What keeping the old target came to: its second name, or why it has none ("" when there was
// no old target).
struct OldKept {
    std::string name;
    std::string whyNot;
};

// Keeps the old target under a second name (KeepAside), made to last before the new file takes
// its place; false, with kept.whyNot saying why when it cannot have one (errno when that name
// cannot be made to last).
bool KeepOld(const std::string& target, OldKept& kept) {
    kept.name = KeepAside(target, kept.whyNot);
    return kept.whyNot.empty() && (kept.name.empty() || SyncFolder(FolderOf(target)));
}

// Takes back the old target's second name when the new file did not take its place. errno stays
// that of the failure.
void TakeBack(OldKept& kept) {
    const int failure = errno;
    if (!kept.name.empty()) unlink(kept.name.c_str());
    kept.name.clear();
    errno = failure;
}

// What a save that was to keep the old target aside came to.
CPFileWriter::KeptAside::Outcome KeepingOutcome(bool saved, const OldKept& kept) {
    using Outcome = CPFileWriter::KeptAside::Outcome;
    if (saved) return kept.name.empty() ? Outcome::NothingToKeep : Outcome::Kept;
    return kept.whyNot.empty() ? Outcome::NotWritten : Outcome::NotKept;
}

// Writes the bytes to a fresh temporary file and renames it over the target. With kept given,
// the old target first gets a second name (KeepOld), and nothing is renamed when it cannot.
bool ReplaceFile(const std::string& target, const std::vector<uint8_t>& bytes, OldKept* kept = nullptr) {
    Temporary temporary;
    if (!WriteTemporary(target, bytes, temporary)) return false;
    const bool renamed = (!kept || KeepOld(target, *kept)) && RenameIntoPlace(temporary);
    Release(temporary, renamed);
    if (kept && !renamed) TakeBack(*kept);
    return renamed && SyncFolder(FolderOf(target));
}

// Puts both written temporaries in place, or neither. The first target's old file is swapped
// with its temporary, so that it waits under the temporary's name (locked against the clean-up
// of other writers) until the second is in place, and is swapped back when the second is not.
// A folder in the first place is never moved.
bool PlaceBoth(Temporary& first, Temporary& second) {
    struct stat old {};
    const bool hadOld = lstat(first.target.c_str(), &old) == 0;
    if (hadOld && S_ISDIR(old.st_mode)) return false;
    const int oldHeld = open(first.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (oldHeld >= 0) flock(oldHeld, LOCK_EX | LOCK_NB);
    const bool firstPlaced = hadOld ? Exchange(first.name, first.target) : RenameIntoPlace(first);
    const bool bothPlaced = firstPlaced && RenameIntoPlace(second);
    if (firstPlaced && !bothPlaced) {  // the first file back as it was
        if (hadOld) {
            Exchange(first.name, first.target);
        } else {
            unlink(first.target.c_str());
        }
    }
    if (bothPlaced && hadOld) unlink(first.name.c_str());  // the first file's old version
    if (oldHeld >= 0) close(oldHeld);
    return bothPlaced;
}

// Writes both files through temporaries and puts them in place together (PlaceBoth).
bool ReplaceBoth(const std::string& firstTarget, const std::vector<uint8_t>& firstBytes,
                 const std::string& secondTarget, const std::vector<uint8_t>& secondBytes) {
    Temporary first, second;
    if (!WriteTemporary(firstTarget, firstBytes, first)) return false;
    if (!WriteTemporary(secondTarget, secondBytes, second)) {
        Release(first, false);
        return false;
    }
    const bool placed = PlaceBoth(first, second);
    Release(first, placed);
    Release(second, placed);
    return placed && SyncFolder(FolderOf(firstTarget)) && SyncFolder(FolderOf(secondTarget));
}

}  // namespace

bool WriteAllBytes(int descriptor, const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t result = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) return false;
        written += static_cast<size_t>(result);
    }
    return true;
}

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

bool CPFileWriter::Prepare(std::string& target, std::vector<uint8_t>& bytes, std::string& why) const {
    if (!platform::ResolveForWriting(m_path, target)) {
        why = "a folder stands in its place or on its path cannot be made";
        return false;
    }
    if (IsReadOnly(target)) {
        why = "the file is read-only";
        return false;
    }
    bytes = m_buffer;
    if (m_scrambled) Scramble(bytes);
    return true;
}

int32_t CPFileWriter::Save() { return Replace(nullptr) ? S_OK : E_FAIL; }

CPFileWriter::KeptAside CPFileWriter::SaveKeepingAside() {
    KeptAside kept;
    Replace(&kept);
    return kept;
}

bool CPFileWriter::Replace(KeptAside* kept) {
    std::string target;
    std::vector<uint8_t> bytes;
    m_failure.clear();
    m_foundReadOnly = false;
    if (!Prepare(target, bytes, m_failure)) {
        m_foundReadOnly = IsReadOnly(target);
        return false;
    }
    OldKept old;
    errno = 0;
    const bool saved = ReplaceFile(target, bytes, kept ? &old : nullptr);
    if (!saved) {
        m_failure = !old.whyNot.empty() ? old.whyNot : errno != 0 ? std::strerror(errno) : "the system gives no reason";
    }
    if (kept) *kept = {KeepingOutcome(saved, old), saved ? old.name : ""};
    platform::InvalidateListings();
    return saved;
}

int32_t CPFileWriter::SaveBoth(const CPFileWriter& first, const CPFileWriter& second) {
    std::string firstTarget, secondTarget, unused;
    std::vector<uint8_t> firstBytes, secondBytes;
    if (!first.Prepare(firstTarget, firstBytes, unused) || !second.Prepare(secondTarget, secondBytes, unused)) {
        return E_FAIL;
    }
    const bool saved = ReplaceBoth(firstTarget, firstBytes, secondTarget, secondBytes);
    platform::InvalidateListings();
    return saved ? S_OK : E_FAIL;
}
