#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/SaveOutcome.h"
#include "platform/FileCalls.h"
#include "platform/PathResolver.h"
#include "support/FileCallWatching.h"
#include "support/LogCapture.h"
#include "support/PermissionBits.h"

// Runs a save over a file the player may have written again and again, failing its N-th file call
// (ENOSPC and EIO, once and for good), interrupting its N-th open (of a file or a folder), read,
// write or lock (EINTR) or making its N-th read or write come up short (once and for good; the
// save makes the call again and completes), or cutting it there as a kill would, for every N from
// 1 until the save completes.
// It does so with links made and refused, over no old file, a clean one, the player's and the
// player's large one, from each state a save may find beside the file: an aside name taken by
// other bytes (of the same size or another, or unreadable), by a killed save's copy or second
// name, a link in the file's place, other writers' temporaries (held, and stale), and, for a file
// in a folder, from no folder at all. Then it checks
// what is on disk (the files that stood beside it, the player's bytes, anything the save left,
// the saved file's mode), the outcome and the log, and that the next start's save completes.
namespace testsupport {

// The file under test: where it lies, what it may hold, and how the game starts over it and saves.
struct SavedPlayerFile {
    std::string path;     // below the working folder, '/' between folders: "Data/scores.dat"
    std::string clean;    // a file the game wrote: saved over as it is
    std::string players;  // a file the player wrote: kept aside by the save
    // A file the player wrote that is longer than several of the reads that copy it (100 KiB).
    std::string largePlayers;
    // Starts as the game does over the working folder (reads the file) and returns its save.
    std::function<std::function<SaveOutcome()>()> start;
};

// How many saves the loop failed or cut, and at how many steps in all.
struct SaveFaultTally {
    int cases = 0;
    int steps = 0;
    int saves = 0;
};

namespace savefaults {

using filecalls::Call;

enum class Fault { FailOnce, FailForGood, Cut, ShortOnce, ShortForGood };
constexpr int kCutExit = 42;
constexpr int kCompletedExit = 43;
constexpr int kMostSteps = 1000;

// Which calls a fault counts as its steps.
using Counted = bool (*)(Call);
inline bool AnyCall(Call) { return true; }
// The calls the save makes again when they are interrupted.
inline bool Restartable(Call call) {
    return call == Call::Open || call == Call::OpenFolder || call == Call::Read || call == Call::Write ||
           call == Call::Lock;
}
inline bool ReadOrWrite(Call call) { return call == Call::Read || call == Call::Write; }

// A path as the folder's listing gives it: "./config.cfg" is "config.cfg".
inline std::string Normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

// Fails the N-th counted call and, for good, every later one, makes it come up short, or ends
// the process there (Cut); refuses every link as a file system without hard links does (EPERM),
// without counting it as a step.
class FaultAt : public filecalls::IWatcher {
public:
    FaultAt(int step, Fault fault, int error, bool linksRefused, Counted counted = AnyCall)
        : m_step(step), m_fault(fault), m_error(error), m_linksRefused(linksRefused), m_counted(counted) {}

    int Before(const filecalls::CallOn& call) override {
        if (m_linksRefused && call.call == Call::Link) return EPERM;
        if (!m_counted(call.call)) return 0;
        m_seen.push_back(call.call);
        ++m_calls;
        if (m_calls < m_step || (Once() && m_calls > m_step)) return 0;
        if (m_fault == Fault::Cut) _exit(kCutExit);
        if (m_fault == Fault::ShortOnce || m_fault == Fault::ShortForGood) return filecalls::kShortCount;
        if (!m_firstFailed) m_firstFailed = call.call;
        m_failedOn.insert(Normal(call.file));
        if (call.call == Call::Unlink) m_unremoved.insert(Normal(call.file));
        return m_error;
    }
    // Fails nothing: only refuses links where the case refuses them.
    static FaultAt None(bool linksRefused) { return FaultAt(kMostSteps + 1, Fault::FailOnce, 0, linksRefused); }
    bool Reached() const { return m_calls >= m_step; }
    bool Once() const { return m_fault == Fault::FailOnce || m_fault == Fault::ShortOnce; }
    std::optional<Call> FirstFailed() const { return m_firstFailed; }
    // The files whose removal it failed: a save may leave them.
    const std::set<std::string>& Unremoved() const { return m_unremoved; }
    // The calls it counted, in order.
    const std::vector<Call>& Seen() const { return m_seen; }
    // Whether it failed a call on the file.
    bool FailedOn(const std::string& file) const { return m_failedOn.count(file) != 0; }

private:
    int m_step;
    Fault m_fault;
    int m_error;
    bool m_linksRefused;
    Counted m_counted;
    int m_calls = 0;
    std::optional<Call> m_firstFailed;
    std::set<std::string> m_unremoved;
    std::set<std::string> m_failedOn;
    std::vector<Call> m_seen;
};

// Notes the temporary files the save creates.
class TemporaryNames : public filecalls::IWatcher {
public:
    int Before(const filecalls::CallOn& call) override {
        if (call.call == Call::Open && call.file.ends_with(".tmp")) names.push_back(call.file);
        return 0;
    }
    std::vector<std::string> names;
};

// What stands in or beside the file's place when a save starts, besides the old file.
enum class StartsFrom {
    Plain,
    AsideOfSameSize,   // "<file>.refused" holds other bytes of the old file's size
    AsideOfOtherSize,  // "<file>.refused" holds other bytes of another size
    WholeCopy,         // "<file>.refused" holds the old file's bytes: a killed save's copy
    SecondName,        // "<file>.refused" is the old file: a killed save's link
    UnreadableAside,   // "<file>.refused" holds other bytes of the same size, mode 000
    LinkInPlace,       // the file's place holds a link to the old file, "linked.player" beside it
    Temporaries,       // another writer's temporary, held (locked), and a stale one
    Large,             // the old file is the player's large one
    NoFolder,          // the file's folder is not there: the save makes it
};

// One case of the loop: links made or refused, the old file, and what stands beside it.
struct LoopCase {
    bool linksRefused;
    const char* oldName;             // "no old file", "a clean file", "the player's file"
    std::optional<std::string> old;  // the old file's bytes
    bool players;                    // whether the old file is the player's, to be kept aside
    StartsFrom from;
    const char* fromName;
};

constexpr std::filesystem::perms kOldMode =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read;

// Other bytes than these, of the same size.
inline std::string OtherBytes(const std::string& bytes) {
    std::string other = bytes;
    for (char& byte : other) byte = static_cast<char>(byte ^ 0x55);
    return other;
}

// What a file holds, read even when its mode lets no one read it (made readable meanwhile).
inline std::string ReadAnyway(const std::filesystem::path& path) {
    const std::filesystem::perms mode = std::filesystem::status(path).permissions();
    const bool unreadable = (mode & std::filesystem::perms::owner_read) == std::filesystem::perms::none;
    if (unreadable) std::filesystem::permissions(path, std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (unreadable) std::filesystem::permissions(path, mode);
    return bytes.str();
}

// A fresh working folder where a sync costs nothing (a memory file system when there is one),
// for the loop syncs thousands of times.
class LoopFolder {
public:
    LoopFolder() : m_previous(std::filesystem::current_path()) {
        const std::filesystem::path memory = "/dev/shm";
        const bool inMemory = std::filesystem::is_directory(memory) && access(memory.c_str(), W_OK | X_OK) == 0;
        std::string pattern = ((inMemory ? memory : std::filesystem::temp_directory_path()) / "vx-saves-XXXXXX");
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
        m_path = pattern;
        std::filesystem::current_path(m_path);
    }
    ~LoopFolder() {
        LetGo();
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        platform::InvalidateListings();
    }
    LoopFolder(const LoopFolder&) = delete;
    LoopFolder& operator=(const LoopFolder&) = delete;

    // Empties the folder and writes the file (its folders made, unless the case starts from none)
    // with the old bytes, mode 0640, and what stands beside it; temporaries take the name start
    // ("<file>.<hash>.") given.
    void Reset(const std::string& path, const LoopCase& c, const std::string& temporaryStem) {
        LetGo();
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) std::filesystem::remove_all(entry.path());
        const std::filesystem::path file = m_path / path;
        if (c.from == StartsFrom::NoFolder) {
            platform::InvalidateListings();
            return;
        }
        std::filesystem::create_directories(file.parent_path());
        const std::filesystem::path aside = file.string() + ".refused";
        const std::filesystem::path oldFile = c.from == StartsFrom::LinkInPlace ? file.parent_path() / "linked.player" : file;
        if (c.old) Write(oldFile, *c.old, kOldMode);
        if (c.from == StartsFrom::LinkInPlace) std::filesystem::create_symlink("linked.player", file);
        const std::string old = c.old.value_or("");
        if (c.from == StartsFrom::AsideOfSameSize) Write(aside, OtherBytes(old), kOldMode);
        if (c.from == StartsFrom::AsideOfOtherSize) Write(aside, OtherBytes(old) + "+", kOldMode);
        if (c.from == StartsFrom::WholeCopy) Write(aside, old, kOldMode);
        if (c.from == StartsFrom::SecondName) std::filesystem::create_hard_link(file, aside);
        if (c.from == StartsFrom::UnreadableAside) Write(aside, OtherBytes(old), std::filesystem::perms::none);
        if (c.from == StartsFrom::Temporaries) {
            const std::filesystem::path held = file.parent_path() / (temporaryStem + "4194305.1.tmp");
            Write(held, "another writer's", kOldMode);
            m_held = open(held.c_str(), O_RDONLY | O_CLOEXEC);
            flock(m_held, LOCK_EX);
            Write(file.parent_path() / (temporaryStem + "4194306.1.tmp"), "a killed writer's", kOldMode);
        }
        platform::InvalidateListings();
    }

    // Every file below the folder and what it holds, by its path from the folder.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path)) {
            if (!std::filesystem::is_regular_file(entry.path())) continue;
            files[entry.path().lexically_relative(m_path).string()] = ReadAnyway(entry.path());
        }
        return files;
    }

private:
    static void Write(const std::filesystem::path& path, const std::string& bytes, std::filesystem::perms mode) {
        std::ofstream(path, std::ios::binary) << bytes;
        std::filesystem::permissions(path, mode);
    }
    // Lets go of the held temporary.
    void LetGo() {
        if (m_held >= 0) close(m_held);
        m_held = -1;
    }

    std::filesystem::path m_previous;
    std::filesystem::path m_path;
    int m_held = -1;
};

// What the disk holds after a save: every file, and of them the file, the aside names
// ("<file>.refused...") and the temporaries.
struct DiskState {
    std::map<std::string, std::string> files;
    std::optional<std::string> file;
    std::map<std::string, std::string> asides;
    std::vector<std::string> temporaries;
};

inline DiskState ReadDisk(const LoopFolder& folder, const std::string& path) {
    DiskState disk;
    disk.files = folder.Files();
    for (const auto& [name, bytes] : disk.files) {
        if (name == path) disk.file = bytes;
        if (name.rfind(path + ".refused", 0) == 0) disk.asides[name] = bytes;
        if (name.ends_with(".tmp")) disk.temporaries.push_back(name);
    }
    return disk;
}

// What stood in the folder when the save started.
struct StartState {
    std::map<std::string, std::string> files;
    // How many aside names may keep the player's file: one, and a second where a look at or a
    // read of a taken name failed (it is then a name taken for another file, passed over).
    size_t mostKeeping = 1;
    std::string staleTemporary;  // "" when none
    std::string heldTemporary;   // "" when none
};

inline StartState ReadStart(const LoopFolder& folder) {
    StartState start;
    start.files = folder.Files();
    for (const auto& [name, bytes] : start.files) {
        if (name.ends_with("4194306.1.tmp")) start.staleTemporary = name;
        if (name.ends_with("4194305.1.tmp")) start.heldTemporary = name;
    }
    return start;
}

// Starts as the game does over the folder, what the start logs left unsaid; its save.
inline std::function<SaveOutcome()> Start(const SavedPlayerFile& file) {
    std::function<SaveOutcome()> save;
    LogOf([&] { save = file.start(); });
    return save;
}

// The aside names that hold the player's file.
inline std::vector<std::string> KeepingNames(const DiskState& disk, const LoopCase& c) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : disk.asides) {
        if (c.players && bytes == *c.old) names.push_back(name);
    }
    return names;
}

// What holds after any save, faulted or not: the file is the old one or the new one, whole; the
// files that stood beside it are as they were (a stale temporary may be gone); every new aside
// name holds the player's whole file, one name at most does (StartState::mostKeeping), and the
// player's bytes are on disk.
inline void ExpectWholeFiles(const DiskState& disk, const StartState& start, const LoopCase& c, const SavedPlayerFile& file,
                             const std::string& saved) {
    EXPECT_TRUE(disk.file == c.old || disk.file == saved) << "the file is the old or the new one, whole";
    for (const auto& [name, bytes] : start.files) {
        if (name == file.path || name == start.staleTemporary) continue;
        const auto now = disk.files.find(name);
        EXPECT_TRUE(now != disk.files.end() && now->second == bytes) << name << " stands as it stood";
    }
    for (const auto& [name, bytes] : disk.asides) {
        if (start.files.count(name)) continue;
        EXPECT_TRUE(c.players) << name << " keeps a file the game wrote";
        EXPECT_EQ(bytes, c.old.value_or("")) << name << " holds the player's whole file";
    }
    const std::vector<std::string> keeping = KeepingNames(disk, c);
    EXPECT_LE(keeping.size(), start.mostKeeping) << "no second name keeps the same bytes";
    if (c.players) {
        EXPECT_TRUE(disk.file == c.old || !keeping.empty()) << "the player's file is kept";
    }
}

// The mode a saved file has: that of the old file, or the usual one for a new file.
inline std::filesystem::perms SavedMode(const LoopCase& c) {
    if (c.old) return kOldMode;
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<std::filesystem::perms>(0666 & ~mask);
}

// After a save that completed: the file holds the new bytes with the old file's mode, and the
// name keeping the player's file has that mode too.
inline void ExpectSaved(const DiskState& disk, const LoopCase& c, const SavedPlayerFile& file, const std::string& saved) {
    EXPECT_EQ(disk.file, saved) << "saved: the new file is in place";
    EXPECT_FALSE(std::filesystem::is_symlink(file.path)) << "saved: the file is a file of its own";
    EXPECT_EQ(std::filesystem::status(file.path).permissions(), SavedMode(c)) << "saved with the old file's mode";
    for (const std::string& kept : KeepingNames(disk, c)) {
        EXPECT_EQ(std::filesystem::status(kept).permissions(), kOldMode) << kept << " keeps the player's file's mode";
    }
}

// What a faulted save said and did must agree with the disk. Nothing stays that the save made
// and did not keep, but for a name whose removal failed too.
inline void ExpectOutcomeMatchesDisk(const DiskState& disk, const StartState& start, const LoopCase& c,
                                     const SavedPlayerFile& file, const std::string& saved, SaveOutcome outcome,
                                     const std::string& log, const FaultAt& fault) {
    const std::vector<std::string> keeping = KeepingNames(disk, c);
    if (outcome == SaveOutcome::Saved) {
        ExpectSaved(disk, c, file, saved);
        if (c.players) {
            ASSERT_FALSE(keeping.empty()) << "saved: the player's file is kept";
            bool named = false;
            for (const std::string& kept : keeping) named = named || log.find("kept as " + kept) != std::string::npos;
            EXPECT_TRUE(named) << "the log names the kept file: " << log;
        }
    } else {
        EXPECT_EQ(disk.file, c.old) << "not saved: the old file is in place";
        EXPECT_EQ(log.find("is kept as "), std::string::npos) << "not saved: the log names no kept file: " << log;
    }
    for (const auto& [name, bytes] : disk.files) {
        if (start.files.count(name) || fault.Unremoved().count(name)) continue;
        const bool kept = outcome == SaveOutcome::Saved && std::find(keeping.begin(), keeping.end(), name) != keeping.end();
        EXPECT_TRUE(name == file.path || kept) << name << " is left by the save";
    }
    const std::optional<Call> first = fault.FirstFailed();
    const bool writeFailed = first == Call::Write || first == Call::Sync || first == Call::Rename;
    if (outcome == SaveOutcome::LeftAlone) {
        EXPECT_FALSE(writeFailed) << "a failing write is a failed save, not a file left alone";
        EXPECT_NE(log.find("cannot be kept aside ("), std::string::npos) << log;
    }
    if (outcome == SaveOutcome::Saved && first == Call::Sync) {
        EXPECT_NE(log.find("cannot be synced"), std::string::npos) << "a failing sync is said: " << log;
    }
}

// The next save over what a save left completes, keeps the player's file once and leaves no
// temporary of its own behind, nor a stale one.
inline void ExpectNextSaveCompletes(const LoopFolder& folder, const SavedPlayerFile& file, const LoopCase& c,
                                    const StartState& start, const std::string& saved,
                                    const std::function<SaveOutcome()>& save) {
    FaultAt linksOnly = FaultAt::None(c.linksRefused);
    const FileCallWatching watching(linksOnly);
    SaveOutcome outcome = SaveOutcome::Failed;
    const std::string log = LogOf([&] { outcome = save(); });
    EXPECT_EQ(outcome, SaveOutcome::Saved) << "the next save completes: " << log;
    const DiskState disk = ReadDisk(folder, file.path);
    ExpectSaved(disk, c, file, saved);
    for (const std::string& temporary : disk.temporaries) {
        EXPECT_EQ(temporary, start.heldTemporary) << "no temporary but another writer's outlives the next save";
    }
    ExpectWholeFiles(disk, start, c, file, saved);
    if (c.players) {
        EXPECT_FALSE(KeepingNames(disk, c).empty()) << "the player's file is kept";
    }
}

// The next start over what a save left: it reads the folder and saves.
inline void ExpectNextStartSaves(const LoopFolder& folder, const SavedPlayerFile& file, const LoopCase& c,
                                 const StartState& start, const std::string& saved) {
    ExpectNextSaveCompletes(folder, file, c, start, saved, Start(file));
}

// The name start of the file's temporaries ("<file>.<hash>."), as a save creates them.
inline std::string TemporaryStemOf(LoopFolder& folder, const SavedPlayerFile& file) {
    folder.Reset(file.path, {false, "no old file", std::nullopt, false, StartsFrom::Plain, ""}, "");
    const std::function<SaveOutcome()> save = Start(file);
    TemporaryNames temporaries;
    {
        const FileCallWatching watching(temporaries);
        LogOf(save);
    }
    EXPECT_FALSE(temporaries.names.empty()) << "a save writes a temporary";
    if (temporaries.names.empty()) return "";
    const std::string name = std::filesystem::path(temporaries.names.front()).filename().string();
    const size_t serialDot = name.rfind('.', name.size() - 5);
    return name.substr(0, name.rfind('.', serialDot - 1) + 1);
}

// The bytes a save with nothing failing leaves in the file, and its calls.
inline std::string SavedBytes(LoopFolder& folder, const SavedPlayerFile& file, const LoopCase& c,
                              const std::string& stem, std::vector<Call>& calls) {
    folder.Reset(file.path, c, stem);
    const std::function<SaveOutcome()> save = Start(file);
    FaultAt linksOnly = FaultAt::None(c.linksRefused);
    const FileCallWatching watching(linksOnly);
    SaveOutcome outcome = SaveOutcome::Failed;
    const std::string log = LogOf([&] { outcome = save(); });
    EXPECT_EQ(outcome, SaveOutcome::Saved) << log;
    calls = linksOnly.Seen();
    return ReadDisk(folder, file.path).file.value_or("");
}

// Whether what stands beside the file concerns only the keeping aside of the player's file, which
// starts once the new file is written and synced: a failure or a cut before that meets the same
// calls as where nothing stands beside it, and is made there.
inline bool ConcernsKeepingAside(StartsFrom from) {
    return from == StartsFrom::AsideOfSameSize || from == StartsFrom::AsideOfOtherSize ||
           from == StartsFrom::WholeCopy || from == StartsFrom::SecondName || from == StartsFrom::UnreadableAside ||
           from == StartsFrom::Large;
}

// The first step of a save, its calls being those given, that the case faults: the one after the
// new file's sync where the case concerns only the keeping aside, else the first.
inline int FirstStep(const LoopCase& c, const std::vector<Call>& calls) {
    if (!ConcernsKeepingAside(c.from)) return 1;
    const auto sync = std::find(calls.begin(), calls.end(), Call::Sync);
    return static_cast<int>(sync - calls.begin()) + 2;
}

// Whether a call may change what a kill leaves on disk. A cut after a call that does not leaves
// what the cut before that call left, and is not made again.
inline bool ChangesDisk(Call call) {
    return call == Call::Open || call == Call::Write || call == Call::ChangeMode || call == Call::ChangeOwner ||
           call == Call::Link || call == Call::Rename || call == Call::Unlink || call == Call::MakeFolder ||
           call == Call::RemoveFolder;
}

// Whether cutting the save at the step, its calls being those given, leaves what no earlier cut
// left: the first step, and each step after a call that changes the disk.
inline bool CutLeavesANewDisk(int step, const std::vector<Call>& calls) {
    const size_t previous = static_cast<size_t>(step) - 2;
    return step == 1 || previous >= calls.size() || ChangesDisk(calls[previous]);
}

// One way the loop faults a save: how, with which error, on which calls, and whether the save
// completes all the same (it makes an interrupted or short call again).
struct LoopFault {
    Fault fault;
    int error;
    Counted counted;
    bool completes;
    bool fromEveryState;  // or only where nothing stands beside the file
    const char* name;
};

// Faults the step in this process; false once the save completed before it.
inline bool FaultHere(LoopFolder& folder, const SavedPlayerFile& file, const LoopCase& c, const std::string& stem,
                      const std::string& saved, int step, const LoopFault& f) {
    folder.Reset(file.path, c, stem);
    StartState start = ReadStart(folder);
    const std::function<SaveOutcome()> save = Start(file);
    FaultAt faultAt(step, f.fault, f.error, c.linksRefused, f.counted);
    SaveOutcome outcome = SaveOutcome::Failed;
    std::string log;
    {
        const FileCallWatching watching(faultAt);
        log = LogOf([&] { outcome = save(); });
    }
    if (!faultAt.Reached()) return false;
    for (const auto& [name, bytes] : start.files) {
        if (name.rfind(file.path + ".refused", 0) == 0 && faultAt.FailedOn(name)) start.mostKeeping = 2;
    }
    const DiskState disk = ReadDisk(folder, file.path);
    if (f.completes) {
        EXPECT_EQ(outcome, SaveOutcome::Saved) << "the call is made again: " << log;
    }
    ExpectWholeFiles(disk, start, c, file, saved);
    ExpectOutcomeMatchesDisk(disk, start, c, file, saved, outcome, log, faultAt);
    ExpectNextSaveCompletes(folder, file, c, start, saved, save);
    ExpectNextStartSaves(folder, file, c, start, saved);
    return true;
}

// Runs start in a child process, then the save it gives, cut at the step: the child ends there.
// False once the save completed before it.
inline bool CutInChild(int step, bool linksRefused, const std::function<std::function<void()>()>& start) {
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stderr);
        const std::function<void()> save = start();
        FaultAt cut(step, Fault::Cut, 0, linksRefused);
        filecalls::Watch(&cut);
        save();
        _exit(kCompletedExit);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the saving child died of " << WTERMSIG(status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kCompletedExit) return false;
    EXPECT_EQ(WEXITSTATUS(status), kCutExit);
    return true;
}

// Cuts the save at the step in a child process that ends there; false once the save completed
// before it.
inline bool CutAt(LoopFolder& folder, const SavedPlayerFile& file, const LoopCase& c, const std::string& stem,
                  const std::string& saved, int step) {
    folder.Reset(file.path, c, stem);
    const StartState start = ReadStart(folder);
    if (!CutInChild(step, c.linksRefused, [&] {
            const std::function<SaveOutcome()> save = file.start();
            return std::function<void()>([save] { save(); });
        })) {
        return false;
    }
    platform::InvalidateListings();
    ExpectWholeFiles(ReadDisk(folder, file.path), start, c, file, saved);
    ExpectNextStartSaves(folder, file, c, start, saved);
    return true;
}

// The cases of the loop where links are made or refused: each old file, from each state that
// concerns it.
inline std::vector<LoopCase> LoopCases(const SavedPlayerFile& file, bool linksRefused) {
    const std::optional<std::string> none;
    std::vector<LoopCase> cases = {
        {linksRefused, "no old file", none, false, StartsFrom::Plain, "nothing beside it"},
        {linksRefused, "no old file", none, false, StartsFrom::Temporaries, "other writers' temporaries"},
        {linksRefused, "a clean file", file.clean, false, StartsFrom::Plain, "nothing beside it"},
        {linksRefused, "a clean file", file.clean, false, StartsFrom::Temporaries, "other writers' temporaries"},
        {linksRefused, "a clean file", file.clean, false, StartsFrom::LinkInPlace, "a link in its place"},
        {linksRefused, "the player's file", file.players, true, StartsFrom::Plain, "nothing beside it"},
        {linksRefused, "the player's file", file.players, true, StartsFrom::AsideOfSameSize,
         "an aside name of other bytes of its size"},
        {linksRefused, "the player's file", file.players, true, StartsFrom::AsideOfOtherSize,
         "an aside name of other bytes of another size"},
        {linksRefused, "the player's file", file.players, true, StartsFrom::WholeCopy, "a killed save's whole copy"},
        {linksRefused, "the player's file", file.players, true, StartsFrom::SecondName, "a killed save's second name"},
        {linksRefused, "the player's file", file.players, true, StartsFrom::UnreadableAside,
         "an aside name no one may read"},
        {linksRefused, "the player's file", file.players, true, StartsFrom::LinkInPlace, "a link in its place"},
        {linksRefused, "the player's file", file.players, true, StartsFrom::Temporaries, "other writers' temporaries"},
        {linksRefused, "the player's large file", file.largePlayers, true, StartsFrom::Large, "nothing beside it"},
    };
    if (file.path.find('/') != std::string::npos) {
        cases.push_back({linksRefused, "no old file", none, false, StartsFrom::NoFolder, "no folder of it"});
    }
    return cases;
}

}  // namespace savefaults

// Runs the whole loop over the file; what it covered. The permission bits hold for root too, so
// that an aside name of mode 000 cannot be read whoever runs it.
inline SaveFaultTally RunSaveFaultLoop(const SavedPlayerFile& file) {
    using namespace savefaults;
    SaveFaultTally tally;
    const PermissionBitsApply permissionBits;
    LoopFolder folder;
    const std::string stem = TemporaryStemOf(folder, file);
    // From the other states, a failure once with one error and for good with the other cover both.
    const LoopFault faults[] = {{Fault::FailOnce, ENOSPC, AnyCall, false, true, "ENOSPC once"},
                                {Fault::FailForGood, ENOSPC, AnyCall, false, false, "ENOSPC for good"},
                                {Fault::FailOnce, EIO, AnyCall, false, false, "EIO once"},
                                {Fault::FailForGood, EIO, AnyCall, false, true, "EIO for good"},
                                {Fault::FailOnce, EINTR, Restartable, true, true, "EINTR once"},
                                {Fault::ShortOnce, 0, ReadOrWrite, true, true, "a short count once"},
                                {Fault::ShortForGood, 0, ReadOrWrite, true, true, "short counts for good"},
                                {Fault::Cut, 0, AnyCall, false, true, "cut"}};
    for (const bool linksRefused : {false, true}) {
        for (const LoopCase& c : LoopCases(file, linksRefused)) {
            SCOPED_TRACE(std::string(linksRefused ? "links refused, " : "links made, ") + c.oldName + ", " + c.fromName);
            ++tally.cases;
            std::vector<Call> calls;
            const std::string saved = SavedBytes(folder, file, c, stem, calls);
            for (const LoopFault& f : faults) {
                if (!f.fromEveryState && c.from != StartsFrom::Plain) continue;
                const int first = f.counted == AnyCall ? FirstStep(c, calls) : 1;
                for (int step = first; step <= kMostSteps; ++step) {
                    SCOPED_TRACE(std::string(f.name) + " at step " + std::to_string(step));
                    if (f.fault == Fault::Cut && !CutLeavesANewDisk(step, calls)) continue;
                    const bool faulted = f.fault == Fault::Cut ? CutAt(folder, file, c, stem, saved, step)
                                                               : FaultHere(folder, file, c, stem, saved, step, f);
                    if (::testing::Test::HasFailure()) return tally;
                    if (!faulted) break;
                    ++tally.saves;
                    if (f.fault == Fault::Cut) ++tally.steps;
                }
            }
        }
    }
    return tally;
}

}  // namespace testsupport
