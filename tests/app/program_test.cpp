// The real program on the sample data, each run in a fresh copy of the game's working folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Input/NInput.h"
#include "ProgramRun.h"
#include "WorkingFolder.h"
#include "app/SingleInstance.h"
#include "core/PSettings.h"
#include "core/SettingsVariables.h"
#include "support/LinksRefused.h"
#include "support/OtherUser.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using apptest::ProgramResult;
using apptest::ProgramRun;
using apptest::ReadBytes;

// What the object report at exit writes for every engine object still pending deletion, and
// the number of engine objects still alive (leaked) that ends it.
constexpr char kPendingObjectReport[] = "Удаленный объект";
constexpr char kNoLiveObjectReport[] = "Live engine objects: 0\n";

// The runs draw off screen: on a shared display the windows of parallel runs would take the
// focus from each other, and a game whose window is inactive pauses and never ends.
constexpr char kVideoDriver[] = "offscreen";

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::CopyGameFolder(VX_SAMPLE_DATA, Folder());
        fs::permissions(Folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    }

    const fs::path& Folder() const { return folder_.Path(); }

    // Starts without the launcher unless told otherwise.
    ProgramResult Run(std::vector<std::string> arguments = {"--windowed"},
                      std::vector<std::pair<std::string, std::string>> environment = {}) {
        ProgramRun run;
        run.folder = Folder();
        run.arguments = std::move(arguments);
        run.environment = {{"VX_FRAMES", "10"}, {"VX_LOG", "stderr"}, {"SDL_VIDEODRIVER", kVideoDriver}};
        run.environment.insert(run.environment.end(), environment.begin(), environment.end());
        return apptest::RunProgram(run);
    }

    std::string Bytes(const std::string& relative) const { return ReadBytes(Folder() / relative); }

    // Whether the game can be started as testsupport::kOtherUser (a player): only root can, and
    // only where that user reaches the program.
    static bool PlayerCanStartTheGame() {
        return geteuid() == 0 &&
               testsupport::AsOtherUser([] { return access(VX_GAME_BINARY, X_OK) == 0 ? "" : "no"; }).empty();
    }

    // Gives the working folder and all in it to the player (testsupport::kOtherUser and group), as
    // a game folder of their own; false when the system refuses.
    bool GiveFolderToPlayer() const {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Folder())) {
            if (lchown(entry.path().c_str(), testsupport::kOtherUser, testsupport::kOtherGroup) != 0) return false;
        }
        return chown(Folder().c_str(), testsupport::kOtherUser, testsupport::kOtherGroup) == 0;
    }

    // The owner and group of what the folder holds under the name, "<uid>:<gid>", links not
    // followed; "none" when nothing is there.
    std::string OwnerOf(const std::string& relative) const {
        struct stat status {};
        if (lstat((Folder() / relative).c_str(), &status) != 0) return "none";
        return std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid);
    }
    // The player's owner and group, as OwnerOf gives them.
    static std::string Player() {
        return std::to_string(testsupport::kOtherUser) + ":" + std::to_string(testsupport::kOtherGroup);
    }

    // The file's inode: a save gives the file a new one.
    ino_t Inode(const std::string& relative) const {
        struct stat status {};
        return stat((Folder() / relative).c_str(), &status) == 0 ? status.st_ino : 0;
    }

    // Adds the line to the loop of the sample's main script, after its frame count; the line's
    // number in the script.
    long AddToMainLoop(const std::string& line) {
        std::string main = Bytes("data/scripts/main.lua");
        const std::string counting = "    frames = frames + 1\n";
        const size_t at = main.find(counting);
        if (at == std::string::npos) {
            ADD_FAILURE() << "the main script counts no frames";
            return 0;
        }
        const size_t added = at + counting.size();
        main.insert(added, line);
        std::ofstream(Folder() / "data/scripts/main.lua", std::ios::binary) << main;
        return std::count(main.begin(), main.begin() + static_cast<std::ptrdiff_t>(added), '\n') + 1;
    }

    // A run of 10 frames in the folder, stderr holding the warnings alone.
    ProgramRun TenFrames() const {
        ProgramRun run;
        run.folder = Folder();
        run.environment = {{"VX_FRAMES", "10"}, {"SDL_VIDEODRIVER", kVideoDriver}};
        return run;
    }

    // Runs the game (10 frames, without root's power over permissions) where the folder has only
    // the permissions given; the owner's are given back after.
    ProgramResult RunWhereFolderHas(const fs::path& folder, fs::perms permissions) {
        const fs::perms before = fs::status(folder).permissions();
        fs::permissions(folder, permissions);
        ProgramRun run = TenFrames();
        run.unprivileged = true;
        const ProgramResult result = apptest::RunProgram(run);
        fs::permissions(folder, before | fs::perms::owner_all);
        return result;
    }

    // RunWhereFolderHas, where the folder takes no new file.
    ProgramResult RunWhereFolderTakesNoNewFile(const fs::path& folder) {
        const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        return RunWhereFolderHas(folder, fs::status(folder).permissions() & ~writable);
    }

    testsupport::TempDir folder_;
};

TEST_F(ProgramTest, RunsMainForItsFramesThenWritesItsFilesAndLeavesNoObjectBehind) {
    const std::string shippedBindings = Bytes("Actions.cfg");
    fs::remove(Folder() / "Actions.cfg");

    const ProgramResult first = Run();
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.errors.find(kPendingObjectReport), std::string::npos) << first.errors;
    EXPECT_NE(first.errors.find(kNoLiveObjectReport), std::string::npos) << first.errors;
    EXPECT_EQ(first.errors.find("Script Error"), std::string::npos) << first.errors;
    EXPECT_EQ(Bytes("Actions.cfg"), shippedBindings) << "the built-in bindings are the shipped ones";
    const std::string settings = Bytes("config.cfg");
    EXPECT_NE(settings.find("screenWidth = 640\r\n"), std::string::npos) << settings;

    const ProgramResult second = Run();
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(Bytes("config.cfg"), settings) << "read back and written again unchanged";
    EXPECT_EQ(Bytes("Actions.cfg"), shippedBindings);
}

TEST_F(ProgramTest, KeepsTheSettingsAndBindingsItFinds) {
    std::ofstream(Folder() / "config.cfg") << "screenWidth = 320\nscreenHeight=200\nsoundVolume = 0.25\n+bloom\n";
    std::ofstream(Folder() / "Actions.cfg", std::ios::binary)
        << "fire;\"Fire; main gun\";Space\r\nsay;\"Say \"\"hi\"\"\";Q\r\nzoom;Zoom;mlb\r\n";

    const ProgramResult result = Run();
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    CPSettings settings;
    settings.Load((Folder() / "config.cfg").string());
    EXPECT_EQ(g_screenWidth, 320);
    EXPECT_EQ(g_screenHeight, 200);
    EXPECT_EQ(g_soundVolume, 0.25f);
    EXPECT_EQ(g_bloom, 1);
    EXPECT_EQ(g_fullScreen, 0);

    TPtr<CNInput> input(new CNInput);
    ASSERT_GE(input->LoadActions((Folder() / "Actions.cfg").string()), 0);
    EXPECT_EQ(input->GetActionList(), (std::vector<std::string>{"fire", "say", "zoom"}));
    EXPECT_EQ(input->GetActionMap().at("fire").label, "Fire; main gun");
    EXPECT_EQ(input->GetActionMap().at("say").label, "Say \"hi\"");
    EXPECT_EQ(input->GetActionMap().at("say").keyName, "Q");
    EXPECT_EQ(input->GetActionMap().at("zoom").keyName, "mlb");
}

// An Actions.cfg damaged by hand: the log names each damaged line, and the game's actions take
// their keys back, so the file written at exit holds the built-in bindings and no garbage.
TEST_F(ProgramTest, ADamagedActionsCfgIsNamedInTheLogAndWrittenBackMended) {
    std::ofstream(Folder() / "Actions.cfg", std::ios::binary)
        << std::string("forward;Accelerate;NoSuchKey\r\n\xff\xfe") + '\0' + "\r\nfire;Fire\r\n";

    const ProgramResult result = Run();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    for (const char* line : {"Actions.cfg, line 1: the key NoSuchKey of forward is unknown",
                             "Actions.cfg, line 2 left out", "Actions.cfg, line 4: fire has no key"}) {
        EXPECT_NE(result.errors.find(line), std::string::npos) << line << " is in the log: " << result.errors;
    }
    EXPECT_EQ(Bytes("Actions.cfg"),
              "forward;Accelerate;Up\r\nfire;Fire;Space\r\nbackward;Brake and reverse;Down\r\nleft;Turn left;Left\r\n"
              "right;Turn right;Right\r\nmine;Drop a mine;LCtrl\r\nsuper;Super weapon;LShift\r\n"
              "next_weapon;Next weapon;mwheel1\r\nprev_weapon;Previous weapon;mwheel2\r\n");
}

// A config.cfg damaged by hand: each line that is not read is named in the log with its number,
// the game starts with the defaults of those settings and the player's other ones, keeps the
// damaged file as config.cfg.refused and writes a clean one, so the next start is as good.
TEST_F(ProgramTest, ADamagedConfigCfgIsLoggedKeptAsideAndMendedAndTheGameStarts) {
    std::mt19937 random(53);
    std::string noise(300, '\0');
    for (char& byte : noise) byte = static_cast<char>(random() % 255 + 1);
    std::replace(noise.begin(), noise.end(), '\n', '#');
    const std::string damaged =
        "screenHeight = 0\nbitrate = 64\nsoundVolume = -3\nscreenWidth = abc\n"
        "a garbage line\nmusicVolume = 0.25\n" +
        noise + "\n+statistic\n";
    std::ofstream(Folder() / "config.cfg", std::ios::binary) << damaged;

    const ProgramResult result = Run();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    for (const char* line : {"line 1 not read: screenHeight = 0", "line 2 not read: bitrate = 64",
                             "line 3 not read: soundVolume = -3", "line 4 not read: screenWidth = abc",
                             "line 5 not read: no setting is named \"a garbage line\"", "line 7 not read"}) {
        EXPECT_NE(result.errors.find(std::string("config.cfg, ") + line), std::string::npos)
            << line << " is in the log: " << result.errors;
    }
    EXPECT_EQ(Bytes("config.cfg.refused"), damaged);
    const std::string settings = Bytes("config.cfg");
    for (const char* line : {"screenHeight = 480\r\n", "bitrate = 8\r\n", "soundVolume = 0.5\r\n",
                             "screenWidth = 640\r\n", "musicVolume = 0.25\r\n", "statistic = 1\r\n"}) {
        EXPECT_NE(settings.find(line), std::string::npos) << settings;
    }
}

// A config.cfg edited by hand, with a note, a key the game does not know and a switch with a
// comment: the game starts on the settings it reads, keeps the whole file as config.cfg.refused
// and writes a clean one; the next start finds nothing to keep.
TEST_F(ProgramTest, AHandEditedConfigCfgIsKeptWholeBeforeItIsWrittenOver) {
    const std::string edited =
        "# my settings: keep 800x600 for the laptop\nscreenWidth = 800\nscreenHeight = 600\nfutureKey = 7\n"
        "+bloom # on\n";
    std::ofstream(Folder() / "config.cfg", std::ios::binary) << edited;
    const ProgramResult first = Run({"--windowed"}, {{"VX_LOG", ""}});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    for (const char* line : {"line 1 not read", "line 4 not read", "line 5 not read"}) {
        EXPECT_NE(first.errors.find(std::string("config.cfg, ") + line), std::string::npos) << first.errors;
    }
    EXPECT_NE(first.errors.find("kept as "), std::string::npos) << first.errors;
    EXPECT_EQ(Bytes("config.cfg.refused"), edited);
    const std::string settings = Bytes("config.cfg");
    for (const char* line : {"screenWidth = 800\r\n", "screenHeight = 600\r\n"}) {
        EXPECT_NE(settings.find(line), std::string::npos) << settings;
    }

    const ProgramResult second = Run({"--windowed"}, {{"VX_LOG", ""}});
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.errors.find("config.cfg"), std::string::npos) << second.errors;
    EXPECT_FALSE(fs::exists(Folder() / "config.cfg.refused2"));
}

// Every name a config.cfg could be kept aside under is taken: that never blocks the start. A file
// with a line the save would not write back (a note, a value that is no number) is left as it
// is, the game runs with what was read, and stderr says why once, without VX_LOG, its bytes that
// are no text escaped.
TEST_F(ProgramTest, AConfigCfgThatCannotBeKeptAsideNeverBlocksTheStart) {
    for (int name = 1; name <= 100; ++name) {
        std::ofstream(Folder() / ("config.cfg.refused" + (name == 1 ? "" : std::to_string(name)))) << "old\n";
    }
    const std::string noted = "screenWidth = 800\r\n# my note\r\n";
    std::ofstream(Folder() / "config.cfg", std::ios::binary) << noted;
    const ProgramResult kept = Run({"--windowed"}, {{"VX_LOG", ""}});
    ASSERT_EQ(kept.exitCode, 0) << kept.errors;
    EXPECT_NE(kept.errors.find("config.cfg, line 2 not read: no setting is named \"# my note\"\n"), std::string::npos)
        << kept.errors;
    EXPECT_EQ(Bytes("config.cfg"), noted);

    const std::string damaged = "screenWidth = 800\r\nscreenHeight = \xff\xfe\r\n";
    std::ofstream(Folder() / "config.cfg", std::ios::binary) << damaged;
    const ProgramResult left = Run({"--windowed"}, {{"VX_LOG", ""}});
    ASSERT_EQ(left.exitCode, 0) << left.errors;
    const auto count = [&](const std::string& text) {
        size_t found = 0;
        for (size_t at = left.errors.find(text); at != std::string::npos; at = left.errors.find(text, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("config.cfg, line 2 not read: screenHeight = \\xff\\xfe holds no number\n"), 1u) << left.errors;
    EXPECT_EQ(count("the names config.cfg.refused to config.cfg.refused100 are all taken"), 1u)
        << "said once, though the file is saved twice: " << left.errors;
    EXPECT_EQ(left.errors.find('\xff'), std::string::npos) << "no raw byte reaches the terminal";
    EXPECT_EQ(Bytes("config.cfg"), damaged);
    EXPECT_EQ(Bytes("config.cfg.refused"), "old\n");
}

// A player's file in two spellings: the game says once, at the start, which one it reads and
// writes and which it leaves alone, and leaves that one as it is.
TEST_F(ProgramTest, APlayersFileInTwoSpellingsIsNamedOnceAndTheOtherLeftAsItIs) {
    std::ofstream(Folder() / "config.cfg", std::ios::binary) << "screenWidth = 640\r\n";
    std::ofstream(Folder() / "Config.cfg", std::ios::binary) << "screenWidth = 800\r\n";
    fs::copy_file(Folder() / "Actions.cfg", Folder() / "actions.cfg");
    const std::string config = Bytes("Config.cfg");
    const std::string actions = Bytes("Actions.cfg");
    const ProgramResult result = Run();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    for (const char* said : {"config.cfg stands in more than one spelling: the game reads and writes config.cfg and "
                             "leaves Config.cfg alone\n",
                             "Actions.cfg stands in more than one spelling: the game reads and writes actions.cfg and "
                             "leaves Actions.cfg alone\n"}) {
        const size_t at = result.errors.find(said);
        EXPECT_NE(at, std::string::npos) << said << result.errors;
        if (at != std::string::npos) {
            EXPECT_EQ(result.errors.find(said, at + 1), std::string::npos) << "said once";
        }
    }
    EXPECT_EQ(Bytes("Config.cfg"), config);
    EXPECT_EQ(Bytes("Actions.cfg"), actions);
}

// A file the player protected (read-only, or not even readable): the game names it once, with
// the reason, leaves it as it is and ends the run with 0; warnings only, without VX_LOG.
struct ProtectedFile {
    const char* name;
    const char* file;  // below the working folder
    fs::perms mode;
    const char* named;  // the file's name as the warning gives it
    const char* said;
};

// clang-format off
const ProtectedFile kProtectedFiles[] = {
    {"ReadOnlyConfig", "config.cfg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
     "config.cfg", "config.cfg is read-only: it is left as it is, and the settings are not saved\n"},
    {"UnreadableConfig", "config.cfg", fs::perms::owner_write, "config.cfg", "config.cfg cannot be read (Permission denied)"},
    {"ReadOnlyActions", "Actions.cfg", fs::perms::owner_read, "Actions.cfg",
     "Actions.cfg is read-only: it is left as it is, and the key bindings are not written over it\n"},
    {"UnreadableActions", "Actions.cfg", fs::perms::owner_write, "Actions.cfg",
     "Actions.cfg cannot be read (Permission denied)"},
    {"UnreadableScores", "data/scores.dat", fs::perms::owner_write, "scores.dat",
     "Data\\scores.dat cannot be read (Permission denied): the game plays on the default score table, and no score "
     "of this run is stored over it\n"},
};
// clang-format on

void PrintTo(const ProtectedFile& file, std::ostream* out) { *out << file.name; }

class ProtectedFileTest : public ProgramTest, public ::testing::WithParamInterface<ProtectedFile> {};

TEST_P(ProtectedFileTest, IsNamedOnceLeftAsItIsAndFailsNoRun) {
    const ProtectedFile& file = GetParam();
    std::ofstream(Folder() / "config.cfg", std::ios::binary) << "screenWidth = 640\r\n";
    const std::string before = Bytes(file.file);
    fs::permissions(Folder() / file.file, file.mode);

    ProgramRun run = TenFrames();
    run.unprivileged = true;
    const ProgramResult result = apptest::RunProgram(run);
    fs::permissions(Folder() / file.file, fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.errors.find(file.said), std::string::npos) << result.errors;
    size_t named = 0;
    for (size_t at = result.errors.find(file.named); at != std::string::npos;
         at = result.errors.find(file.named, at + 1)) {
        ++named;
    }
    EXPECT_EQ(named, 1u) << "named once: " << result.errors;
    EXPECT_EQ(Bytes(file.file), before);
}

INSTANTIATE_TEST_SUITE_P(Files, ProtectedFileTest, ::testing::ValuesIn(kProtectedFiles),
                         [](const ::testing::TestParamInfo<ProtectedFile>& info) { return info.param.name; });

// On a file system without hard links (a game folder on a FAT memory card: link(2) fails with
// EPERM), a hand-edited config.cfg and a damaged Actions.cfg are kept aside by copies of the
// player's bytes, and the game's files are saved in their place.
TEST_F(ProgramTest, WhereLinksFailHandEditedFilesAreKeptByACopyAndSaved) {
    const std::string edited = "mouse = 0.3 // faster\r\n";
    const std::string damaged = "fire;Fire;mmb\r\nmine;Drop a mine;lctrl\r\n";
    std::ofstream(Folder() / "config.cfg", std::ios::binary) << edited;
    std::ofstream(Folder() / "Actions.cfg", std::ios::binary) << damaged;

    ProgramRun run = TenFrames();
    run.linkError = EPERM;
    const ProgramResult result = apptest::RunProgram(run);
    if (result.exitCode == testsupport::kLinksNotRefused) GTEST_SKIP() << "this system refuses seccomp filters";

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.errors.find("config.cfg is kept as config.cfg.refused, and the settings are saved in its place"),
              std::string::npos)
        << result.errors;
    EXPECT_NE(result.errors.find("The damaged Actions.cfg is kept as Actions.cfg.refused"), std::string::npos)
        << result.errors;
    EXPECT_EQ(Bytes("config.cfg.refused"), edited);
    EXPECT_EQ(Bytes("Actions.cfg.refused"), damaged);
    EXPECT_NE(Bytes("config.cfg").find("mouse = 0.3\r\n"), std::string::npos) << Bytes("config.cfg");
    EXPECT_NE(Bytes("Actions.cfg").find("fire;Fire;Space\r\n"), std::string::npos) << Bytes("Actions.cfg");
}

// On a file system that keeps no owners (a FUSE pass-through without chown: the calls that change
// an owner fail with ENOSYS or EOPNOTSUPP), the player's files that exist are saved as ever: the
// settings, the key bindings and a new score.
TEST_F(ProgramTest, AFileSystemThatKeepsNoOwnersSavesThePlayersFiles) {
    ASSERT_EQ(Run().exitCode, 0);
    AddToMainLoop("    if frames == 2 then SetScoreLine('Driver', 5000, 0) end\n");
    for (const int error : {ENOSYS, EOPNOTSUPP}) {
        SCOPED_TRACE(std::strerror(error));
        const ino_t scores = Inode("data/scores.dat");
        ProgramRun run = TenFrames();
        run.ownerError = error;
        const ProgramResult result = apptest::RunProgram(run);
        if (result.exitCode == testsupport::kLinksNotRefused) GTEST_SKIP() << "this system refuses seccomp filters";
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.errors.find(std::strerror(error)), std::string::npos) << result.errors;
        EXPECT_NE(Inode("data/scores.dat"), scores) << "the score table is saved anew";
    }
}

// A game folder of a player's, started once by root: the files root saves stay the player's, and
// the player's next start saves them as ever, naming none read-only.
TEST_F(ProgramTest, AStartAsRootLeavesThePlayersFilesThePlayers) {
    if (!PlayerCanStartTheGame()) GTEST_SKIP() << "only root can start the game as another user who reaches it";
    std::ofstream(Folder() / "config.cfg", std::ios::binary) << "# the player's note\r\nscreenWidth = 640\r\n";
    ASSERT_TRUE(GiveFolderToPlayer());

    ProgramRun run = TenFrames();
    const ProgramResult asRoot = apptest::RunProgram(run);
    ASSERT_EQ(asRoot.exitCode, 0) << asRoot.errors;
    EXPECT_EQ(Bytes("config.cfg.refused"), "# the player's note\r\nscreenWidth = 640\r\n");
    for (const char* name : {"config.cfg", "config.cfg.refused", "Actions.cfg"}) {
        EXPECT_EQ(OwnerOf(name), Player()) << name << " after the start as root";
    }

    run.asOtherUser = true;
    const ProgramResult asPlayer = apptest::RunProgram(run);
    ASSERT_EQ(asPlayer.exitCode, 0) << asPlayer.errors;
    EXPECT_EQ(asPlayer.errors.find("read-only"), std::string::npos) << asPlayer.errors;
    EXPECT_EQ(asPlayer.errors.find("belongs to"), std::string::npos) << asPlayer.errors;
    for (const char* name : {"config.cfg", "Actions.cfg"}) EXPECT_EQ(OwnerOf(name), Player()) << name;
}

// A fresh game folder of a player's, started first by root, which saves the settings, a score
// and a game there: what root made new (the files, the saves' folder) is the player's, and the
// player's next start saves all three again, calling none of them another's.
TEST_F(ProgramTest, WhatAStartAsRootMakesNewInAPlayersFolderIsThePlayers) {
    if (!PlayerCanStartTheGame()) GTEST_SKIP() << "only root can start the game as another user who reaches it";
    const char* const made[] = {"config.cfg", "Actions.cfg", "data/scores.dat", "data/Saves", "data/Saves/save1.sav"};
    for (const char* name : made) fs::remove_all(Folder() / name);
    AddToMainLoop("    if frames == 2 then SetScoreLine('Driver', 5000, 0); SaveGame('save1.sav') end\n");
    ASSERT_TRUE(GiveFolderToPlayer());

    ProgramRun run = TenFrames();
    const ProgramResult asRoot = apptest::RunProgram(run);
    ASSERT_EQ(asRoot.exitCode, 0) << asRoot.errors;
    for (const char* name : made) EXPECT_EQ(OwnerOf(name), Player()) << name << " after the start as root";

    const ino_t scores = Inode("data/scores.dat");
    const ino_t game = Inode("data/Saves/save1.sav");
    run.asOtherUser = true;
    const ProgramResult asPlayer = apptest::RunProgram(run);
    ASSERT_EQ(asPlayer.exitCode, 0) << asPlayer.errors;
    for (const char* said : {"belongs to", "read-only", "not stored", "Cannot write"}) {
        EXPECT_EQ(asPlayer.errors.find(said), std::string::npos) << said << " in: " << asPlayer.errors;
    }
    EXPECT_NE(Inode("data/scores.dat"), scores) << "the player's score table is saved anew";
    EXPECT_NE(Inode("data/Saves/save1.sav"), game) << "the player's game is saved anew";
    for (const char* name : made) EXPECT_EQ(OwnerOf(name), Player()) << name;
}

// The sample's main script fails in its third frame: the game ends there with the script's error
// (its line named) on stderr and a non-zero exit, giving back every engine object it held.
TEST_F(ProgramTest, AMainScriptThatFailsEndsTheGameWithItsErrorAndLeavesNothingBehind) {
    const long line = AddToMainLoop("    if frames == 3 then error('the main script broke') end\n");
    const std::string message = "[string \"main\"]:" + std::to_string(line) + ": the main script broke";

    const ProgramResult result = Run({"--windowed"}, {{"VX_FRAMES", "100000"}});
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    EXPECT_NE(result.errors.find("Script main failed: " + message + "\n"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("vexmoor: the game ends because its script \"main\" failed: " + message),
              std::string::npos)
        << result.errors;
    EXPECT_EQ(result.errors.find(kPendingObjectReport), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find(kNoLiveObjectReport), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("LeakSanitizer"), std::string::npos) << result.errors;
}

TEST_F(ProgramTest, TheStartSwitchesChooseTheWindowModeInConfigCfg) {
    const ProgramResult fullScreen = Run({"--fullscreen"});
    ASSERT_EQ(fullScreen.exitCode, 0) << fullScreen.errors;
    EXPECT_NE(Bytes("config.cfg").find("fullScreen = 1\r\n"), std::string::npos);

    const ProgramResult windowed = Run({"--windowed"});
    ASSERT_EQ(windowed.exitCode, 0) << windowed.errors;
    EXPECT_NE(Bytes("config.cfg").find("fullScreen = 0\r\n"), std::string::npos);
}

TEST_F(ProgramTest, HelpNamesTheSwitchesAndAnUnknownArgumentStartsNothing) {
    const ProgramResult help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text : {"--windowed", "--fullscreen", "without the launcher", "VX_FRAMES", "VX_NO_EXIT_ACTIONS",
                             "need a display", "SDL_VIDEODRIVER=offscreen"}) {
        EXPECT_NE(help.output.find(text), std::string::npos) << text;
    }
    EXPECT_FALSE(fs::exists(Folder() / "config.cfg"));

    const ProgramResult wrong = Run({"--windwed\x1b[2J\xc1\x9b"});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.errors.find("--windwed\\x1b[2J\\xc1\\x9b"), std::string::npos)
        << "shown, not sent to the terminal: " << wrong.errors;
    const ProgramResult both = Run({"--windowed", "--fullscreen"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.errors.find("exclude each other"), std::string::npos) << both.errors;
    EXPECT_FALSE(fs::exists(Folder() / "config.cfg"));
}

// Two copies started together, each in its own working folder: the one that gets the lock runs
// (until it is killed, as nothing ends it), the other says so, exits with 1 and leaves its
// config.cfg alone. The killed copy's lock then does not keep the next start from running.
TEST_F(ProgramTest, OnlyOneCopyRunsAtATimeAndACrashedOneBlocksNothing) {
    testsupport::TempDir runtime;
    testsupport::TempDir otherFolder;
    testsupport::CopyGameFolder(VX_SAMPLE_DATA, otherFolder.Path());
    const std::string settings = "screenWidth = 320\n";
    std::ofstream(Folder() / "config.cfg") << settings;
    std::ofstream(otherFolder / "config.cfg") << settings;

    ProgramRun run;
    run.arguments = {"--windowed"};
    run.runtimeFolder = runtime.Path();
    run.environment = {{"SDL_VIDEODRIVER", kVideoDriver}};
    run.folder = Folder();
    apptest::StartedProgram first(run);
    run.folder = otherFolder.Path();
    apptest::StartedProgram second(run);
    while (!first.Ended() && !second.Ended()) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const bool firstRuns = second.Ended();
    apptest::StartedProgram& refused = firstRuns ? second : first;
    const fs::path refusedFolder = firstRuns ? otherFolder.Path() : Folder();
    const ProgramResult result = refused.Wait();
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    EXPECT_NE(result.errors.find("another copy of the game is already running"), std::string::npos) << result.errors;
    EXPECT_FALSE((firstRuns ? first : second).Ended()) << "the copy holding the lock runs on";
    EXPECT_EQ(ReadBytes(refusedFolder / "config.cfg"), settings);

    ASSERT_EQ(kill(firstRuns ? first.Pid() : second.Pid(), SIGKILL), 0);
    (firstRuns ? first : second).Wait();
    run.folder = refusedFolder;
    run.environment.emplace_back("VX_FRAMES", "10");
    const ProgramResult next = apptest::RunProgram(run);
    EXPECT_EQ(next.exitCode, 0) << next.errors;
}

// Whoever can plant something where the lock lies (a pipe, in a shared folder) neither keeps the
// game from starting nor makes the start hang: the game runs without the check and says so.
TEST_F(ProgramTest, ALockFileThatIsNoFileOfTheUsersOwnNeitherBlocksNorHangsTheStart) {
    testsupport::TempDir runtime;
    ASSERT_EQ(mkfifo((runtime / kSingleInstanceName).c_str(), 0600), 0);
    ProgramRun run;
    run.folder = Folder();
    run.runtimeFolder = runtime.Path();
    run.environment = {{"VX_FRAMES", "10"}, {"VX_LOG", "stderr"}, {"SDL_VIDEODRIVER", kVideoDriver}};
    const ProgramResult result = apptest::RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.errors.find("not checking for another copy"), std::string::npos) << result.errors;
}

// The title and each sample level start without a warning: no data refused, no texture the sample
// names and does not ship.
TEST_F(ProgramTest, TheSampleGameDataLoadsWithoutComplaint) {
    const std::string scores = Bytes("data/scores.dat");
    ASSERT_FALSE(scores.empty()) << "the build writes the sample score table";

    const ProgramResult result = Run();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors.find("refused"), std::string::npos) << result.errors;
    EXPECT_EQ(Bytes("data/scores.dat"), scores) << "a run without a new score leaves the table alone";
    for (const char* level : {"level1", "level2", "level3"}) {
        const ProgramResult played = Run({"--windowed"}, {{"VX_LEVEL", level}, {"VX_FRAMES", "3"}});
        ASSERT_EQ(played.exitCode, 0) << level << ": " << played.errors;
        EXPECT_EQ(played.errors.find("The texture"), std::string::npos) << level << ": " << played.errors;
        EXPECT_EQ(played.errors.find("refused"), std::string::npos) << level << ": " << played.errors;
    }
}

// Warnings reach stderr without VX_LOG: a line of Actions.cfg left out, a missing texture (named by
// its file as on disk); the rest of the log does not.
TEST_F(ProgramTest, WarningsReachStderrWithoutVxLog) {
    std::ofstream(Folder() / "Actions.cfg", std::ios::app) << "no action name\r\n";
    fs::remove(Folder() / "data/textures/beacon.tga");
    const ProgramResult result = Run({"--windowed"}, {{"VX_LOG", ""}, {"VX_LEVEL", "level1"}, {"VX_FRAMES", "3"}});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.errors.find("Actions.cfg, line"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("The texture data/textures/beacon.tga is missing"), std::string::npos)
        << result.errors;
    EXPECT_EQ(result.errors.find("Live engine objects"), std::string::npos) << "a report, VX_LOG's only";
}

TEST_F(ProgramTest, DamagedGameDataIsNamedInTheLogAndTheGameStillRuns) {
    std::ofstream(Folder() / "data" / "w_info.dat") << "hmgun;n_hmgun;100;1;0;0;8\n" << std::string(5000, 'x') << "\n";
    std::ofstream(Folder() / "data" / "enemies.dat") << "walker 1;a;2;b;c;d\n";
    const std::string scores = Bytes("data/scores.dat");
    std::ofstream(Folder() / "data" / "scores.dat", std::ios::binary) << scores.substr(0, scores.size() - 1);

    const ProgramResult result = Run();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    for (const char* file :
         {"data\\enemies.dat refused", "Data\\w_info.dat, line 2 left out", "Data\\scores.dat refused"}) {
        EXPECT_NE(result.errors.find(file), std::string::npos) << file << "\n" << result.errors;
    }
}

// A working folder the game cannot write to: it runs on the settings it read and its start
// choice, saying at the start why config.cfg cannot be written; at its end it says which files it
// could not write and exits with 1, every file as it was.
TEST_F(ProgramTest, AFolderThatCannotBeWrittenRunsAndSaysWhyItsFilesAreNotWritten) {
    ASSERT_EQ(Run({"--fullscreen"}).exitCode, 0);
    const std::string settings = Bytes("config.cfg");
    const std::string bindings = Bytes("Actions.cfg");
    const ProgramResult result = RunWhereFolderTakesNoNewFile(Folder());

    EXPECT_EQ(result.exitCode, 1) << result.errors;
    for (const char* said :
         {"config.cfg cannot be written in the working folder", "Permission denied",
          "cannot write the key bindings to Actions.cfg", "cannot write the settings to config.cfg"}) {
        EXPECT_NE(result.errors.find(said), std::string::npos) << said << " in: " << result.errors;
    }
    EXPECT_EQ(Bytes("config.cfg"), settings);
    EXPECT_EQ(Bytes("Actions.cfg"), bindings);
}

// A score table that cannot be written (its folder takes no new file): the run says why at the
// score, and at its end that the table could not be written, exiting with 1; the table stays as
// it was.
TEST_F(ProgramTest, AScoreTableThatCannotBeWrittenEndsTheRunWithExitCodeOne) {
    AddToMainLoop("    if frames == 2 then SetScoreLine('Driver', 5000, 0) end\n");
    const std::string scores = Bytes("data/scores.dat");
    const ProgramResult result = RunWhereFolderTakesNoNewFile(Folder() / "data");

    EXPECT_EQ(result.exitCode, 1) << result.errors;
    for (const char* said : {"Cannot write the score table to Data\\scores.dat (Permission denied)",
                             "vexmoor: cannot write the score table to Data\\scores.dat (Permission denied)"}) {
        EXPECT_NE(result.errors.find(said), std::string::npos) << said << " in: " << result.errors;
    }
    EXPECT_EQ(Bytes("data/scores.dat"), scores);
}

// A working folder the game may write and enter but not list (mode 0333, as a user other than
// root): the score is saved in data/scores.dat, where every load reads it, and no folder is made
// beside data; Actions.cfg, which the load cannot find without the listing, is said unreadable
// and left as it is.
TEST_F(ProgramTest, AWorkingFolderThatCannotBeListedSavesWhereTheGameReads) {
    AddToMainLoop("    if frames == 2 then SetScoreLine('Driver', 5000, 0) end\n");
    const std::string scores = Bytes("data/scores.dat");
    const std::string bindings = Bytes("Actions.cfg");
    const fs::perms enterAndWrite = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                    fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec;
    const auto folders = [&] {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder())) {
            if (entry.is_directory()) names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> foldersBefore = folders();
    const ProgramResult result = RunWhereFolderHas(Folder(), enterAndWrite);

    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(Bytes("data/scores.dat"), scores) << "the score is saved where the game reads it";
    EXPECT_EQ(folders(), foldersBefore);
    const char said[] = "Actions.cfg cannot be read (the working folder cannot be listed (Permission denied))";
    EXPECT_NE(result.errors.find(said), std::string::npos) << result.errors;
    EXPECT_EQ(Bytes("Actions.cfg"), bindings);
}

// A start that cannot succeed: each says why on stderr, exits with 1 and leaves the files that a
// successful run wrote exactly as they were. The failing runs are held to the permission bits,
// root too.
struct FailedStart {
    const char* name;
    std::vector<std::string> arguments;
    void (*breakFolder)(const fs::path& folder);
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> unsetEnvironment;
    const char* message;
};

void WriteList(const fs::path& folder, const char* text) { std::ofstream(folder / "data/scripts/list.dat") << text; }

// clang-format off
const FailedStart kFailedStarts[] = {
    {"NoScriptList", {"--windowed"}, [](const fs::path& folder) { fs::remove(folder / "data/scripts/list.dat"); }, {},
     {}, "cannot load the script list data/scripts/list.dat"},
    {"ListedScriptMissing", {"--windowed"},
     [](const fs::path& folder) { WriteList(folder, "main t_system\nghost t_level\n"); }, {}, {},
     "the script file Data\\Scripts\\ghost.lua it names is missing"},
    // A list that is there but cannot be read is no folder without game data: the reason is the system's.
    {"UnreadableScriptList", {"--windowed"},
     [](const fs::path& folder) { fs::permissions(folder / "data/scripts/list.dat", fs::perms::none); }, {}, {},
     "cannot load the script list data/scripts/list.dat in the working folder"},
    {"NoMainScript",
     {"--windowed"},
     [](const fs::path& folder) {
         fs::rename(folder / "data/scripts/main.lua", folder / "data/scripts/other.lua");
         WriteList(folder, "other t_system interface\n");
     },
     {}, {}, "names no script \"main\""},
    {"NoWindow", {"--windowed"}, [](const fs::path&) {}, {{"SDL_VIDEODRIVER", "x11"}}, {"DISPLAY", "WAYLAND_DISPLAY"},
     "cannot open the game window"},
    // The launcher names the way that works without a display, not the switches that fail too.
    {"NoDisplayForTheLauncher", {}, [](const fs::path&) {}, {}, {"DISPLAY", "WAYLAND_DISPLAY"},
     "cannot show the launcher: no display can be opened (neither DISPLAY nor WAYLAND_DISPLAY names a usable one); "
     "the launcher and the game's window need a display (X11 or Wayland); SDL_VIDEODRIVER=offscreen with --windowed "
     "runs the game unseen"},
    // Without a display the game runs without a window only when SDL_VIDEODRIVER asks for that.
    {"NoDisplay", {"--windowed"}, [](const fs::path&) {}, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
     "cannot open the game window: no display answers"},
};
// clang-format on

void PrintTo(const FailedStart& failure, std::ostream* out) { *out << failure.name; }

class FailedStartTest : public ProgramTest, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStartTest, SaysWhyExitsNonZeroAndOverwritesNothing) {
    const FailedStart& failure = GetParam();
    ASSERT_EQ(Run().exitCode, 0);
    const std::string settings = Bytes("config.cfg");
    const std::string bindings = Bytes("Actions.cfg");
    failure.breakFolder(Folder());

    ProgramRun run;
    run.folder = Folder();
    run.arguments = failure.arguments;
    run.environment = {{"VX_FRAMES", "10"}, {"SDL_VIDEODRIVER", kVideoDriver}};
    run.environment.insert(run.environment.end(), failure.environment.begin(), failure.environment.end());
    run.unsetEnvironment = failure.unsetEnvironment;
    run.unprivileged = true;
    const ProgramResult result = apptest::RunProgram(run);

    EXPECT_EQ(result.exitCode, 1) << result.errors;
    EXPECT_NE(result.errors.find(failure.message), std::string::npos) << result.errors;
    EXPECT_EQ(Bytes("config.cfg"), settings);
    EXPECT_EQ(Bytes("Actions.cfg"), bindings);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedStartTest, ::testing::ValuesIn(kFailedStarts),
                         [](const ::testing::TestParamInfo<FailedStart>& info) { return info.param.name; });

}  // namespace
