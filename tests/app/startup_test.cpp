// The command line, the start choice it stands for, and the game window's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "WorkingFolder.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Launcher.h"
#include "app/StartChoice.h"
#include "core/PSettings.h"
#include "core/Result.h"
#include "core/SettingsVariables.h"
#include "platform/PathResolver.h"
#include "platform/Window.h"
#include "support/LogCapture.h"
#include "support/UnreadableFile.h"

namespace {

// One command-line case: the arguments that follow the program name and the four outcomes
// ParseCommandLine must give for them.
struct Arguments {
    std::vector<const char*> argv;
    bool startChosen;
    bool fullScreen;
    bool help;
    bool error;
};

// Lets gtest print a case as its arguments separated by spaces, so a failing parameter shows what
// was typed.
void PrintTo(const Arguments& arguments, std::ostream* out) {
    for (const char* argument : arguments.argv) *out << argument << ' ';
}

class CommandLineTest : public ::testing::TestWithParam<Arguments> {};

TEST_P(CommandLineTest, Parses) {
    // The program name goes first, because ParseCommandLine receives argc and argv as main does.
    std::vector<const char*> argv{"vexmoor"};
    argv.insert(argv.end(), GetParam().argv.begin(), GetParam().argv.end());
    const SPCommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.startChosen, GetParam().startChosen);
    EXPECT_EQ(line.fullScreen, GetParam().fullScreen);
    EXPECT_EQ(line.help, GetParam().help);
    // Only whether an error exists is checked; its text goes into the failure output.
    EXPECT_EQ(!line.error.empty(), GetParam().error) << line.error;
}

// Either mode switch sets startChosen, and repeating the same one is fine; mixing them is an
// error, with fullScreen left set by the earlier switch; -h and --help ask for help; a shortened
// switch such as --full or a word without dashes is an error.
INSTANTIATE_TEST_SUITE_P(Switches, CommandLineTest,
                         ::testing::Values(Arguments{{}, false, false, false, false},
                                           Arguments{{"--windowed"}, true, false, false, false},
                                           Arguments{{"--fullscreen"}, true, true, false, false},
                                           Arguments{{"--fullscreen", "--windowed"}, true, true, false, true},
                                           Arguments{{"--windowed", "--windowed"}, true, false, false, false},
                                           Arguments{{"-h"}, false, false, true, false},
                                           Arguments{{"--help"}, false, false, true, false},
                                           Arguments{{"--full"}, false, false, false, true},
                                           Arguments{{"fullscreen"}, false, false, false, true}));

// Every environment variable the playing guide's list names (a line "- `VX_...`") is in the help.
TEST(CommandLineHelpTest, ListsEveryEnvironmentVariableOfThePlayingGuide) {
    // VX_PLAYING_GUIDE is the guide's path, given to the test at build time.
    const std::string guide = apptest::ReadBytes(VX_PLAYING_GUIDE);
    // Captures the name from list lines that start with "- `" right after a newline: "\n-
    // `VX_SEED`" gives VX_SEED; a match on the file's very first line is not possible.
    const std::regex listed(R"(\n- `(VX_[A-Z_]+))");
    std::vector<std::string> names;
    for (std::sregex_iterator it(guide.begin(), guide.end(), listed), end; it != end; ++it) {
        names.push_back((*it)[1]);
    }
    // A floor of eight catches a guide whose list changed shape so that the pattern finds little
    // or nothing.
    EXPECT_GE(names.size(), 8u) << "the playing guide's environment list moved";
    const std::string help = CommandLineHelp();
    // Each name must appear in the help indented by two spaces and followed by '='.
    for (const std::string& name : names) EXPECT_NE(help.find("  " + name + "="), std::string::npos) << name;
}

// A working folder that holds game data (a script list).
class StartChoiceTest : public ::testing::Test {
protected:
    // A single script line is enough for the folder to count as holding game data.
    void SetUp() override { m_folder.Write("data/scripts/list.dat", "main t_system\n"); }

    apptest::WorkingFolder m_folder;
    CPSettings m_settings;
};

TEST_F(StartChoiceTest, AFolderWithoutGameDataStartsNothingAndKeepsNoConfig) {
    std::filesystem::remove_all(m_folder.Path() / "data");
    platform::InvalidateListings();
    std::string error;
    // The direct call and the launcher's start button report the same missing-data reason;
    // OnButton still returns true, and no config.cfg is written.
    EXPECT_FALSE(ApplyStartChoice(true, error));
    EXPECT_NE(error.find("holds no game data"), std::string::npos) << error;
    CPLauncherButtons start;
    EXPECT_TRUE(start.OnButton(platform::LauncherButton::StartWindowed));
    EXPECT_NE(start.Failure().find("holds no game data"), std::string::npos) << start.Failure();
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "config.cfg"));
}

// A script list that is there but cannot be read (write-only, no permission at all, a read that
// fails) is said with the system's reason, not as a folder without game data, and nothing is
// written.
TEST_F(StartChoiceTest, AScriptListThatCannotBeReadIsSaidWithTheSystemsReason) {
    const std::filesystem::path list = m_folder.Path() / "data/scripts/list.dat";
    // Each way makes the list unreadable differently; owner read and write are restored after each
    // way, so the next way starts from a normal file.
    for (const testsupport::UnreadableFile& way : testsupport::kUnreadableFiles) {
        SCOPED_TRACE(way.name);
        std::filesystem::permissions(list, way.mode);
        std::string error;
        testsupport::LoadUnreadable(way, [&] { EXPECT_FALSE(ApplyStartChoice(true, error)); });
        std::filesystem::permissions(list, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // The message gives the list's relative path, the current directory and the strerror text
        // of the errno that way expects.
        EXPECT_EQ(error, "cannot load the script list data/scripts/list.dat in the working folder " +
                             std::filesystem::current_path().string() + " (" + std::strerror(way.reason) + ")");
        EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "config.cfg"));
    }
}

TEST_F(StartChoiceTest, SavesTheChoiceWithTheSettingsItFinds) {
    // A setting already in the file must survive the save, next to the chosen fullScreen = 1, with
    // every line ending in CRLF.
    m_folder.Write("config.cfg", "screenWidth = 800\n");
    std::string error;
    ASSERT_TRUE(ApplyStartChoice(true, error)) << error;
    const std::string saved = apptest::ReadBytes(m_folder.Path() / "config.cfg");
    EXPECT_NE(saved.find("fullScreen = 1\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("screenWidth = 800\r\n"), std::string::npos) << saved;
}

TEST_F(StartChoiceTest, CreatesAMissingConfigWithTheDefaults) {
    std::string error;
    ASSERT_TRUE(ApplyStartChoice(false, error)) << error;
    const std::string saved = apptest::ReadBytes(m_folder.Path() / "config.cfg");
    EXPECT_NE(saved.find("fullScreen = 0\r\n"), std::string::npos) << saved;
    // Twenty newlines mean twenty setting lines were written where no config existed.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 20) << "every setting: " << saved;
}

// A choice that cannot be saved is the run's all the same: the start goes on and says why.
TEST_F(StartChoiceTest, StartsWhenConfigCannotBeWrittenAndSaysWhy) {
    // A directory named config.cfg makes writing the file fail while the folder itself stays
    // usable.
    std::filesystem::create_directory(m_folder.Path() / "config.cfg");
    platform::InvalidateListings();
    std::string error;
    const std::string said = testsupport::LogOf([&] { EXPECT_TRUE(ApplyStartChoice(true, error)) << error; });
    // The choice still reaches the global, which is then reset so later tests start from 0.
    EXPECT_EQ(g_fullScreen, 1);
    g_fullScreen = 0;
    EXPECT_NE(said.find("config.cfg cannot be written in the working folder"), std::string::npos) << said;
}

// The launcher's buttons: a start saves the window mode with the settings in memory (the
// launcher loaded config.cfg before) and ends the launcher; Options keeps it open; Exit ends it
// without writing anything.
TEST_F(StartChoiceTest, TheLauncherButtonsSaveTheStartChoiceOrNothing) {
    // Set before any button, so the saved file is seen to take the in-memory value 1024 rather
    // than one read from disk.
    g_screenWidth = 1024;
    CPLauncherButtons exit;
    EXPECT_TRUE(exit.OnButton(platform::LauncherButton::Exit));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "config.cfg"));

    for (const bool fullScreen : {true, false}) {
        CPLauncherButtons buttons;
        EXPECT_TRUE(buttons.OnButton(fullScreen ? platform::LauncherButton::StartFullScreen
                                                : platform::LauncherButton::StartWindowed));
        EXPECT_TRUE(buttons.Failure().empty()) << buttons.Failure();
        const std::string saved = apptest::ReadBytes(m_folder.Path() / "config.cfg");
        EXPECT_NE(saved.find(fullScreen ? "fullScreen = 1\r\n" : "fullScreen = 0\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("screenWidth = 1024\r\n"), std::string::npos) << saved;
    }

    std::filesystem::remove(m_folder.Path() / "config.cfg");
    // Putting a directory in the file's place makes the next save fail.
    std::filesystem::create_directory(m_folder.Path() / "config.cfg");
    platform::InvalidateListings();
    CPLauncherButtons unsaved;
    // Set to full screen first, so the windowed start is seen to change the global even though
    // nothing can be saved.
    g_fullScreen = 1;
    EXPECT_TRUE(unsaved.OnButton(platform::LauncherButton::StartWindowed));
    EXPECT_TRUE(unsaved.Failure().empty()) << "a choice that cannot be saved still starts: " << unsaved.Failure();
    EXPECT_EQ(g_fullScreen, 0);
}

TEST(AppWindowTest, TheClientAreaIsExactlyTheConfiguredSize) {
    CPApplication application;
    std::string error;
    ASSERT_EQ(application.CreateAppWindow(true, 320, 200, "Vexmoor", error), S_OK) << error;
    EXPECT_EQ(application.GetWindow()->ClientWidth(), 320);
    EXPECT_EQ(application.GetWindow()->ClientHeight(), 200);
}

TEST(AppWindowTest, AWindowThatCannotOpenIsAFailureWithAReason) {
    CPApplication application;
    std::string error;
    // A zero size gives E_FAIL, keeps no window and leaves a non-empty reason.
    EXPECT_EQ(application.CreateAppWindow(true, 0, 0, "Vexmoor", error), E_FAIL);
    EXPECT_EQ(application.GetWindow(), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
