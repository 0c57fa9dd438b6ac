#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileCalls.h"
#include "core/SaveOutcome.h"
#include "platform/PathResolver.h"
#include "support/LogCapture.h"

// Runs a save over a file the player may have written again and again, failing its N-th file call
// (ENOSPC and EIO, once and for good) or cutting it there as a kill would, for every N from 1 until
// the save completes, with links made and refused, over no old file, a clean one and the player's;
// then checks what is on disk, the outcome and the log, and that the next start's save completes.
namespace testsupport {

// The file under test: where it lies, what it may hold, and how the game starts over it and saves.
struct SavedPlayerFile {
    std::string path;     // below the working folder, '/' between folders: "Data/scores.dat"
    std::string clean;    // a file the game wrote: saved over as it is
    std::string players;  // a file the player wrote: kept aside by the save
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

enum class Fault { FailOnce, FailForGood, Cut };
constexpr int kCutExit = 42;
constexpr int kCompletedExit = 43;
constexpr int kMostSteps = 1000;

// Fails the N-th call and, for good, every later one, or ends the process there (Cut); refuses
// every link as a file system without hard links does (EPERM), without counting it as a step.
class FaultAt : public filecalls::IWatcher {
public:
    FaultAt(int step, Fault fault, int error, bool linksRefused)
        : m_step(step), m_fault(fault), m_error(error), m_linksRefused(linksRefused) {}

    int Before(Call call) override {
        if (m_linksRefused && call == Call::Link) return EPERM;
        ++m_calls;
        if (m_calls < m_step || (m_fault == Fault::FailOnce && m_calls > m_step)) return 0;
        if (m_fault == Fault::Cut) _exit(kCutExit);
        if (!m_firstFailed) m_firstFailed = call;
        return m_error;
    }
    // Fails nothing: only refuses links where the case refuses them.
    static FaultAt None(bool linksRefused) { return FaultAt(kMostSteps + 1, Fault::FailOnce, 0, linksRefused); }
    bool Reached() const { return m_calls >= m_step; }
    bool Once() const { return m_fault == Fault::FailOnce; }
    std::optional<Call> FirstFailed() const { return m_firstFailed; }

private:
    int m_step;
    Fault m_fault;
    int m_error;
    bool m_linksRefused;
    int m_calls = 0;
    std::optional<Call> m_firstFailed;
};

// Watches the calls of a scope, then none.
class Watching {
public:
    explicit Watching(filecalls::IWatcher& watcher) : m_previous(filecalls::Watch(&watcher)) {}
    ~Watching() { filecalls::Watch(m_previous); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

private:
    filecalls::IWatcher* m_previous;
};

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
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
        platform::InvalidateListings();
    }
    LoopFolder(const LoopFolder&) = delete;
    LoopFolder& operator=(const LoopFolder&) = delete;

    // Empties the folder and writes the file (its folders always made) with the old bytes.
    void Reset(const std::string& path, const std::optional<std::string>& old) const {
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) std::filesystem::remove_all(entry.path());
        const std::filesystem::path file = m_path / path;
        std::filesystem::create_directories(file.parent_path());
        if (old) std::ofstream(file, std::ios::binary) << *old;
        platform::InvalidateListings();
    }

    // Every file below the folder and what it holds, by its path from the folder.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[std::filesystem::relative(entry.path(), m_path).string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

// One case of the loop: links made or refused, and the old file.
struct LoopCase {
    bool linksRefused;
    const char* oldName;             // "no old file", "a clean file", "the player's file"
    std::optional<std::string> old;  // the old file's bytes
    bool players;                    // whether the old file is the player's, to be kept aside
};

// What the disk holds after a save: the file, and the aside names ("<file>.refused...").
struct DiskState {
    std::optional<std::string> file;
    std::map<std::string, std::string> asides;
    std::vector<std::string> temporaries;
};

inline DiskState ReadDisk(const LoopFolder& folder, const std::string& path) {
    DiskState disk;
    for (const auto& [name, bytes] : folder.Files()) {
        if (name == path) disk.file = bytes;
        if (name.rfind(path + ".refused", 0) == 0) disk.asides[name] = bytes;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) disk.temporaries.push_back(name);
    }
    return disk;
}

// Starts as the game does over the folder, what the start logs left unsaid; its save.
inline std::function<SaveOutcome()> Start(const SavedPlayerFile& file) {
    std::function<SaveOutcome()> save;
    LogOf([&] { save = file.start(); });
    return save;
}

// What holds after any save, faulted or not: the file is the old one or the new one, whole; every
// aside name holds the player's whole file, and one at most does.
inline void ExpectWholeFiles(const DiskState& disk, const LoopCase& c, const std::string& saved) {
    EXPECT_TRUE(disk.file == c.old || disk.file == saved) << "the file is the old or the new one, whole";
    EXPECT_LE(disk.asides.size(), 1u) << "no second name keeps the same bytes";
    for (const auto& [name, bytes] : disk.asides) {
        EXPECT_TRUE(c.players) << name << " keeps a file the game wrote";
        EXPECT_EQ(bytes, c.old.value_or("")) << name << " holds the player's whole file";
    }
    if (c.players) {
        EXPECT_TRUE(disk.file == c.old || !disk.asides.empty()) << "the player's file is kept";
    }
}

// What a faulted save said and did must agree with the disk.
inline void ExpectOutcomeMatchesDisk(const DiskState& disk, const LoopCase& c, const std::string& saved,
                                     SaveOutcome outcome, const std::string& log, const FaultAt& fault) {
    if (outcome == SaveOutcome::Saved) {
        EXPECT_EQ(disk.file, saved) << "saved: the new file is in place";
    } else {
        EXPECT_EQ(disk.file, c.old) << "not saved: the old file is in place";
        // A second name stays only where its removal failed too.
        if (fault.Once()) {
            EXPECT_TRUE(disk.asides.empty()) << "not saved: nothing is kept aside";
        }
    }
    if (c.players && disk.file != c.old && !disk.asides.empty()) {
        const std::string& kept = disk.asides.begin()->first;
        EXPECT_NE(log.find("kept as " + kept), std::string::npos) << "the log names the kept file: " << log;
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
// temporary behind.
inline void ExpectNextSaveCompletes(const LoopFolder& folder, const SavedPlayerFile& file, const LoopCase& c,
                                    const std::string& saved, const std::function<SaveOutcome()>& save) {
    FaultAt linksOnly = FaultAt::None(c.linksRefused);
    const Watching watching(linksOnly);
    SaveOutcome outcome = SaveOutcome::Failed;
    const std::string log = LogOf([&] { outcome = save(); });
    EXPECT_EQ(outcome, SaveOutcome::Saved) << "the next save completes: " << log;
    const DiskState disk = ReadDisk(folder, file.path);
    EXPECT_EQ(disk.file, saved);
    EXPECT_TRUE(disk.temporaries.empty()) << "no temporary outlives the next save: " << disk.temporaries.front();
    ExpectWholeFiles(disk, c, saved);
    if (c.players) {
        EXPECT_EQ(disk.asides.size(), 1u) << "the player's file is kept";
    }
}

// The next start over what a save left: it reads the folder and saves.
inline void ExpectNextStartSaves(const LoopFolder& folder, const SavedPlayerFile& file, const LoopCase& c,
                                 const std::string& saved) {
    ExpectNextSaveCompletes(folder, file, c, saved, Start(file));
}

// The bytes a save with nothing failing leaves in the file.
inline std::string SavedBytes(const LoopFolder& folder, const SavedPlayerFile& file, const LoopCase& c) {
    folder.Reset(file.path, c.old);
    const std::function<SaveOutcome()> save = Start(file);
    FaultAt linksOnly = FaultAt::None(c.linksRefused);
    const Watching watching(linksOnly);
    SaveOutcome outcome = SaveOutcome::Failed;
    const std::string log = LogOf([&] { outcome = save(); });
    EXPECT_EQ(outcome, SaveOutcome::Saved) << log;
    return ReadDisk(folder, file.path).file.value_or("");
}

// Fails the step in this process; false once the save completed before it.
inline bool FailAt(const LoopFolder& folder, const SavedPlayerFile& file, const LoopCase& c, const std::string& saved,
                   int step, Fault fault, int error) {
    folder.Reset(file.path, c.old);
    const std::function<SaveOutcome()> save = Start(file);
    FaultAt faultAt(step, fault, error, c.linksRefused);
    SaveOutcome outcome = SaveOutcome::Failed;
    std::string log;
    {
        const Watching watching(faultAt);
        log = LogOf([&] { outcome = save(); });
    }
    if (!faultAt.Reached()) return false;
    const DiskState disk = ReadDisk(folder, file.path);
    ExpectWholeFiles(disk, c, saved);
    ExpectOutcomeMatchesDisk(disk, c, saved, outcome, log, faultAt);
    ExpectNextSaveCompletes(folder, file, c, saved, save);
    ExpectNextStartSaves(folder, file, c, saved);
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
inline bool CutAt(const LoopFolder& folder, const SavedPlayerFile& file, const LoopCase& c, const std::string& saved,
                  int step) {
    folder.Reset(file.path, c.old);
    if (!CutInChild(step, c.linksRefused, [&] {
            const std::function<SaveOutcome()> save = file.start();
            return std::function<void()>([save] { save(); });
        })) {
        return false;
    }
    platform::InvalidateListings();
    ExpectWholeFiles(ReadDisk(folder, file.path), c, saved);
    ExpectNextStartSaves(folder, file, c, saved);
    return true;
}

}  // namespace savefaults

// Runs the whole loop over the file; what it covered.
inline SaveFaultTally RunSaveFaultLoop(const SavedPlayerFile& file) {
    using namespace savefaults;
    SaveFaultTally tally;
    LoopFolder folder;
    const struct {
        Fault fault;
        int error;
        const char* name;
    } faults[] = {{Fault::FailOnce, ENOSPC, "ENOSPC once"},
                  {Fault::FailForGood, ENOSPC, "ENOSPC for good"},
                  {Fault::FailOnce, EIO, "EIO once"},
                  {Fault::FailForGood, EIO, "EIO for good"},
                  {Fault::Cut, 0, "cut"}};
    for (const bool linksRefused : {false, true}) {
        const LoopCase cases[] = {{linksRefused, "no old file", std::nullopt, false},
                                  {linksRefused, "a clean file", file.clean, false},
                                  {linksRefused, "the player's file", file.players, true}};
        for (const LoopCase& c : cases) {
            SCOPED_TRACE(std::string(linksRefused ? "links refused, " : "links made, ") + c.oldName);
            ++tally.cases;
            const std::string saved = SavedBytes(folder, file, c);
            for (const auto& f : faults) {
                for (int step = 1; step <= kMostSteps; ++step) {
                    SCOPED_TRACE(std::string(f.name) + " at step " + std::to_string(step));
                    const bool faulted = f.fault == Fault::Cut ? CutAt(folder, file, c, saved, step)
                                                               : FailAt(folder, file, c, saved, step, f.fault, f.error);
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
