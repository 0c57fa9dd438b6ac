// A save (CPFileWriter) and a load (CPFile) of one game path: where they go whatever spellings of
// its folders exist, what they do when the disk cannot tell what a folder holds or a folder cannot
// be made, and what a load does when its own calls fail, come up short or are interrupted, or its
// file is cut meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/PFile.h"
#include "core/PFileWriter.h"
#include "core/Result.h"
#include "core/files_fixture.h"
#include "platform/FileCalls.h"
#include "support/FailingFileCall.h"
#include "support/FileCallWatching.h"
#include "support/PermissionBits.h"

namespace {

namespace fs = std::filesystem;
using filecalls::Call;
using testsupport::FailingFileCall;

class GamePathFilesTest : public TempWorkingFolder {
protected:
    // Every folder (its path ending in '/', holding "") and file (holding its bytes) below the
    // working folder.
    static std::map<std::string, std::string> Tree() {
        std::map<std::string, std::string> tree;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
            const std::string path = fs::relative(entry.path(), ".").string();
            tree[entry.is_directory() ? path + "/" : path] = entry.is_directory() ? "" : ReadDiskFile(path);
        }
        return tree;
    }

    // Makes the folders (ending in '/') and files (holding their own path) of a tree.
    static void MakeTree(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            if (path.back() == '/') {
                fs::create_directories(path);
            } else {
                WriteDiskFile(path, path);
            }
        }
        platform::InvalidateListings();
    }

    static int32_t SaveText(const std::string& path, const std::string& text, std::string& why) {
        CPFileWriter writer(path);
        writer.Write(text.data(), static_cast<int32_t>(text.size()));
        const int32_t result = writer.Save();
        why = writer.Record().why;
        return result;
    }

    static std::string LoadText(const std::string& path, std::string& failure) {
        CPFile file(path);
        file.Load();
        failure = file.Failure();
        return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    }
};

// A folder of the working folder that the running user may write and enter but not list (mode
// 0333), root held to the permission bits too; its mode is given back at the end of the scope.
class UnlistableFolder {
public:
    explicit UnlistableFolder(const fs::path& folder) : m_folder(folder) {
        fs::permissions(m_folder, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                      fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);
    }
    ~UnlistableFolder() { fs::permissions(m_folder, fs::perms::owner_all); }
    UnlistableFolder(const UnlistableFolder&) = delete;
    UnlistableFolder& operator=(const UnlistableFolder&) = delete;

private:
    fs::path m_folder;
    testsupport::PermissionBitsApply m_asAnyUser;
};

struct SpellingCase {
    const char* name;
    std::vector<std::string> before;  // folders (ending in '/') and files (holding their path)
    const char* saved;                // the path as the save writes it
    const char* loaded;               // the path as the load writes it
    const char* reached;              // the disk file both reach
};

// Whatever spellings of its folders exist, and whatever case each caller writes the path in, a
// save and then a load of one game path meet in one file, the one the load read before, and no
// spelling of a folder is made beside one that exists.
TEST_F(GamePathFilesTest, ASaveAndALoadOfOnePathMeetWhateverSpellingsItsFoldersHave) {
    // clang-format off
    const SpellingCase cases[] = {
        {"data and Data hold it", {"data/scores.dat", "Data/scores.dat"}, "Data\\scores.dat", "data\\scores.dat",
         "data/scores.dat"},
        {"DATA and Data hold it", {"DATA/scores.dat", "Data/scores.dat"}, "Data\\scores.dat", "data\\scores.dat",
         "DATA/scores.dat"},
        {"DATA and Data, written in capitals", {"DATA/scores.dat", "Data/scores.dat"}, "DATA\\SCORES.DAT",
         "Data\\Scores.dat", "DATA/scores.dat"},
        {"Data only", {"Data/scores.dat"}, "data\\scores.dat", "DATA\\SCORES.DAT", "Data/scores.dat"},
        {"Saves and saves hold it", {"data/Saves/save1.sav", "data/saves/save1.sav"}, "DATA\\SAVES\\SAVE1.SAV",
         "Data\\Saves\\save1.sav", "data/saves/save1.sav"},
        {"the file in the second spelling only", {"data/other.dat", "Data/Saves/save1.sav"},
         "data\\saves\\save1.sav", "DATA\\Saves\\Save1.sav", "Data/Saves/save1.sav"},
        {"a new file, its folder in the second spelling only", {"data/", "DATA/Saves/"}, "Data\\Saves\\save1.sav",
         "data\\saves\\save1.sav", "DATA/Saves/save1.sav"},
        {"a new file, data and Data without its folder", {"data/", "Data/"}, "Data\\Saves\\save1.sav",
         "data\\saves\\save1.sav", "data/Saves/save1.sav"},
        {"a new file, no folder", {}, "DATA\\Saves\\save1.sav", "data\\saves\\save1.sav", "DATA/Saves/save1.sav"},
    };
    // clang-format on
    for (const SpellingCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        MakeTree(c.before);
        std::map<std::string, std::string> expected = Tree();
        for (fs::path folder = fs::path(c.reached).parent_path(); !folder.empty(); folder = folder.parent_path()) {
            expected[folder.string() + "/"] = "";
        }
        expected[c.reached] = c.name;

        std::string why, failure;
        ASSERT_EQ(SaveText(c.saved, c.name, why), S_OK) << why;
        EXPECT_EQ(LoadText(c.loaded, failure), c.name) << failure;
        EXPECT_EQ(Tree(), expected);
    }
}

// A folder's listing that cannot be read (the folder-reading call failing with EIO): a save that
// needs it fails, nothing made, and says why; a load that needs it says why and reads no pack in
// the file's stead. The listing is not kept: once it can be read, the save and the load meet. A
// path whose lower-case spellings hold the file needs no listing.
TEST_F(GamePathFilesTest, AListingThatCannotBeReadFailsTheSaveAndTheLoadThatNeedIt) {
    MakeTree({"data/scores.dat"});
    const std::map<std::string, std::string> before = Tree();
    std::string why, failure;
    {
        const FailingFileCall unreadable(Call::ReadFolder, EIO);
        CPFileWriter save("DATA\\Saves\\save1.sav");
        save.WriteString("slot one");
        EXPECT_EQ(save.Save(), E_FAIL);
        EXPECT_EQ(save.Record().Outcome(), SaveOutcome::Failed) << "a failed write, not a file left alone";
        EXPECT_EQ(save.Record().why, "the folder data cannot be listed (Input/output error)");
        EXPECT_EQ(Tree(), before) << "nothing made";

        CPFile load("data\\saves\\save1.sav");
        EXPECT_EQ(load.Load(), E_FAIL);
        EXPECT_EQ(load.Failure(), "the folder data cannot be listed (Input/output error)");

        ASSERT_EQ(SaveText("Data\\scores.dat", "new scores", why), S_OK) << why;
        EXPECT_EQ(LoadText("data\\scores.dat", failure), "new scores") << failure;
    }
    ASSERT_EQ(SaveText("DATA\\Saves\\save1.sav", "slot one", why), S_OK) << why;
    EXPECT_EQ(LoadText("data\\saves\\save1.sav", failure), "slot one") << failure;
    EXPECT_EQ(Tree(), (std::map<std::string, std::string>{{"data/", ""},
                                                          {"data/scores.dat", "new scores"},
                                                          {"data/Saves/", ""},
                                                          {"data/Saves/save1.sav", "slot one"}}));
}

// A name that cannot be looked at for another reason than its absence (EIO) is no missing file:
// the save fails and the load says why.
TEST_F(GamePathFilesTest, ANameThatCannotBeLookedAtFailsTheSaveAndTheLoad) {
    MakeTree({"data/scores.dat"});
    const std::map<std::string, std::string> before = Tree();
    std::string why, failure;
    {
        const FailingFileCall unreadable(Call::Status, EIO);
        EXPECT_EQ(SaveText("Data\\scores.dat", "new scores", why), E_FAIL);
        EXPECT_EQ(why, "data cannot be looked at (Input/output error)");
        EXPECT_EQ(LoadText("data\\scores.dat", failure), "");
        EXPECT_EQ(failure, "data cannot be looked at (Input/output error)");
    }
    EXPECT_EQ(Tree(), before);
}

// The working folder as the game may write and enter but not list (mode 0333, as a user other
// than root): the save of a file whose lower-case spelling exists replaces it where every load
// reads it; a new file that the folder's other spellings might hold is not saved, and its load
// says why. No folder is made beside data.
TEST_F(GamePathFilesTest, AWorkingFolderThatCannotBeListedSendsNoSaveToANewFolder) {
    MakeTree({"data/scores.dat"});
    std::string savedWhy, loadedScores, scoresFailure, newFileWhy, newFileFailure;
    int32_t savedScores = E_FAIL, savedNewFile = S_OK;
    {
        const UnlistableFolder workingFolder(".");
        savedScores = SaveText("Data\\scores.dat", "new scores", savedWhy);
        loadedScores = LoadText("data\\scores.dat", scoresFailure);
        savedNewFile = SaveText("DATA\\Saves\\save1.sav", "slot one", newFileWhy);
        LoadText("data\\saves\\save1.sav", newFileFailure);
    }
    EXPECT_EQ(savedScores, S_OK) << savedWhy;
    EXPECT_EQ(loadedScores, "new scores") << scoresFailure;
    EXPECT_EQ(savedNewFile, E_FAIL);
    EXPECT_EQ(newFileWhy, "the working folder cannot be listed (Permission denied)");
    EXPECT_EQ(newFileFailure, "the working folder cannot be listed (Permission denied)");
    EXPECT_EQ(Tree(), (std::map<std::string, std::string>{{"data/", ""}, {"data/scores.dat", "new scores"}}));
}

// A working folder whose listing fails after its first entries (at its N-th read, for each N),
// where DATA holds the file and no other spelling of data exists: the save fails, nothing made,
// or goes where every later load reads; it never makes Data beside DATA. The folder changed long
// ago, so a listing taken for whole would be kept for the rest of the save.
TEST_F(GamePathFilesTest, AListingCutAfterItsFirstEntriesSendsNoSaveBesideTheLoads) {
    for (int made = 0; made < 12; ++made) {
        SCOPED_TRACE("the read after " + std::to_string(made) + " reads fails");
        for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        MakeTree({"a.txt", "b.txt", "c/", "d.txt", "e/", "f.txt", "DATA/scores.dat", "g.txt", "h/"});
        fs::last_write_time(".", fs::file_time_type::clock::now() - std::chrono::hours(1));
        const std::map<std::string, std::string> before = Tree();
        std::string why, failure;
        int32_t saved = E_FAIL;
        {
            const FailingFileCall cut(Call::ReadFolder, EIO, {".", made, true});
            saved = SaveText("Data\\scores.dat", "new scores", why);
        }
        if (saved != S_OK) {
            EXPECT_EQ(why, "the working folder cannot be listed (Input/output error)");
            EXPECT_EQ(Tree(), before) << "nothing made";
        }
        EXPECT_EQ(LoadText("Data\\scores.dat", failure), saved == S_OK ? "new scores" : "DATA/scores.dat") << failure;
        EXPECT_FALSE(fs::exists("Data")) << "no folder beside DATA";
    }
}

// A load's own calls go through the file-call seam: one that fails (EIO) fails the load, which
// says the system's reason; reads that come up short, every one of them, and an open or a read
// that a signal interrupts (EINTR) are made again and still read it whole.
TEST_F(GamePathFilesTest, ALoadWhoseCallsFailSaysWhyAndShortOrInterruptedCallsStillReadItWhole) {
    std::string large(100 * 1024, 'x');
    for (size_t at = 0; at < large.size(); at += 7) large[at] = static_cast<char>('a' + at % 26);
    WriteDiskFile("data/scores.dat", large);
    const struct {
        const char* name;
        Call call;
        int error;
        testsupport::FailedCalls which;
        const char* failure;  // "" when the load reads the file whole
    } cases[] = {
        {"the open fails", Call::Open, EIO, {}, "Input/output error"},
        {"the look at its size fails", Call::Status, EIO, {"data/scores.dat", 1}, "Input/output error"},
        {"the first read fails", Call::Read, EIO, {}, "Input/output error"},
        {"every read comes up short", Call::Read, filecalls::kShortCount, {}, ""},
        {"the open is interrupted", Call::Open, EINTR, {"", 0, true}, ""},
        {"the read is interrupted", Call::Read, EINTR, {"", 0, true}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPFile load("Data\\Scores.dat");
        int32_t result = S_OK;
        {
            const FailingFileCall failing(c.call, c.error, c.which);
            result = load.Load();
            EXPECT_TRUE(failing.Failed());
        }
        EXPECT_EQ(result, *c.failure ? E_FAIL : S_OK);
        EXPECT_EQ(load.Failure(), c.failure);
        if (!*c.failure) {
            const std::string loaded(reinterpret_cast<const char*>(load.GetData()), load.GetSize());
            EXPECT_EQ(loaded.size(), large.size());
            EXPECT_TRUE(loaded == large) << "the bytes are the file's";
        }
    }
}

// Cuts the file, the first time it is read, to its first bytes, as an editor that writes it in
// place may between the load's look at its size and its reads.
class CutBeforeItsFirstRead : public filecalls::IWatcher {
public:
    CutBeforeItsFirstRead(std::string file, uintmax_t keptBytes) : m_file(std::move(file)), m_keptBytes(keptBytes) {}

    int Before(const filecalls::CallOn& call) override {
        if (call.call == Call::Read && fs::path(call.file).lexically_normal() == m_file && !m_cut) {
            m_cut = true;
            fs::resize_file(m_file, m_keptBytes);
        }
        return 0;
    }

private:
    fs::path m_file;
    uintmax_t m_keptBytes;
    bool m_cut = false;
    const testsupport::FileCallWatching m_watching{*this};
};

// A file that ends before the size the load found (cut while it is read) is no file read whole:
// the load fails and says so, so no caller takes the part for the file and saves it back over
// the player's.
TEST_F(GamePathFilesTest, AFileCutWhileItIsReadFailsTheLoad) {
    WriteDiskFile("config.cfg", "screenWidth = 800\r\nscreenHeight = 600\r\n");
    CPFile load("config.cfg");
    int32_t result = S_OK;
    {
        const CutBeforeItsFirstRead cut("config.cfg", 10);
        result = load.Load();
    }
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(load.Failure(), "it grew shorter while it was read");
}

// A folder on a save's way that cannot be made (EACCES, ENOSPC) fails the save, which names it
// with the system's reason; the folders the save made before it are removed again, and the next
// save makes them all.
TEST_F(GamePathFilesTest, AFolderThatCannotBeMadeIsNamedAndTheSaveLeavesNoFolderOfItsOwn) {
    for (const int error : {EACCES, ENOSPC}) {
        for (const bool dataThere : {false, true}) {
            SCOPED_TRACE(std::string(std::strerror(error)) + (dataThere ? ", Data there" : ", no Data"));
            for (const fs::directory_entry& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
            if (dataThere) MakeTree({"Data/"});
            const std::map<std::string, std::string> before = Tree();
            std::string why;
            {
                const FailingFileCall refused(Call::MakeFolder, error, {"Data/Saves"});
                EXPECT_EQ(SaveText("Data\\Saves\\save1.sav", "slot one", why), E_FAIL);
                EXPECT_TRUE(refused.Failed());
            }
            EXPECT_EQ(why, "the folder Data/Saves cannot be made (" + std::string(std::strerror(error)) + ")");
            EXPECT_EQ(Tree(), before);
            ASSERT_EQ(SaveText("Data\\Saves\\save1.sav", "slot one", why), S_OK) << why;
            EXPECT_EQ(ReadDiskFile("Data/Saves/save1.sav"), "slot one");
        }
    }
}

}  // namespace
