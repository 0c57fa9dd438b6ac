#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/PFile.h"
#include "core/PFileFinder.h"
#include "core/PFileWriter.h"
#include "core/Result.h"
#include "core/Scramble.h"
#include "core/files_fixture.h"
#include "platform/FileCalls.h"
#include "support/FailingFileCall.h"
#include "support/FileCallWatching.h"
#include "support/LinksRefused.h"
#include "support/LogCapture.h"
#include "support/OtherUser.h"
#include "support/PermissionBits.h"
#include "support/ResourceLimits.h"
#include "support/SaveFaultLoop.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileSizeLimit;

class FilesTest : public TempWorkingFolder {};

std::string Loaded(CPFile& file) { return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize()); }

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST_F(FilesTest, ReadsADiskFileWhateverTheCaseOfTheRequest) {
    WriteDiskFile("Data/Levels/Map1.lvl", "level bytes");
    for (const char* request : {"Data\\Levels\\Map1.lvl", "data\\levels\\map1.lvl", "DATA/LEVELS/MAP1.LVL"}) {
        CPFile file(request);
        ASSERT_EQ(file.Load(), S_OK) << request;
        EXPECT_EQ(Loaded(file), "level bytes");
    }
    EXPECT_EQ(CPFile("Data\\Levels\\Other.lvl").Load(), E_FAIL);
    EXPECT_EQ(CPFile("Data\\Levels").Load(), E_FAIL) << "a folder is not a file";
}

TEST_F(FilesTest, WhatIsWrittenIsFoundAgainInAnyCase) {
    CPFileWriter actions("Actions.cfg");
    actions.Write("bindings", 8);
    ASSERT_EQ(actions.Save(), S_OK);
    CPFileWriter save("DATA\\Saves\\save1.sav", true);
    save.WriteString("slot one");
    ASSERT_EQ(save.Save(), S_OK);

    CPFile readActions("actions.cfg");
    ASSERT_EQ(readActions.Load(), S_OK);
    EXPECT_EQ(Loaded(readActions), "bindings");
    CPFile readSave("data\\saves\\save1.sav", true);
    ASSERT_EQ(readSave.Load(), S_OK);
    EXPECT_EQ(readSave.ReadString(), "slot one");

    // Writing again under another case replaces the same files.
    CPFileWriter again("actions.CFG");
    again.Write("new", 3);
    ASSERT_EQ(again.Save(), S_OK);
    EXPECT_EQ(ReadDiskFile("Actions.cfg"), "new");
    EXPECT_FALSE(fs::exists("actions.CFG"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2) << "Actions.cfg and DATA";
}

TEST_F(FilesTest, BinaryStreamRoundTrip) {
    CPFileWriter writer("stream.bin");
    writer.WriteInt(-123456789);
    writer.WriteFloat(0.1f);
    writer.WriteString("text");
    writer.WriteString("");
    writer.Write("raw", 3);
    ASSERT_EQ(writer.Save(), S_OK);

    const std::vector<uint8_t> expectedStart = {0xEB, 0x32, 0xA4, 0xF8, 0xCD, 0xCC, 0xCC, 0x3D, 4, 0, 0, 0, 't'};
    const std::string onDisk = ReadDiskFile("stream.bin");
    ASSERT_GE(onDisk.size(), expectedStart.size());
    EXPECT_EQ(std::vector<uint8_t>(onDisk.begin(), onDisk.begin() + expectedStart.size()), expectedStart)
        << "little-endian int and IEEE float";

    CPFile file("stream.bin");
    ASSERT_EQ(file.Load(), S_OK);
    EXPECT_EQ(file.ReadInt(), -123456789);
    EXPECT_EQ(file.ReadFloat(), 0.1f);
    EXPECT_EQ(file.ReadString(), "text");
    EXPECT_EQ(file.ReadString(), "");
    char raw[3];
    EXPECT_EQ(file.Read(raw, 3), S_OK);
    EXPECT_EQ(std::string(raw, 3), "raw");
    EXPECT_EQ(file.GetRemaining(), 0);
    EXPECT_FALSE(file.HasFailed());
}

TEST_F(FilesTest, ReadStringEndsAtAZeroByte) {
    CPFileWriter writer("z.bin");
    writer.WriteString(std::string("ab\0cd", 5));
    writer.WriteInt(7);
    ASSERT_EQ(writer.Save(), S_OK);
    CPFile file("z.bin");
    ASSERT_EQ(file.Load(), S_OK);
    EXPECT_EQ(file.ReadString(), "ab");
    EXPECT_EQ(file.ReadInt(), 7) << "the whole length is consumed";
}

TEST_F(FilesTest, ReadsPastTheEndFailCleanly) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"string length beyond the data", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}},
        {"string length just one too long", {3, 0, 0, 0, 'a', 'b'}},
        {"int cut short", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        WriteDiskFile("bad.bin", c.bytes);
        CPFile file("bad.bin");
        ASSERT_EQ(file.Load(), S_OK) << c.name;
        if (c.bytes.size() > 4) {
            EXPECT_EQ(file.ReadString(), "") << c.name;
        } else {
            EXPECT_EQ(file.ReadInt(), 0) << c.name;
        }
        EXPECT_TRUE(file.HasFailed()) << c.name;
        EXPECT_EQ(file.ReadInt(), 0) << c.name << ": a failed stream stays failed";
    }

    WriteDiskFile("short.bin", "abc");
    CPFile file("short.bin");
    ASSERT_EQ(file.Load(), S_OK);
    char destination[8];
    std::memset(destination, 'x', sizeof destination);
    EXPECT_EQ(file.Read(destination, 8), E_FAIL);
    EXPECT_EQ(std::string(destination, 8), std::string(8, '\0'));
    EXPECT_EQ(file.Read(destination, -1), E_FAIL);
}

TEST_F(FilesTest, EmptyFileLoadsWithSizeZeroAndReadsAsTheEndOfData) {
    WriteDiskFile("empty.txt", "");
    for (const bool scrambled : {false, true}) {
        CPFile file("empty.txt", scrambled);
        EXPECT_EQ(file.Load(), S_OK);
        EXPECT_EQ(file.GetSize(), 0);
        EXPECT_EQ(file.ReadString(), "");
        EXPECT_TRUE(file.HasFailed());
        EXPECT_EQ(file.ReadInt(), 0);
        EXPECT_EQ(file.ReadString(), "");
    }
}

TEST_F(FilesTest, LoadAgainReplacesTheData) {
    WriteDiskFile("a.txt", "first");
    CPFile file("a.txt");
    ASSERT_EQ(file.Load(), S_OK);
    file.ReadInt();
    ASSERT_EQ(file.Load(), S_OK);
    EXPECT_EQ(Loaded(file), "first");
    EXPECT_EQ(file.GetRemaining(), 5) << "the read position starts over";
}

TEST_F(FilesTest, ScrambledWriterAndReaderRoundTrip) {
    std::string text(5000, '\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7);
    CPFileWriter writer("Data\\scores.dat", true);
    writer.Write(text.data(), static_cast<int32_t>(text.size()));
    ASSERT_EQ(writer.Save(), S_OK);
    EXPECT_EQ(writer.GetBuffer(), Bytes(text)) << "the writer scrambles a copy";
    EXPECT_NE(ReadDiskFile("Data/scores.dat"), text);

    // A second save writes the same bytes again.
    const std::string first = ReadDiskFile("Data/scores.dat");
    ASSERT_EQ(writer.Save(), S_OK);
    EXPECT_EQ(ReadDiskFile("Data/scores.dat"), first);

    CPFile scrambled("data\\scores.dat", true);
    ASSERT_EQ(scrambled.Load(), S_OK);
    EXPECT_EQ(Loaded(scrambled), text);
    CPFile plain("data\\scores.dat", false);
    ASSERT_EQ(plain.Load(), S_OK);
    EXPECT_EQ(Loaded(plain), first) << "a disk file comes back as stored without the flag";
}

TEST_F(FilesTest, SaveReplacesTheFileAndLeavesNoTemporary) {
    WriteDiskFile("config.cfg", std::string(1000, 'o'));
    CPFileWriter writer("config.cfg");
    writer.Write("short", 5);
    ASSERT_EQ(writer.Save(), S_OK);
    EXPECT_EQ(writer.Record().why, "");
    EXPECT_EQ(ReadDiskFile("config.cfg"), "short");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, SaveFailsOnReadOnlyFilesAndFoldersAndSaysWhy) {
    WriteDiskFile("locked.sav", "old");
    fs::permissions("locked.sav", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CPFileWriter writer("locked.sav");
    writer.Write("new", 3);
    EXPECT_EQ(writer.Save(), E_FAIL);
    EXPECT_EQ(writer.Record().why, "is read-only");
    EXPECT_TRUE(writer.Record().leftAlone);
    EXPECT_EQ(ReadDiskFile("locked.sav"), "old");

    fs::create_directory("folder.sav");
    CPFileWriter onFolder("FOLDER.SAV");
    EXPECT_EQ(onFolder.Save(), E_FAIL);
    EXPECT_EQ(onFolder.Record().why, "a folder stands in its place");
    EXPECT_TRUE(fs::is_directory("folder.sav"));
}

// The start-up checks of the files a run will write ask CanSave, which must leave no trace: a
// refused start creates no folder either.
TEST_F(FilesTest, CanSaveCreatesNoFolder) {
    EXPECT_TRUE(CPFileWriter::CanSave("new/sub/run.rec"));
    EXPECT_FALSE(fs::exists("new"));
    WriteDiskFile("file", "x");
    EXPECT_FALSE(CPFileWriter::CanSave("file/sub/run.rec")) << "a file stands where a folder would go";
}

// Links planted where the writer puts its temporary file or the file itself never carry the
// bytes to the file they point at.
TEST_F(FilesTest, PlantedLinksLeaveTheirVictimUntouched) {
    WriteDiskFile("victim.txt", "the victim");
    const fs::path victim = fs::absolute("victim.txt");
    fs::create_symlink(victim, "config.cfg.tmp");
    fs::create_symlink(victim, "Actions.cfg");
    for (const char* name : {"config.cfg", "Actions.cfg"}) {
        CPFileWriter writer(name);
        writer.Write("written", 7);
        ASSERT_EQ(writer.Save(), S_OK) << name;
        EXPECT_EQ(ReadDiskFile(name), "written") << name;
        EXPECT_FALSE(fs::is_symlink(name)) << name << " is a file of its own";
    }
    EXPECT_EQ(ReadDiskFile("victim.txt"), "the victim");
    EXPECT_TRUE(fs::is_symlink("config.cfg.tmp")) << "a foreign file is left as it is";
}

TEST_F(FilesTest, AShortWriteFailsAndKeepsTheOldFile) {
    WriteDiskFile("Data/Saves/save1.sav", "the old save");
    CPFileWriter writer("Data\\Saves\\save1.sav", true);
    const std::string big(64 * 1024, 'x');
    writer.Write(big.data(), static_cast<int32_t>(big.size()));
    int32_t result;
    {
        FileSizeLimit limit(1024);
        result = writer.Save();
    }
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(writer.Record().why, std::strerror(EFBIG)) << "the system's reason, as for a full disk";
    EXPECT_EQ(ReadDiskFile("Data/Saves/save1.sav"), "the old save");
    EXPECT_EQ(std::distance(fs::directory_iterator("Data/Saves"), fs::directory_iterator()), 1)
        << "the temporary file is removed";
}

// The folder's files and what they hold.
std::map<std::string, std::string> FolderFiles() {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// A save that keeps the old file aside gives it a second name only once the new file is written,
// and takes its place only once the old one has that name: a save that fails leaves the folder
// as it was, the old file in its place and nothing kept. Where the file system makes no hard
// links (EPERM on FAT, or any other refusal but a taken name), the second name is a copy of the
// old file's bytes with its mode, removed again when the new file cannot take its place. A name
// that already is the old file or holds its bytes (a save killed before its rename left it) is its
// second name.
TEST_F(FilesTest, SaveKeepingAsideKeepsTheOldFileOnlyWhenTheNewOneTakesItsPlace) {
    using Outcome = SaveOutcome;
    const std::string allTaken =
        "cannot be kept aside (the names config.cfg.refused to config.cfg.refused100 are all taken)";
    // A save killed before its rename leaves the old file kept: a second name or a whole copy.
    enum class Kept { No, Linked, Copied };
    const struct Case {
        const char* name;
        bool hasOld;
        int takenNames;  // config.cfg.refused, .refused2, ... already there
        bool readOnly;
        bool writeFails;  // comes up short, as on a full disk
        int linkError;    // what link(2) fails with; 0: it works
        bool renameFails;
        Kept alreadyKept;  // what config.cfg.refused already is
        Outcome outcome;
        std::string failure;  // checked where links work
        const char* keptAs;
    } cases[] = {
        {"no old file", false, 0, false, false, 0, false, Kept::No, Outcome::Saved, "", ""},
        {"an old file", true, 0, false, false, 0, false, Kept::No, Outcome::Saved, "", "config.cfg.refused"},
        {"the first name taken", true, 1, false, false, 0, false, Kept::No, Outcome::Saved, "", "config.cfg.refused2"},
        {"every name taken", true, 100, false, false, 0, false, Kept::No, Outcome::LeftAlone, allTaken, ""},
        {"the write fails", true, 0, false, true, 0, false, Kept::No, Outcome::Failed, std::strerror(EFBIG), ""},
        {"the write fails without an old file", false, 0, false, true, 0, false, Kept::No, Outcome::Failed,
         std::strerror(EFBIG), ""},
        {"a read-only old file", true, 0, true, false, 0, false, Kept::No, Outcome::LeftAlone, "is read-only", ""},
        {"the first name already is the old file", true, 0, false, false, 0, false, Kept::Linked, Outcome::Saved, "",
         "config.cfg.refused"},
        {"the first name already holds the old file's bytes", true, 0, false, false, 0, false, Kept::Copied,
         Outcome::Saved, "", "config.cfg.refused"},
        {"no links: the first name already holds the old file's bytes", true, 0, false, false, EPERM, false,
         Kept::Copied, Outcome::Saved, "", "config.cfg.refused"},
        {"no links: an old file", true, 0, false, false, EPERM, false, Kept::No, Outcome::Saved, "",
         "config.cfg.refused"},
        {"no links: the first name taken", true, 1, false, false, EOPNOTSUPP, false, Kept::No, Outcome::Saved, "",
         "config.cfg.refused2"},
        {"no links: every name taken", true, 100, false, false, EMLINK, false, Kept::No, Outcome::LeftAlone, "", ""},
        {"no links: no old file", false, 0, false, false, ENOSYS, false, Kept::No, Outcome::Saved, "", ""},
        {"no links: the write fails", true, 0, false, true, EPERM, false, Kept::No, Outcome::Failed, "", ""},
        {"no links: the rename fails", true, 0, false, false, EPERM, true, Kept::No, Outcome::Failed, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        if (c.hasOld) WriteDiskFile("config.cfg", "old");
        if (c.hasOld)
            fs::permissions("config.cfg", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        if (c.alreadyKept == Kept::Linked) fs::create_hard_link("config.cfg", "config.cfg.refused");
        if (c.alreadyKept == Kept::Copied) fs::copy_file("config.cfg", "config.cfg.refused");
        for (int taken = 1; taken <= c.takenNames; ++taken) {
            WriteDiskFile("config.cfg.refused" + (taken == 1 ? std::string() : std::to_string(taken)), "earlier");
        }
        if (c.readOnly) fs::permissions("config.cfg", fs::perms::owner_read);
        std::map<std::string, std::string> expected = FolderFiles();
        const bool saved = c.outcome == Outcome::Saved;
        if (saved) expected["config.cfg"] = std::string(2000, 'n');
        if (*c.keptAs) expected[c.keptAs] = "old";

        CPFileWriter writer("config.cfg");
        writer.Write(std::string(2000, 'n').data(), 2000);
        Outcome outcome = Outcome::Failed;
        const auto save = [&] {
            FileSizeLimit limit(c.writeFails ? 1000 : RLIM_INFINITY);
            return static_cast<int>(writer.SaveKeepingAside().Outcome());
        };
        if (c.linkError == 0) {
            outcome = static_cast<Outcome>(save());
            EXPECT_EQ(writer.Record().why, c.failure);
            EXPECT_EQ(fs::path(writer.Record().keptAs).filename().string(), c.keptAs);
        } else {
            const int result = testsupport::RunWhereLinksFail(c.linkError, save, c.renameFails);
            if (result == testsupport::kLinksNotRefused) GTEST_SKIP() << "this system refuses seccomp filters";
            outcome = static_cast<Outcome>(result);
        }
        EXPECT_EQ(static_cast<int>(outcome), static_cast<int>(c.outcome));
        EXPECT_EQ(FolderFiles(), expected);
        if (*c.keptAs) {
            EXPECT_EQ(fs::status(c.keptAs).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
                << "kept with its mode";
        }
        if (c.alreadyKept == Kept::Linked) {
            EXPECT_EQ(fs::hard_link_count(c.keptAs), 1u) << "the old file, no longer in place";
        }
    }
}

// Fails the calls its rule picks: the rule gets each call and how many of each kind came before
// it, and gives 0 or the error to fail it with. It watches the calls made while it lives.
class FailsBy : public filecalls::IWatcher {
public:
    using Rule = std::function<int(filecalls::Call call, std::map<filecalls::Call, int>& before)>;
    explicit FailsBy(Rule rule) : m_rule(std::move(rule)) {}

    int Before(const filecalls::CallOn& call) override {
        const int error = m_rule(call.call, m_before);
        ++m_before[call.call];
        return error;
    }

private:
    Rule m_rule;
    std::map<filecalls::Call, int> m_before;
    const testsupport::FileCallWatching m_watching{*this};
};

using filecalls::Call;

// Where a rename cannot be told to replace nothing, the copy takes its aside name only once that
// name is seen free: a taken name is never replaced.
TEST_F(FilesTest, WhereARenameCannotRefuseToReplaceTheCopyTakesOnlyAFreeName) {
    WriteDiskFile("config.cfg", "old");
    WriteDiskFile("config.cfg.refused", "earlier");
    CPFileWriter writer("config.cfg");
    writer.Write("new", 3);
    {
        // Links refused, as FAT does, and the copy's two renames that may replace nothing (to
        // config.cfg.refused, taken, then to config.cfg.refused2) with EINVAL, as a file system
        // that takes no RENAME_NOREPLACE does.
        const FailsBy fileSystem([](Call call, auto& before) {
            if (call == Call::Link) return EPERM;
            return call == Call::Rename && before[Call::Rename] < 2 ? EINVAL : 0;
        });
        writer.SaveKeepingAside();
    }
    const SPSaveRecord& save = writer.Record();
    EXPECT_EQ(save.Outcome(), SaveOutcome::Saved) << save.why;
    EXPECT_EQ(save.keptAs, "config.cfg.refused2");
    EXPECT_EQ(FolderFiles(),
              (std::map<std::string, std::string>{
                  {"config.cfg", "new"}, {"config.cfg.refused", "earlier"}, {"config.cfg.refused2", "old"}}));
}

// Refuses links, as FAT does, and the first rename, as a file system that takes no
// RENAME_NOREPLACE does (EINVAL); fails every look at the aside names with the error.
class AsideNamesUnseen : public filecalls::IWatcher {
public:
    explicit AsideNamesUnseen(int error) : m_error(error) {}
    int Before(const filecalls::CallOn& call) override {
        if (call.call == Call::Link) return EPERM;
        if (call.call == Call::Rename && m_renames++ == 0) return EINVAL;
        return call.call == Call::Status && call.file.find(".refused") != std::string::npos ? m_error : 0;
    }

private:
    int m_error;
    int m_renames = 0;
    const testsupport::FileCallWatching m_watching{*this};
};

// Where a rename cannot be told to replace nothing, an aside name that cannot be looked at is never
// taken for free: what it holds (an earlier kept file of the player's) stays, and the save fails
// with the reason, the old file in its place.
TEST_F(FilesTest, WhereARenameCannotRefuseToReplaceANameThatCannotBeLookedAtIsNotRenamedOver) {
    for (const int error : {EIO, EACCES}) {
        SCOPED_TRACE(std::strerror(error));
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteDiskFile("config.cfg", "old");
        WriteDiskFile("config.cfg.refused", "earlier");
        CPFileWriter writer("config.cfg");
        writer.Write("new", 3);
        {
            const AsideNamesUnseen fileSystem(error);
            writer.SaveKeepingAside();
        }
        EXPECT_EQ(writer.Record().Outcome(), SaveOutcome::Failed);
        EXPECT_EQ(writer.Record().why, std::strerror(error));
        EXPECT_EQ(FolderFiles(),
                  (std::map<std::string, std::string>{{"config.cfg", "old"}, {"config.cfg.refused", "earlier"}}));
    }
}

// A save's own temporary that it could not lock (ENOLCK once) is not taken for stale by the same
// save's clean-up, when the copy that keeps the old file aside is written beside it: the save
// completes.
TEST_F(FilesTest, ASavesOwnUnlockedTemporaryOutlivesItsCopysCleanUp) {
    WriteDiskFile("config.cfg", "old");
    CPFileWriter writer("config.cfg");
    writer.Write("new", 3);
    {
        const FailsBy fileSystem([](Call call, auto& before) {
            if (call == Call::Link) return EPERM;
            return call == Call::Lock && before[Call::Lock] == 0 ? ENOLCK : 0;
        });
        writer.SaveKeepingAside();
    }
    EXPECT_EQ(writer.Record().Outcome(), SaveOutcome::Saved) << writer.Record().why;
    EXPECT_EQ(FolderFiles(),
              (std::map<std::string, std::string>{{"config.cfg", "new"}, {"config.cfg.refused", "old"}}));
}

// A name that kept the old file before this save (a save killed before its rename left it, as a
// second name or a copy) is not this save's to take back: a save that fails leaves it in place.
// One the save made is taken back. Either way the record keeps no name.
TEST_F(FilesTest, ASaveThatFailsLeavesANameThatAlreadyKeptTheOldFile) {
    enum class Kept { No, Linked, Copied };
    for (const Kept kept : {Kept::No, Kept::Linked, Kept::Copied}) {
        SCOPED_TRACE(kept == Kept::Linked ? "a second name" : kept == Kept::Copied ? "a copy" : "none yet");
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteDiskFile("config.cfg", "old");
        if (kept == Kept::Linked) fs::create_hard_link("config.cfg", "config.cfg.refused");
        if (kept == Kept::Copied) fs::copy_file("config.cfg", "config.cfg.refused");
        const std::map<std::string, std::string> before = FolderFiles();
        CPFileWriter writer("config.cfg");
        writer.Write("new", 3);
        {
            const FailsBy renames([](Call call, auto&) { return call == Call::Rename ? EIO : 0; });
            writer.SaveKeepingAside();
        }
        EXPECT_EQ(writer.Record().Outcome(), SaveOutcome::Failed);
        EXPECT_EQ(writer.Record().why, std::strerror(EIO));
        EXPECT_EQ(writer.Record().keptAs, "") << "a failed save keeps nothing";
        EXPECT_EQ(FolderFiles(), before);
    }
}

// A path as the calls give it, "./config.cfg" as "config.cfg".
std::string Normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// Notes each call made while it lives, and refuses links where it is told to, as FAT does.
class CallTrace : public filecalls::IWatcher {
public:
    explicit CallTrace(bool linksRefused) : m_linksRefused(linksRefused) {}
    int Before(const filecalls::CallOn& call) override {
        if (m_linksRefused && call.call == Call::Link) return EPERM;
        calls.push_back(call);
        return 0;
    }
    std::vector<filecalls::CallOn> calls;

private:
    bool m_linksRefused;
    const testsupport::FileCallWatching m_watching{*this};
};

// What a power cut may leave depends on the order of a save's calls: each file is synced after
// its last write and before the rename that names it (the copy before it takes its aside name,
// the new file before it takes the file's place), and the folder is synced after the aside name
// is made, before the new file takes the file's place, and after that rename. Kept aside by a
// second name and, where links are refused, by a copy.
TEST_F(FilesTest, ASaveSyncsEachFileBeforeItIsNamedAndTheFolderAfterEachNewName) {
    for (const bool linksRefused : {false, true}) {
        SCOPED_TRACE(linksRefused ? "kept by a copy" : "kept by a second name");
        fs::remove_all("Data");
        WriteDiskFile("Data/config.cfg", "old");
        platform::InvalidateListings();
        CPFileWriter writer("Data\\config.cfg");
        writer.Write("new", 3);
        std::vector<filecalls::CallOn> calls;
        {
            const CallTrace trace(linksRefused);
            writer.SaveKeepingAside();
            calls = trace.calls;
        }
        ASSERT_EQ(writer.Record().Outcome(), SaveOutcome::Saved) << writer.Record().why;
        ASSERT_EQ(Normal(writer.Record().keptAs), "Data/config.cfg.refused");
        // Where the first call that passes the test lies in [from, to); to when none does.
        const auto find = [&](size_t from, size_t to, const std::function<bool(const filecalls::CallOn&)>& test) {
            while (from < to && !test(calls[from])) ++from;
            return from;
        };
        const auto naming = [&](const std::string& name) {
            return find(0, calls.size(), [&](const filecalls::CallOn& call) {
                return (call.call == Call::Link || call.call == Call::Rename) && Normal(call.newName) == name;
            });
        };
        const auto folderSync = [](const filecalls::CallOn& call) {
            return call.call == Call::Sync && Normal(call.file) == "Data";
        };
        const size_t aside = naming("Data/config.cfg.refused");
        const size_t intoPlace = naming("Data/config.cfg");
        ASSERT_LT(aside, intoPlace) << "the old file is kept before the new one takes its place";
        EXPECT_EQ(calls[aside].call, linksRefused ? Call::Rename : Call::Link);
        EXPECT_LT(find(aside, intoPlace, folderSync), intoPlace) << "the aside name is synced before the rename";
        EXPECT_LT(find(intoPlace, calls.size(), folderSync), calls.size()) << "the rename is synced";
        for (size_t rename = 0; rename < calls.size(); ++rename) {
            if (calls[rename].call != Call::Rename) continue;
            const std::string renamed = Normal(calls[rename].file);
            SCOPED_TRACE(renamed + " renamed to " + calls[rename].newName);
            const auto on = [&](Call kind) {
                return [&, kind](const filecalls::CallOn& call) { return call.call == kind && Normal(call.file) == renamed; };
            };
            size_t lastWrite = find(0, rename, on(Call::Write));
            ASSERT_LT(lastWrite, rename) << "a temporary is written";
            for (size_t next = lastWrite; next < rename; next = find(next + 1, rename, on(Call::Write))) lastWrite = next;
            EXPECT_LT(find(lastWrite, rename, on(Call::Sync)), rename) << "synced after its last write, before its rename";
        }
    }
}

// Removes the N-th temporary the save creates just before its lock takes hold, as the clean-up of
// another writer that found it not yet locked would.
class CleanUpBeforeTheLock : public filecalls::IWatcher {
public:
    CleanUpBeforeTheLock(int created, bool linksRefused) : m_created(created), m_linksRefused(linksRefused) {}
    int Before(const filecalls::CallOn& call) override {
        if (m_linksRefused && call.call == Call::Link) return EPERM;
        if (call.call == Call::Open && call.file.ends_with(".tmp") && !fs::exists(call.file) && --m_created == 0) {
            m_fresh = call.file;
        }
        if (call.call == Call::Lock && call.file == m_fresh && removed.empty()) {
            removed = call.file;
            fs::remove(call.file);
        }
        return 0;
    }
    std::string removed;

private:
    int m_created;
    bool m_linksRefused;
    std::string m_fresh;
    const testsupport::FileCallWatching m_watching{*this};
};

// A writer whose fresh temporary another writer's clean-up removed before its lock took hold
// writes a new one: the save completes, the file whole and the old one kept.
TEST_F(FilesTest, AFreshTemporaryRemovedBeforeItsLockTakesHoldIsMadeAgain) {
    const struct Case {
        const char* name;
        int created;  // the temporary removed, in the order the save creates them
        bool linksRefused;
    } cases[] = {{"the new file's temporary", 1, false}, {"the copy's temporary", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteDiskFile("config.cfg", "old");
        CPFileWriter writer("config.cfg");
        writer.Write("new", 3);
        std::string removed;
        {
            CleanUpBeforeTheLock cleanUp(c.created, c.linksRefused);
            writer.SaveKeepingAside();
            removed = cleanUp.removed;
        }
        EXPECT_NE(removed, "") << "the save locks a temporary";
        EXPECT_EQ(writer.Record().Outcome(), SaveOutcome::Saved) << writer.Record().why;
        EXPECT_EQ(FolderFiles(),
                  (std::map<std::string, std::string>{{"config.cfg", "new"}, {"config.cfg.refused", "old"}}));
    }
}

// A taken aside name that cannot be looked at or read is a name taken for another file: the old
// file is kept under the next free name (keeping it once more loses nothing), and the name that
// could not be read is said once, with the reason. A file that cannot be read itself still fails
// the save, and the folder stays as it was.
TEST_F(FilesTest, ATakenNameThatCannotBeReadIsPassedOverAndSaidOnce) {
    const struct Case {
        const char* name;
        std::string aside;    // what config.cfg.refused holds: the old bytes or others of their size
        fs::perms asideMode;  // config.cfg.refused's
        fs::perms fileMode;   // config.cfg's
        bool looksFail;       // every look after the first link fails (EIO)
        SaveOutcome outcome;
        std::string said;  // the line naming config.cfg.refused, or ""
    } cases[] = {
        {"the look at the taken name fails", "old", fs::perms::owner_read | fs::perms::owner_write,
         fs::perms::owner_read | fs::perms::owner_write, true, SaveOutcome::Saved,
         "config.cfg.refused cannot be read (" + std::string(std::strerror(EIO)) + ")"},
        {"the taken name holds other bytes of its size and cannot be read", "OLD", fs::perms::none,
         fs::perms::owner_read | fs::perms::owner_write, false, SaveOutcome::Saved,
         "config.cfg.refused cannot be read (" + std::string(std::strerror(EACCES)) + ")"},
        {"the file itself cannot be read", "OLD", fs::perms::owner_read | fs::perms::owner_write,
         fs::perms::owner_write, false, SaveOutcome::Failed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteDiskFile("config.cfg", "old");
        WriteDiskFile("config.cfg.refused", c.aside);
        fs::permissions("config.cfg.refused", c.asideMode);
        fs::permissions("config.cfg", c.fileMode);
        CPFileWriter writer("config.cfg");
        writer.Write("new", 3);
        std::string log;
        {
            const testsupport::PermissionBitsApply asAnyUser;
            const FailsBy looks([&](Call call, auto& before) {
                return c.looksFail && call == Call::Status && before[Call::Link] ? EIO : 0;
            });
            log = testsupport::LogOf([&] { writer.SaveKeepingAside(); });
        }
        fs::permissions("config.cfg.refused", fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions("config.cfg", fs::perms::owner_read | fs::perms::owner_write);
        const SPSaveRecord& save = writer.Record();
        EXPECT_EQ(save.Outcome(), c.outcome) << save.why;
        std::map<std::string, std::string> expected = {{"config.cfg", "old"}, {"config.cfg.refused", c.aside}};
        if (c.outcome == SaveOutcome::Saved) {
            EXPECT_EQ(save.keptAs, "config.cfg.refused2");
            expected["config.cfg"] = "new";
            expected["config.cfg.refused2"] = "old";
        } else {
            EXPECT_EQ(save.why, std::strerror(EACCES));
            EXPECT_EQ(save.keptAs, "");
        }
        EXPECT_EQ(FolderFiles(), expected);
        const size_t said = c.said.empty() ? log.find("config.cfg.refused ") : log.find(c.said);
        EXPECT_EQ(said == std::string::npos, c.said.empty()) << log;
        if (said != std::string::npos) {
            EXPECT_EQ(log.find("config.cfg.refused ", said + 1), std::string::npos) << "said once: " << log;
        }
    }
}

// Where links are refused, a link in the file's place is kept as the file it leads to (its bytes,
// with its mode), and a copy of those bytes that a killed save left counts as kept.
TEST_F(FilesTest, WhereLinksAreRefusedALinkInTheFilesPlaceIsKeptAsTheFileItLeadsTo) {
    const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
    for (const bool copyLeft : {false, true}) {
        SCOPED_TRACE(copyLeft ? "a killed save left its copy" : "no copy yet");
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteDiskFile("mine.cfg", "old");
        fs::permissions("mine.cfg", privateMode);
        fs::create_symlink("mine.cfg", "config.cfg");
        if (copyLeft) WriteDiskFile("config.cfg.refused", "old");
        if (copyLeft) fs::permissions("config.cfg.refused", privateMode);
        CPFileWriter writer("config.cfg");
        writer.Write("new", 3);
        {
            const FailsBy links([](Call call, auto&) { return call == Call::Link ? EPERM : 0; });
            writer.SaveKeepingAside();
        }
        EXPECT_EQ(writer.Record().Outcome(), SaveOutcome::Saved) << writer.Record().why;
        EXPECT_EQ(writer.Record().keptAs, "config.cfg.refused");
        EXPECT_EQ(FolderFiles(), (std::map<std::string, std::string>{
                                     {"config.cfg", "new"}, {"config.cfg.refused", "old"}, {"mine.cfg", "old"}}));
        EXPECT_EQ(fs::status("config.cfg.refused").permissions(), privateMode);
        EXPECT_EQ(fs::symlink_status("config.cfg").permissions(), privateMode);
    }
}

// A link in the file's place that leads to no file (none there, or a loop) keeps no taken name's
// bytes: the save goes on to a free name, as for any other file.
TEST_F(FilesTest, ALinkInTheFilesPlaceThatLeadsNowhereIsKeptAndSaved) {
    for (const char* leadsTo : {"gone.cfg", "config.cfg"}) {
        SCOPED_TRACE(leadsTo);
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteDiskFile("config.cfg.refused", "earlier");
        fs::create_symlink(leadsTo, "config.cfg");
        CPFileWriter writer("config.cfg");
        writer.Write("new", 3);
        const SPSaveRecord& save = writer.SaveKeepingAside();
        EXPECT_EQ(save.Outcome(), SaveOutcome::Saved) << save.why;
        EXPECT_EQ(save.keptAs, "config.cfg.refused2");
        EXPECT_TRUE(fs::is_symlink("config.cfg.refused2")) << "the link is kept as it stood";
        EXPECT_EQ(ReadDiskFile("config.cfg.refused"), "earlier");
        EXPECT_EQ(ReadDiskFile("config.cfg"), "new");
    }
}

// The names of the temporary files in a folder.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".tmp")) names.push_back(name);
    }
    return names;
}

// A temporary's name without its "<pid>.<serial>.tmp".
std::string StemOf(const std::string& temporary) {
    const size_t serialDot = temporary.rfind('.', temporary.size() - 5);
    return temporary.substr(0, temporary.rfind('.', serialDot - 1) + 1);
}

// Starts a process that saves the file again and again (32 MB) and stops it (SIGSTOP) as soon as
// its next temporary file appears, once bytes are in it; the stopped process, or 0 when the stop
// came after the rename every time.
pid_t StopWhileSaving(const std::string& gamePath, const fs::path& folder) {
    const std::string big(32 << 20, 'n');
    for (int round = 0; round < 50; ++round) {
        const int watch = inotify_init1(IN_CLOEXEC);
        if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) return 0;
        const pid_t child = fork();
        if (child == 0) {
            for (;;) {
                CPFileWriter writer(gamePath);
                writer.Write(big.data(), static_cast<int32_t>(big.size()));
                writer.Save();
            }
        }
        alignas(inotify_event) char events[4096];
        const bool created = read(watch, events, sizeof(events)) > 0;
        kill(child, SIGSTOP);
        waitpid(child, nullptr, WUNTRACED);
        close(watch);
        const std::vector<std::string> left = Temporaries(folder);
        if (created && left.size() == 1 && fs::file_size(folder / left[0]) > 0) return child;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return 0;
}

// The same, killed (SIGKILL) where it stopped: its temporary file is left behind.
bool KillWhileSaving(const std::string& gamePath, const fs::path& folder) {
    const pid_t child = StopWhileSaving(gamePath, folder);
    if (child == 0) return false;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return true;
}

// A write killed before its rename leaves its temporary file; the next write of the same file
// clears it away, and the old file is whole.
TEST_F(FilesTest, TheNextSaveRemovesWhatAKilledSaveLeftBehind) {
    WriteDiskFile("Data/Saves/save1.sav", "the old save");
    ASSERT_TRUE(KillWhileSaving("Data\\Saves\\save1.sav", "Data/Saves"));
    ASSERT_EQ(Temporaries("Data/Saves").size(), 1u);
    const std::string saved = ReadDiskFile("Data/Saves/save1.sav");
    EXPECT_TRUE(saved == "the old save" || saved == std::string(32 << 20, 'n')) << "the file is old or new, whole";
    WriteDiskFile("Data/Saves/save2.sav.12345.1.tmp", "another file's");

    CPFileWriter writer("Data\\Saves\\save1.sav");
    writer.Write("new", 3);
    ASSERT_EQ(writer.Save(), S_OK);
    EXPECT_EQ(ReadDiskFile("Data/Saves/save1.sav"), "new");
    EXPECT_EQ(Temporaries("Data/Saves"), std::vector<std::string>{"save2.sav.12345.1.tmp"});
}

// Two writers of one file share its folder, the other one in another pid namespace: the process
// its temporary's name gives is none here. Its temporary is kept while it writes, and removed once
// the writer is gone.
TEST_F(FilesTest, AnotherWritersLiveTemporaryIsKeptWhateverItsNameSays) {
    WriteDiskFile("Data/Saves/save1.sav", "the old save");
    const pid_t other = StopWhileSaving("Data\\Saves\\save1.sav", "Data/Saves");
    ASSERT_NE(other, 0);
    const std::string live = Temporaries("Data/Saves").at(0);
    const std::string foreign = StemOf(live) + "4194305.1.tmp";  // beyond the largest pid
    fs::rename("Data/Saves/" + live, "Data/Saves/" + foreign);

    CPFileWriter writer("Data\\Saves\\save1.sav");
    writer.Write("new", 3);
    EXPECT_EQ(writer.Save(), S_OK);
    EXPECT_EQ(Temporaries("Data/Saves"), std::vector<std::string>{foreign}) << "the other writer's is kept";
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    EXPECT_EQ(writer.Save(), S_OK);
    EXPECT_TRUE(Temporaries("Data/Saves").empty()) << "once nobody writes it, it is stale";
    EXPECT_EQ(ReadDiskFile("Data/Saves/save1.sav"), "new");
}

// Two files saved together are both replaced or both stay as they were, whichever of them cannot
// be put in place (a folder lies there), and no temporary is left.
TEST_F(FilesTest, SaveBothReplacesBothFilesOrNeither) {
    struct Case {
        const char* folder;  // the file a folder stands in for, or ""
        bool saved;
    };
    for (const Case& c : {Case{"", true}, Case{"font.fnt", false}, Case{"font.tga", false}}) {
        fs::remove_all("Data");
        WriteDiskFile("Data/font.tga", "old page");
        WriteDiskFile("Data/font.fnt", "old metrics");
        if (*c.folder) {
            fs::remove(fs::path("Data") / c.folder);
            fs::create_directory(fs::path("Data") / c.folder);
        }
        platform::InvalidateListings();
        CPFileWriter page("Data\\font.tga"), metrics("Data\\font.fnt");
        page.Write("new page", 8);
        metrics.Write("new metrics", 11);
        EXPECT_EQ(CPFileWriter::SaveBoth(page, metrics), c.saved ? S_OK : E_FAIL) << c.folder;
        for (const auto& [name, kind] : {std::pair{"font.tga", "page"}, std::pair{"font.fnt", "metrics"}}) {
            if (name == std::string(c.folder)) continue;
            const std::string expected = (c.saved ? "new " : "old ") + std::string(kind);
            EXPECT_EQ(ReadDiskFile(std::string("Data/") + name), expected) << c.folder << ": " << name;
        }
        EXPECT_TRUE(Temporaries("Data").empty()) << c.folder;
    }
}

// When the second file cannot take its place, the first is put back as it was, even where the
// look at it or the exchange back fails. Where nothing can put it back, its old version waits
// under the name the log gives.
TEST_F(FilesTest, SaveBothPutsTheFirstFileBackWhenTheSecondCannotTakeItsPlace) {
    const struct Case {
        const char* name;
        FailsBy::Rule rule;
        bool putBack;
    } cases[] = {
        {"the look at the first file fails",
         [](Call call, auto& before) {
             if (call == Call::Status && before[Call::Sync] >= 2) return EIO;
             return call == Call::Rename && before[Call::Rename] == 1 ? EIO : 0;
         },
         true},
        {"the exchange back fails",
         [](Call call, auto& before) {
             return call == Call::Rename && (before[Call::Rename] == 1 || before[Call::Rename] == 2) ? EIO : 0;
         },
         true},
        {"every rename back fails",
         [](Call call, auto& before) { return call == Call::Rename && before[Call::Rename] >= 1 ? EIO : 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("Data");
        WriteDiskFile("Data/font.tga", "old page");
        WriteDiskFile("Data/font.fnt", "old metrics");
        platform::InvalidateListings();
        CPFileWriter page("Data\\font.tga"), metrics("Data\\font.fnt");
        page.Write("new page", 8);
        metrics.Write("new metrics", 11);
        int32_t result = S_OK;
        std::string log;
        {
            const FailsBy fileSystem(c.rule);
            log = testsupport::LogOf([&] { result = CPFileWriter::SaveBoth(page, metrics); });
        }
        EXPECT_EQ(result, E_FAIL);
        EXPECT_EQ(ReadDiskFile("Data/font.fnt"), "old metrics");
        const std::vector<std::string> left = Temporaries("Data");
        if (c.putBack) {
            EXPECT_EQ(ReadDiskFile("Data/font.tga"), "old page");
            EXPECT_TRUE(left.empty());
            continue;
        }
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(ReadDiskFile("Data/" + left[0]), "old page");
        EXPECT_NE(log.find("font.tga cannot be put back (Input/output error): its old version waits as Data/" +
                           left[0] + " until the next write of it"),
                  std::string::npos)
            << log;
    }
}

// Whether another open of the file can lock it now: false while a writer holds it.
bool Unheld(const std::string& path) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    close(descriptor);
    return locked;
}

// While the first file's old version waits under its temporary's name, SaveBoth holds it against
// the clean-up of other writers, whether it may read it or not. When it cannot be held (it cannot
// be opened, another holds it), nothing is moved and SaveBoth fails with the reason.
TEST_F(FilesTest, SaveBothHoldsTheFirstFilesOldVersionWhileItWaitsOrMovesNothing) {
    const struct Case {
        const char* name;
        fs::perms mode;    // the old page's
        bool heldByOther;  // another open of the old page holds it
        int openError;     // what the open of the old page (the third open) fails with; 0: none
        int error;         // why SaveBoth fails; 0: it saves
    } cases[] = {
        {"an old page it may read", fs::perms(0644), false, 0, 0},
        {"an old page it may not read", fs::perms(0200), false, 0, 0},
        {"an old page another holds", fs::perms(0644), true, 0, EWOULDBLOCK},
        {"an old page that cannot be opened", fs::perms(0644), false, EIO, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("Data");
        WriteDiskFile("Data/font.tga", "old page");
        WriteDiskFile("Data/font.fnt", "old metrics");
        fs::permissions("Data/font.tga", c.mode);
        platform::InvalidateListings();
        const int other = open("Data/font.tga", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        if (c.heldByOther) {
            ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
        }
        CPFileWriter page("Data\\font.tga"), metrics("Data\\font.fnt");
        page.Write("new page", 8);
        metrics.Write("new metrics", 11);
        int32_t result = E_FAIL;
        int error = 0;
        int waitingUnheld = 0;  // the old page's, seen as the second file is renamed into place
        {
            const testsupport::PermissionBitsApply asAnyUser;
            const FailsBy fileSystem([&](Call call, auto& before) {
                if (call == Call::Rename && before[Call::Rename] == 1) {
                    for (const std::string& name : Temporaries("Data")) {
                        if (name.starts_with("font.tga.") && Unheld("Data/" + name)) ++waitingUnheld;
                    }
                }
                return call == Call::Open && before[Call::Open] == 2 ? c.openError : 0;
            });
            result = CPFileWriter::SaveBoth(page, metrics);
            error = errno;
        }
        close(other);
        fs::permissions("Data/font.tga", fs::perms(0644));
        EXPECT_EQ(waitingUnheld, 0);
        EXPECT_EQ(result, c.error == 0 ? S_OK : E_FAIL);
        if (c.error != 0) {
            EXPECT_EQ(error, c.error) << std::strerror(error);
        }
        EXPECT_EQ(ReadDiskFile("Data/font.tga"), c.error == 0 ? "new page" : "old page");
        EXPECT_EQ(ReadDiskFile("Data/font.fnt"), c.error == 0 ? "new metrics" : "old metrics");
        EXPECT_TRUE(Temporaries("Data").empty());
    }
}

// SaveBoth failed at each of its calls in turn (EIO, once and for good) or cut there as a kill
// would: each file is its old or its new version, whole. One that says it failed leaves both old
// files in place, but for a first file that could not be put back, whose old version waits under
// the name the log gives (a kill between the two renames leaves the first new and the second
// old). The next save puts both new files in place and leaves no temporary.
TEST_F(FilesTest, SaveBothFailedOrCutAtAnyCallLosesNoFile) {
    namespace faults = testsupport::savefaults;
    const auto save = [] {
        CPFileWriter page("Data\\font.tga"), metrics("Data\\font.fnt");
        page.Write("new page", 8);
        metrics.Write("new metrics", 11);
        return CPFileWriter::SaveBoth(page, metrics);
    };
    // Whether the save reached the step: it was failed or cut there.
    const auto faultAt = [&](int step, faults::Fault fault) {
        if (fault == faults::Fault::Cut) {
            return faults::CutInChild(step, false, [&] { return std::function<void()>([&] { save(); }); });
        }
        faults::FaultAt failing(step, fault, EIO, false);
        int32_t result = S_OK;
        std::string log;
        {
            const testsupport::FileCallWatching watching(failing);
            log = testsupport::LogOf([&] { result = save(); });
        }
        const std::string page = ReadDiskFile("Data/font.tga");
        const std::string waiting = "its old version waits as ";
        const size_t waits = log.find(waiting);
        if (result == S_OK) {
            EXPECT_EQ(page, "new page");
            EXPECT_EQ(ReadDiskFile("Data/font.fnt"), "new metrics");
        } else if (waits == std::string::npos) {
            EXPECT_EQ(page, "old page") << log;
        } else {
            const size_t name = waits + waiting.size();
            EXPECT_EQ(ReadDiskFile(log.substr(name, log.find(" until", name) - name)), "old page") << log;
        }
        if (result != S_OK) {
            EXPECT_EQ(ReadDiskFile("Data/font.fnt"), "old metrics");
        }
        return failing.Reached();
    };
    int saves = 0;
    for (const auto& [fault, faultName] : {std::pair{faults::Fault::FailOnce, "failed once"},
                                           std::pair{faults::Fault::FailForGood, "failed for good"},
                                           std::pair{faults::Fault::Cut, "cut"}}) {
        for (int step = 1; step <= faults::kMostSteps; ++step) {
            SCOPED_TRACE(std::string(faultName) + " at step " + std::to_string(step));
            fs::remove_all("Data");
            WriteDiskFile("Data/font.tga", "old page");
            WriteDiskFile("Data/font.fnt", "old metrics");
            platform::InvalidateListings();
            if (!faultAt(step, fault)) break;
            ++saves;
            platform::InvalidateListings();
            const std::string page = ReadDiskFile("Data/font.tga");
            const std::string metrics = ReadDiskFile("Data/font.fnt");
            EXPECT_TRUE(page == "old page" || page == "new page") << page;
            EXPECT_TRUE(metrics == "old metrics" || metrics == "new metrics") << metrics;
            EXPECT_EQ(save(), S_OK);
            EXPECT_EQ(ReadDiskFile("Data/font.tga"), "new page");
            EXPECT_EQ(ReadDiskFile("Data/font.fnt"), "new metrics");
            EXPECT_TRUE(Temporaries("Data").empty());
            if (HasFailure()) return;
        }
    }
    std::printf("SaveBoth: %d saves failed or cut\n", saves);
}

TEST_F(FilesTest, SaveKeepsTheModeOfTheFileItReplaces) {
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                                 fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}) {
        WriteDiskFile("private.sav", "old");
        fs::permissions("private.sav", mode);
        CPFileWriter writer("private.sav");
        writer.Write("new", 3);
        ASSERT_EQ(writer.Save(), S_OK);
        EXPECT_EQ(ReadDiskFile("private.sav"), "new");
        EXPECT_EQ(fs::status("private.sav").permissions(), mode);
    }
}

// A group that the user of testsupport::AsOtherUser is given as an extra group, where a test says so.
constexpr gid_t kUsersGroup = 100;

// Owner and group of a file, "<uid>:<gid>".
std::string OwnerOf(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return std::string("none: ") + std::strerror(errno);
    return std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid);
}

// Run as root, a save keeps the owner and group of the file it replaces, and so does the copy that
// keeps it aside where links are refused: another user's file stays theirs, and root's own file of
// another group (a shared config.cfg of group games) keeps that group.
TEST_F(FilesTest, ASaveKeepsTheOwnerAndGroupOfTheFileItReplaces) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
    const struct Owner {
        const char* name;
        uid_t owner;
        gid_t group;
    } owners[] = {{"another user's", testsupport::kOtherUser, testsupport::kOtherGroup},
                  {"root's, of another group", 0, testsupport::kOtherGroup}};
    const struct Case {
        const char* name;
        bool keepAside;
        bool linksRefused;
    } cases[] = {{"replaced", false, false}, {"kept aside", true, false}, {"kept aside by a copy", true, true}};
    for (const Owner& o : owners) {
        const std::string owned = std::to_string(o.owner) + ":" + std::to_string(o.group);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(o.name) + ", " + c.name);
            for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
            WriteDiskFile("config.cfg", "old");
            ASSERT_EQ(chown("config.cfg", o.owner, o.group), 0);
            fs::permissions("config.cfg", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            CPFileWriter writer("config.cfg");
            writer.Write("new", 3);
            {
                const FailsBy links([&](Call call, auto&) { return c.linksRefused && call == Call::Link ? EPERM : 0; });
                if (c.keepAside) writer.SaveKeepingAside();
                if (!c.keepAside) writer.Save();
            }
            ASSERT_EQ(writer.Record().Outcome(), SaveOutcome::Saved) << writer.Record().why;
            EXPECT_EQ(ReadDiskFile("config.cfg"), "new");
            EXPECT_EQ(OwnerOf("config.cfg"), owned);
            EXPECT_EQ(fs::status("config.cfg").permissions(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            if (c.keepAside) {
                EXPECT_EQ(writer.Record().keptAs, "config.cfg.refused");
                EXPECT_EQ(OwnerOf("config.cfg.refused"), owned);
            }
        }
    }
}

// A save of a file that already has the owner and group its temporary is made with (a player
// saving their own file) asks for no owner: where any change of owner would fail, it saves as
// ever.
// Where the owner is to be given, a file system that keeps none (ENOSYS, EOPNOTSUPP), like a user
// who may not give a file away (EPERM, EINVAL), saves it with the owner it can; any other failure
// fails the save, and the old file stays.
TEST_F(FilesTest, ASaveGivesAnOwnerOnlyWhereItDiffersAndGoesOnWhereNoneCanBeGiven) {
    for (const bool linksRefused : {false, true}) {
        SCOPED_TRACE(linksRefused ? "kept by a copy" : "kept by a second name");
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteDiskFile("config.cfg", "old");
        CPFileWriter writer("config.cfg");
        writer.Write("new", 3);
        {
            const FailsBy noOwners([linksRefused](Call call, auto&) {
                if (linksRefused && call == Call::Link) return EPERM;
                return call == Call::ChangeOwner ? EIO : 0;
            });
            writer.SaveKeepingAside();
        }
        EXPECT_EQ(writer.Record().Outcome(), SaveOutcome::Saved) << writer.Record().why;
        EXPECT_EQ(FolderFiles(),
                  (std::map<std::string, std::string>{{"config.cfg", "new"}, {"config.cfg.refused", "old"}}));
    }
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
    const struct Case {
        int error;
        bool saved;
    } cases[] = {{EPERM, true}, {EINVAL, true}, {ENOSYS, true}, {EOPNOTSUPP, true}, {EIO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteDiskFile("config.cfg", "old");
        ASSERT_EQ(chown("config.cfg", testsupport::kOtherUser, testsupport::kOtherGroup), 0);
        CPFileWriter writer("config.cfg");
        writer.Write("new", 3);
        {
            const FailsBy owners([&](Call call, auto&) { return call == Call::ChangeOwner ? c.error : 0; });
            writer.Save();
        }
        EXPECT_EQ(writer.Record().Outcome(), c.saved ? SaveOutcome::Saved : SaveOutcome::Failed) << writer.Record().why;
        EXPECT_EQ(ReadDiskFile("config.cfg"), c.saved ? "new" : "old");
        EXPECT_EQ(Temporaries("."), std::vector<std::string>());
    }
}

// Run as root in a player's folder, what a save makes new (a file, its folders) takes the owner
// and group of the folder it is made in; in root's own folder it stays root's. A user saving a new
// file in another's folder that it may write (a shared folder, root's of a group of the user's)
// saves it as its own, of its own group: no other member of the folder's group may write it.
TEST_F(FilesTest, WhatASaveMakesNewTakesTheOwnerOfItsFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a folder of another user";
    const std::string player = std::to_string(testsupport::kOtherUser) + ":" + std::to_string(testsupport::kOtherGroup);
    ASSERT_EQ(chown(".", testsupport::kOtherUser, testsupport::kOtherGroup), 0);
    for (const char* path : {"config.cfg", "Data\\Saves\\save1.sav"}) {
        CPFileWriter writer(path);
        writer.Write("new", 3);
        EXPECT_EQ(writer.Save(), S_OK) << writer.Record().why;
    }
    for (const char* made : {"config.cfg", "Data", "Data/Saves", "Data/Saves/save1.sav"}) {
        EXPECT_EQ(OwnerOf(made), player) << made;
    }
    fs::create_directory("Roots");
    CPFileWriter rootsOwn("Roots\\Saves\\save1.sav");
    rootsOwn.Write("new", 3);
    EXPECT_EQ(rootsOwn.Save(), S_OK) << rootsOwn.Record().why;
    for (const char* made : {"Roots/Saves", "Roots/Saves/save1.sav"}) EXPECT_EQ(OwnerOf(made), "0:0") << made;

    ASSERT_EQ(chown(".", 0, kUsersGroup), 0);
    fs::permissions(".", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec |
                             fs::perms::sticky_bit);
    const std::string why = testsupport::AsOtherUser(
        [] {
            CPFileWriter writer("Users\\new.sav");
            writer.Write("new", 3);
            return writer.Save() == S_OK ? std::string() : writer.Record().why;
        },
        {kUsersGroup});
    EXPECT_EQ(why, "");
    for (const char* made : {"Users", "Users/new.sav"}) EXPECT_EQ(OwnerOf(made), player) << made;
}

// Run as root in a player's folder, a save whose new folder cannot be given the player's owner
// (its change failing once, EIO) fails, names that folder, and leaves no folder it made: the next
// save makes every folder on its way and the file the player's.
TEST_F(FilesTest, AFolderThatCannotBeGivenItsOwnerFailsTheSaveAndTheNextSaveMakesAllThePlayers) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a folder of another user";
    const std::string player = std::to_string(testsupport::kOtherUser) + ":" + std::to_string(testsupport::kOtherGroup);
    ASSERT_EQ(chown(".", testsupport::kOtherUser, testsupport::kOtherGroup), 0);
    for (const char* refused : {"Data", "Data/Saves"}) {
        SCOPED_TRACE(refused);
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        CPFileWriter writer("Data\\Saves\\save1.sav");
        writer.Write("new", 3);
        {
            const testsupport::FailingFileCall once(Call::ChangeOwner, EIO, {refused, 0, true});
            EXPECT_EQ(writer.Save(), E_FAIL);
            EXPECT_TRUE(once.Failed());
        }
        EXPECT_EQ(writer.Record().why, "the folder " + std::string(refused) +
                                           " cannot be given the owner of the folder it is in (Input/output error)");
        EXPECT_FALSE(fs::exists("Data")) << "no folder of the failed save's making";
        EXPECT_EQ(writer.Save(), S_OK) << writer.Record().why;
        for (const char* made : {"Data", "Data/Saves", "Data/Saves/save1.sav"}) {
            EXPECT_EQ(OwnerOf(made), player) << made;
        }
    }
}

// Run as a user, a save writes only a file whose mode lets that user write it, and says whose a
// file is that only its owner may write. The new file is the user's, of the old file's group when
// the user is in it; giving it away is not the user's to do, and no failure.
TEST_F(FilesTest, AUserSavesAnotherUsersFileOnlyWhereItsModeSaysAndNamesItsOwnerElse) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
    const std::string user = std::to_string(testsupport::kOtherUser);
    const std::string group = std::to_string(testsupport::kOtherGroup);
    const struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        fs::perms mode;
        std::string why;    // "" when saved
        std::string owned;  // the file's owner and group after the save
    } cases[] = {
        {"root's, only root may write it", 0, 0, fs::perms(0644), "belongs to root", "0:0"},
        {"root's, its group may write it, the user's group", 0, kUsersGroup, fs::perms(0664), "",
         user + ":" + std::to_string(kUsersGroup)},
        {"the user's, of a group the user is not in", testsupport::kOtherUser, 0, fs::perms(0644), "",
         user + ":" + group},
        {"the user's, of another group of the user's", testsupport::kOtherUser, kUsersGroup, fs::perms(0664), "",
         user + ":" + std::to_string(kUsersGroup)},
        {"the user's, no one may write it", testsupport::kOtherUser, testsupport::kOtherGroup, fs::perms(0444),
         "is read-only", user + ":" + group},
        {"root's, no one may write it", 0, 0, fs::perms(0444), "is read-only", "0:0"},
    };
    fs::permissions(".", fs::perms::all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteDiskFile("config.cfg", "old");
        ASSERT_EQ(chown("config.cfg", c.owner, c.group), 0);
        fs::permissions("config.cfg", c.mode);
        const std::string why = testsupport::AsOtherUser(
            [] {
                CPFileWriter writer("config.cfg");
                writer.Write("new", 3);
                return writer.Save() == S_OK ? std::string() : writer.Record().why;
            },
            {kUsersGroup});
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(ReadDiskFile("config.cfg"), c.why.empty() ? "new" : "old");
        EXPECT_EQ(OwnerOf("config.cfg"), c.owned);
        EXPECT_EQ(fs::status("config.cfg").permissions(), c.mode);
    }
}

// A file of the running user's own that the system refuses to let it write is read-only, never
// another's: "belongs to" names only another user.
TEST_F(FilesTest, AFileOfTheUsersOwnThatCannotBeWrittenIsReadOnly) {
    WriteDiskFile("config.cfg", "old");
    CPFileWriter writer("config.cfg");
    writer.Write("new", 3);
    {
        const FailsBy refused([](Call call, auto&) { return call == Call::Access ? EACCES : 0; });
        writer.Save();
    }
    EXPECT_EQ(writer.Record().why, "is read-only");
    EXPECT_EQ(ReadDiskFile("config.cfg"), "old");
}

// A saved file never carries the set-user or set-group bit, whatever file it replaces or a link
// in its place leads to.
TEST_F(FilesTest, ASavedFileCarriesNoSetIdBits) {
    for (const bool throughALink : {false, true}) {
        SCOPED_TRACE(throughALink ? "a link in its place" : "a file in its place");
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        WriteDiskFile(throughALink ? "elsewhere" : "config.cfg", "old");
        fs::permissions(throughALink ? "elsewhere" : "config.cfg",
                        fs::perms::owner_all | fs::perms::set_uid | fs::perms::set_gid);
        if (throughALink) fs::create_symlink("elsewhere", "config.cfg");
        CPFileWriter writer("config.cfg");
        writer.Write("new", 3);
        ASSERT_EQ(writer.Save(), S_OK);
        EXPECT_EQ(fs::symlink_status("config.cfg").permissions(), fs::perms::owner_all);
    }
}

// The longest name a folder takes can be written, whatever the temporary's name adds.
TEST_F(FilesTest, TheLongestNameCanBeSaved) {
    const std::string name(255, 'n');
    CPFileWriter writer(name);
    writer.Write("long", 4);
    ASSERT_EQ(writer.Save(), S_OK);
    EXPECT_EQ(ReadDiskFile(name), "long");
    EXPECT_TRUE(Temporaries(".").empty());
}

TEST_F(FilesTest, FinderListsByPatternWithoutRegardToCase) {
    WriteDiskFile("Data/game1.dat", "");
    WriteDiskFile("Data/Game2.DAT", "");
    WriteDiskFile("Data/readme", "");
    fs::create_directories("Data/Levels");

    CPFileFinder all("data\\*.*");
    ASSERT_EQ(all.FindFirst(), S_OK);
    std::vector<std::pair<std::string, bool>> found{{all.GetName(), all.IsDirectory()}};
    while (all.FindNext()) found.emplace_back(all.GetName(), all.IsDirectory());
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Game2.DAT", false}, {"Levels", true}, {"game1.dat", false}, {"readme", false}};
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(all.FindNext());

    EXPECT_EQ(CPFileFinder("Data\\*.txt").FindFirst(), E_FAIL);
    EXPECT_EQ(CPFileFinder("Missing\\*.*").FindFirst(), E_FAIL);
}

TEST(Wildcards, MatchTable) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"game1.dat", "*.*", true},
        {"readme", "*.*", true},
        {"readme", "*", true},
        {"game1.dat", "*.DAT", true},
        {"game1.dat", "game?.dat", true},
        {"game12.dat", "game?.dat", false},
        {"a.txt", "*.dat", false},
        {"readme", "read*.*", true},
        {"x", "", false},
        {"abc", "a*c", true},
        {"ac", "a*c", true},
        {"ab", "a*c", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
