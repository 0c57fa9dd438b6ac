#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileCalls.h"
#include "platform/PathResolver.h"
#include "support/FailingFileCall.h"
#include "support/PermissionBits.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;

// A folder tree in a temporary folder; paths are given relative to it.
class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vxpathXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        for (const char* file :
             {"Data/Levels/Map.lvl", "Data/saves/slot.sav", "dup/ABC.txt", "dup/abc.TXT", "dup/Abc.txt", "low/ABC.txt",
              "low/abc.txt", "mixed/Name/inner.txt", "mixed/name.txt"}) {
            MakeFile(file);
        }
        fs::create_directories(m_root / "Data/folder.txt");
        platform::InvalidateListings();
    }

    void TearDown() override {
        fs::remove_all(m_root);
        platform::InvalidateListings();
    }

    void MakeFile(const std::string& relative) {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream(m_root / relative) << relative;
    }

    // The game path with the temporary folder in front.
    std::string GamePath(const std::string& relative) const { return m_root.string() + "\\" + relative; }
    std::string DiskPath(const std::string& relative) const { return (m_root / relative).string(); }

    fs::path m_root;
};

struct ReadCase {
    const char* request;
    const char* expected;  // relative disk path, or null when nothing is found
};

TEST_F(PathResolverTest, ReadingCaseTable) {
    const ReadCase cases[] = {
        {"Data\\Levels\\Map.lvl", "Data/Levels/Map.lvl"},
        {"data\\levels\\map.lvl", "Data/Levels/Map.lvl"},
        {"DATA/LEVELS/MAP.LVL", "Data/Levels/Map.lvl"},
        {"data//levels\\\\map.lvl", "Data/Levels/Map.lvl"},
        {"Data\\SAVES\\Slot.Sav", "Data/saves/slot.sav"},
        {"low\\ABC.txt", "low/abc.txt"},  // the lower-case spelling first, whatever the request's case
        {"LOW\\ABC.TXT", "low/abc.txt"},
        {"dup\\abc.TXT", "dup/ABC.txt"},  // else the byte-wise smallest match, even before the exact name
        {"dup\\Abc.txt", "dup/ABC.txt"},
        {"dup\\abc.txt", "dup/ABC.txt"},
        {"DUP\\ABC.TXT", "dup/ABC.txt"},
        {"mixed\\NAME", nullptr},  // only a folder and a file of other kinds match
        {"mixed\\name\\inner.txt", "mixed/Name/inner.txt"},
        {"MIXED\\NAME.TXT", "mixed/name.txt"},
        {"Data\\folder.txt", nullptr},  // a folder is not a file
        {"Data\\Levels", nullptr},
        {"Data\\Levels\\missing.lvl", nullptr},
        {"Nowhere\\Map.lvl", nullptr},
        {"Data\\Levels\\..\\saves\\.\\slot.sav", "Data/saves/slot.sav"},
    };
    for (const ReadCase& c : cases) {
        std::string resolved = "untouched";
        const bool found = platform::ResolveFile(GamePath(c.request), resolved);
        if (c.expected) {
            EXPECT_TRUE(found) << c.request;
            EXPECT_EQ(fs::path(resolved), fs::path(DiskPath(c.expected))) << c.request;
        } else {
            EXPECT_FALSE(found) << c.request << " gave " << resolved;
        }
    }
}

// Every file a path names, whatever its spellings, in lookup order: the first is the one every
// lookup finds.
TEST_F(PathResolverTest, EverySpellingOfAFileInLookupOrder) {
    MakeFile("DATA/Levels/MAP.lvl");
    const struct {
        const char* request;
        std::vector<std::string> expected;  // relative disk paths
    } cases[] = {
        {"dup\\abc.txt", {"dup/ABC.txt", "dup/Abc.txt", "dup/abc.TXT"}},
        {"LOW\\ABC.TXT", {"low/abc.txt", "low/ABC.txt"}},
        {"data\\levels\\map.lvl", {"DATA/Levels/MAP.lvl", "Data/Levels/Map.lvl"}},
        {"Data\\Levels\\missing.lvl", {}},
        {"mixed\\NAME", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> expected;
        for (const std::string& relative : c.expected) expected.push_back(DiskPath(relative));
        EXPECT_EQ(platform::ResolveEverySpelling(GamePath(c.request)), expected) << c.request;
        std::string first;
        if (!expected.empty() && platform::ResolveFile(GamePath(c.request), first)) {
            EXPECT_EQ(first, expected.front()) << c.request;
        }
    }
}

TEST_F(PathResolverTest, FoldersResolveWithoutRegardToCase) {
    std::string resolved;
    ASSERT_TRUE(platform::ResolveDirectory(GamePath("DATA\\levels"), resolved));
    EXPECT_EQ(fs::path(resolved), fs::path(DiskPath("Data/Levels")));
    EXPECT_FALSE(platform::ResolveDirectory(GamePath("Data\\Levels\\Map.lvl"), resolved));
    EXPECT_FALSE(platform::ResolveDirectory(GamePath("Data\\Nothing"), resolved));
}

TEST_F(PathResolverTest, RelativePathsStartAtTheWorkingFolder) {
    const fs::path previous = fs::current_path();
    fs::current_path(m_root);
    std::string resolved;
    const bool found = platform::ResolveFile("data\\levels\\map.lvl", resolved);
    fs::current_path(previous);
    ASSERT_TRUE(found);
    EXPECT_EQ(resolved, "Data/Levels/Map.lvl");
}

// A game path never leaves the game's folder (the working folder), however many ".." it holds.
TEST_F(PathResolverTest, DotDotNeverClimbsOutOfTheGamesFolder) {
    const fs::path previous = fs::current_path();
    fs::current_path(m_root / "Data");
    std::string resolved;
    const bool inside = platform::ResolveFile("Levels\\..\\saves\\slot.sav", resolved);
    const std::string insidePath = resolved;
    bool anyOutside = false;
    for (const char* path : {"..\\dup\\abc.txt", "Levels\\..\\..\\dup\\ABC.txt", "../Data/Levels/Map.lvl",
                             "..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd"}) {
        anyOutside |= platform::ResolveFile(path, resolved);
        anyOutside |= platform::ResolveDirectory(path, resolved);
        anyOutside |= platform::ResolveForWriting(path, resolved);
        anyOutside |= !platform::ListGameFolder(path).empty();
    }
    const bool folderItself = platform::ResolveDirectory("Levels\\..", resolved);
    fs::current_path(previous);
    EXPECT_TRUE(inside);
    EXPECT_EQ(insidePath, "saves/slot.sav");
    EXPECT_FALSE(anyOutside);
    EXPECT_TRUE(folderItself);
    EXPECT_EQ(resolved, ".");
}

// With both "data" and "Data" present, a path is found in whichever of them holds it, and
// listings show both.
TEST_F(PathResolverTest, CaseVariantFoldersAreAllSearched) {
    MakeFile("data/sounds/bang.wav");
    MakeFile("data/game5.dat");
    MakeFile("DATA/Levels/Other.lvl");
    std::string resolved;
    ASSERT_TRUE(platform::ResolveFile(GamePath("Data\\Sounds\\bang.wav"), resolved));
    EXPECT_EQ(fs::path(resolved), fs::path(DiskPath("data/sounds/bang.wav")));
    ASSERT_TRUE(platform::ResolveFile(GamePath("data\\levels\\other.lvl"), resolved));
    EXPECT_EQ(fs::path(resolved), fs::path(DiskPath("DATA/Levels/Other.lvl")));
    ASSERT_TRUE(platform::ResolveFile(GamePath("data\\levels\\map.lvl"), resolved));
    EXPECT_EQ(fs::path(resolved), fs::path(DiskPath("Data/Levels/Map.lvl")));
    ASSERT_TRUE(platform::ResolveDirectory(GamePath("DATA\\SOUNDS"), resolved));
    EXPECT_EQ(fs::path(resolved), fs::path(DiskPath("data/sounds")));

    ASSERT_TRUE(platform::ResolveForWriting(GamePath("Data\\game5.dat"), resolved));
    EXPECT_EQ(fs::path(resolved), fs::path(DiskPath("data/game5.dat"))) << "the existing file is replaced";

    std::vector<std::string> names;
    for (const platform::DirectoryEntry& entry : platform::ListGameFolder(GamePath("Data")))
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Levels", "folder.txt", "game5.dat", "saves", "sounds"}));
}

TEST_F(PathResolverTest, WritingReusesExistingNamesWhateverTheirCase) {
    std::string resolved;
    ASSERT_TRUE(platform::ResolveForWriting(GamePath("DATA\\LEVELS\\MAP.LVL"), resolved));
    EXPECT_EQ(fs::path(resolved), fs::path(DiskPath("Data/Levels/Map.lvl")));

    ASSERT_TRUE(platform::ResolveForWriting(GamePath("data\\SAVES\\save1.sav"), resolved));
    EXPECT_EQ(fs::path(resolved), fs::path(DiskPath("Data/saves/save1.sav")));
    EXPECT_FALSE(fs::exists(m_root / "data")) << "no second Data folder";
}

TEST_F(PathResolverTest, WritingCreatesMissingFoldersAsWritten) {
    std::string resolved;
    ASSERT_TRUE(platform::ResolveForWriting(GamePath("Data\\Saves2\\Deep\\save1.sav"), resolved));
    EXPECT_EQ(fs::path(resolved), fs::path(DiskPath("Data/Saves2/Deep/save1.sav")));
    EXPECT_TRUE(fs::is_directory(m_root / "Data/Saves2/Deep"));

    // Files made since are seen by the case-insensitive lookup.
    std::ofstream(resolved) << "x";
    std::string found;
    ASSERT_TRUE(platform::ResolveForWriting(GamePath("data\\saves2\\deep\\SAVE1.SAV"), found));
    EXPECT_EQ(found, resolved);
}

TEST_F(PathResolverTest, WritingRefusesFolderTargetsAndFileFolders) {
    std::string resolved;
    EXPECT_FALSE(platform::ResolveForWriting(GamePath("Data\\folder.txt"), resolved));
    EXPECT_FALSE(platform::ResolveForWriting(GamePath("DATA\\FOLDER.TXT"), resolved));
    EXPECT_FALSE(platform::ResolveForWriting(GamePath("Data\\Levels\\Map.lvl\\inner.txt"), resolved));
    EXPECT_FALSE(platform::ResolveForWriting(GamePath("Data\\.."), resolved));
}

// Planning a write names what ResolveForWriting would write and the deepest folder that exists,
// and creates nothing.
TEST_F(PathResolverTest, PlanningAWriteCreatesNothing) {
    const struct {
        const char* request;
        const char* file;    // relative disk path, or null when the write is refused
        const char* folder;  // the deepest existing folder, relative
    } cases[] = {
        {"data\\levels\\MAP.LVL", "Data/Levels/Map.lvl", "Data/Levels"},
        {"DATA\\Levels\\new.lvl", "Data/Levels/new.lvl", "Data/Levels"},
        {"Data\\New\\Sub\\run.rec", "Data/New/Sub/run.rec", "Data"},
        {"Data\\folder.txt", nullptr, nullptr},
        {"Data\\Levels\\Map.lvl\\inner.txt", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        std::string resolved, folder;
        const bool planned = platform::PlanWriting(GamePath(c.request), resolved, folder);
        EXPECT_EQ(planned, c.file != nullptr) << c.request;
        if (!planned || !c.file) continue;
        EXPECT_EQ(fs::path(resolved), fs::path(DiskPath(c.file))) << c.request;
        EXPECT_EQ(fs::path(folder), fs::path(DiskPath(c.folder))) << c.request;
    }
    EXPECT_FALSE(fs::exists(m_root / "Data/New"));
    EXPECT_FALSE(fs::exists(m_root / "Data/Levels/new.lvl"));
}

TEST_F(PathResolverTest, ListingsFollowChangesMadeByOthers) {
    std::string resolved;
    EXPECT_FALSE(platform::ResolveFile(GamePath("dup\\LATER.txt"), resolved));
    MakeFile("dup/Later.txt");
    ASSERT_TRUE(platform::ResolveFile(GamePath("dup\\LATER.txt"), resolved));
    EXPECT_EQ(fs::path(resolved), fs::path(DiskPath("dup/Later.txt")));

    const fs::path folder = m_root / "FreshFolder";
    fs::create_directory(folder);
    std::ofstream(folder / "f.txt") << "x";
    EXPECT_TRUE(platform::ResolveFile(GamePath("freshfolder\\F.TXT"), resolved));

    fs::remove(m_root / "dup/Later.txt");
    EXPECT_FALSE(platform::ResolveFile(GamePath("dup\\LATER.txt"), resolved));
}

TEST_F(PathResolverTest, SettledListingsAreReadAgainWhenTheFolderChanges) {
    const fs::path folder = m_root / "dup";
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::string resolved;
    EXPECT_FALSE(platform::ResolveFile(GamePath("DUP\\new.txt"), resolved));
    EXPECT_TRUE(platform::ResolveFile(GamePath("DUP\\abc.txt"), resolved));
    MakeFile("dup/NEW.txt");
    EXPECT_TRUE(platform::ResolveFile(GamePath("DUP\\new.txt"), resolved));
}

TEST_F(PathResolverTest, ListingHoldsFoldersAndFilesSortedByName) {
    const auto entries = platform::ListDirectory(DiskPath("dup"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "ABC.txt");
    EXPECT_EQ(entries[1].name, "Abc.txt");
    EXPECT_EQ(entries[2].name, "abc.TXT");

    const auto data = platform::ListDirectory(DiskPath("Data"));
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].name, "Levels");
    EXPECT_TRUE(data[0].isDirectory);
    EXPECT_EQ(data[1].name, "folder.txt");
    EXPECT_TRUE(data[1].isDirectory);
}

// A folder whose listing cannot be read (the folder-reading call failing): every lookup that needs
// it fails and says why, a write makes nothing, and the failure is not kept: once the listing can
// be read, the lookups find what it holds. A lookup that the lower-case spellings answer needs no
// listing.
TEST(PathResolverFaultTest, AListingThatCannotBeReadFailsTheLookupsThatNeedItAndIsNotKept) {
    const testsupport::WorkingFolder folder;
    folder.Write("data/scores.dat", "scores");
    folder.Write("data/Saves/save1.sav", "slot");
    // Changed long ago: a listing of it read whole would be kept as settled.
    fs::last_write_time(folder.Path() / "data", fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::string unlisted = "the folder data cannot be listed (Input/output error)";
    std::string resolved, why, existing;
    {
        const testsupport::FailingFileCall unreadable(filecalls::Call::ReadFolder, EIO);
        EXPECT_TRUE(platform::ResolveFile("data\\scores.dat", resolved, &why)) << why;
        EXPECT_EQ(resolved, "data/scores.dat");
        EXPECT_TRUE(platform::ResolveForWriting("DATA\\Scores.dat", resolved, &why)) << why;
        EXPECT_EQ(resolved, "data/scores.dat");

        EXPECT_FALSE(platform::ResolveFile("data\\saves\\save1.sav", resolved, &why));
        EXPECT_EQ(why, unlisted);
        EXPECT_FALSE(platform::ResolveForWriting("data\\saves\\save1.sav", resolved, &why));
        EXPECT_EQ(why, unlisted);
        EXPECT_FALSE(platform::ResolveForWriting("data\\New\\file.dat", resolved, &why));
        EXPECT_EQ(why, unlisted);
        EXPECT_FALSE(platform::PlanWriting("data\\New\\file.dat", resolved, existing));
        EXPECT_FALSE(platform::ResolveDirectory("data\\saves", resolved));
        EXPECT_FALSE(fs::exists(folder.Path() / "data/New"));
    }
    EXPECT_TRUE(platform::ResolveFile("data\\saves\\save1.sav", resolved, &why)) << why;
    EXPECT_EQ(resolved, "data/Saves/save1.sav");
    EXPECT_EQ(why, "");
}

// A name that cannot be looked at for another reason than its absence (EIO) is not taken for a
// missing one.
TEST(PathResolverFaultTest, ANameThatCannotBeLookedAtFailsTheLookup) {
    const testsupport::WorkingFolder folder;
    folder.Write("data/scores.dat", "scores");
    std::string resolved, why;
    const testsupport::FailingFileCall unreadable(filecalls::Call::Status, EIO);
    EXPECT_FALSE(platform::ResolveFile("data\\scores.dat", resolved, &why));
    EXPECT_EQ(why, "data cannot be looked at (Input/output error)");
    EXPECT_FALSE(platform::ResolveForWriting("data\\new.dat", resolved, &why));
    EXPECT_EQ(why, "data cannot be looked at (Input/output error)");
}

// A name in a folder whose kind cannot be told (a link into a folder that may not be entered,
// root held to the permission bits too) fails the lookups of that name, and only those.
TEST(PathResolverFaultTest, ANameWhoseKindCannotBeToldFailsOnlyTheLookupsOfThatName) {
    const testsupport::WorkingFolder folder;
    folder.Write("data/Saves/save1.sav", "slot");
    folder.Write("locked/music/theme.ogg", "music");
    fs::create_directory_symlink("../locked/music", folder.Path() / "data/Music");
    fs::permissions(folder.Path() / "locked", fs::perms::none);
    std::string save, music, saveWhy, musicWhy;
    bool foundSave = false, foundMusic = true;
    {
        const testsupport::PermissionBitsApply asAnyUser;
        foundSave = platform::ResolveFile("data\\saves\\save1.sav", save, &saveWhy);
        foundMusic = platform::ResolveFile("data\\music\\theme.ogg", music, &musicWhy);
    }
    fs::permissions(folder.Path() / "locked", fs::perms::owner_all);
    EXPECT_TRUE(foundSave) << saveWhy;
    EXPECT_EQ(save, "data/Saves/save1.sav");
    EXPECT_FALSE(foundMusic) << music;
    EXPECT_EQ(musicWhy, "data/Music cannot be looked at (Permission denied)");
}

// A name whose kind could not be told while its folder was listed (its look failing once, EIO)
// fails that lookup, and only that one: the listing is read again at the next lookup, even in a
// folder changed long ago, whose listing read whole would be kept.
TEST(PathResolverFaultTest, ANameThatCouldNotBeToldOnceIsLookedAtAgain) {
    const testsupport::WorkingFolder folder;
    folder.Write("data/Saves/save1.sav", "slot");
    fs::last_write_time(folder.Path() / "data", fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::string resolved, why;
    {
        const testsupport::FailingFileCall once(filecalls::Call::Status, EIO, {"data/Saves", 0, true});
        EXPECT_FALSE(platform::ResolveFile("data\\saves\\save1.sav", resolved, &why));
        EXPECT_EQ(why, "data/Saves cannot be looked at (Input/output error)");
        ASSERT_TRUE(once.Failed());
    }
    EXPECT_TRUE(platform::ResolveFile("data\\saves\\save1.sav", resolved, &why)) << why;
    EXPECT_EQ(resolved, "data/Saves/save1.sav");
    std::string written;
    EXPECT_TRUE(platform::ResolveForWriting("DATA\\SAVES\\save1.sav", written, &why)) << why;
    EXPECT_EQ(written, resolved);
}

// The open of a folder to list it, interrupted by a signal (EINTR), is made again: the lookup
// that needs the listing finds what it holds.
TEST(PathResolverFaultTest, AnInterruptedOpenOfAFolderIsMadeAgain) {
    const testsupport::WorkingFolder folder;
    folder.Write("DATA/Saves/save1.sav", "slot");
    std::string resolved, why;
    const testsupport::FailingFileCall interrupted(filecalls::Call::OpenFolder, EINTR, {"", 0, true});
    EXPECT_TRUE(platform::ResolveFile("data\\saves\\save1.sav", resolved, &why)) << why;
    EXPECT_EQ(resolved, "DATA/Saves/save1.sav");
    EXPECT_TRUE(interrupted.Failed());
}

}  // namespace
