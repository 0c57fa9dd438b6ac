// The application run in this process on a copy of the sample data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "WorkingFolder.h"
#include "app/Application.h"
#include "app/StartChoice.h"
#include "core/PGlobalTimer.h"
#include "core/PMMObject.h"
#include "core/PSettings.h"
#include "core/SettingsVariables.h"
#include "platform/PathResolver.h"
#include "platform/WindowMessage.h"

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path());
        platform::InvalidateListings();
        platform::GetMessageQueue().Clear();
        // Off screen: windows of parallel tests on a shared display would take the focus, and a
        // game whose window is inactive pauses.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    void TearDown() override {
        g_fullScreen = 0;
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("VX_FRAMES");
        platform::GetMessageQueue().Clear();
    }

    bool Written(const char* name) const { return std::filesystem::exists(m_folder.Path() / name); }

    apptest::WorkingFolder m_folder;
};

TEST_F(ApplicationTest, AFullRunLeavesNoEngineObjectAlive) {
    setenv("VX_FRAMES", "5", 1);
    const int32_t liveBefore = IPMMObject::CountLiveObjects();
    {
        CPApplication application;
        application.Init();
        ASSERT_EQ(application.Run(), 0);
    }
    EXPECT_EQ(IPMMObject::CountLiveObjects(), liveBefore);
    EXPECT_EQ(IPMMObject::CountPendingObjects(), 0);
}

TEST_F(ApplicationTest, ClosingTheWindowEndsTheRunAndStillWritesTheFiles) {
    setenv("VX_FRAMES", "100000", 1);  // only a failure to close would end the game this way
    std::filesystem::remove(m_folder.Path() / "Actions.cfg");
    platform::InvalidateListings();
    platform::GetMessageQueue().Post({platform::MessageType::Close});
    {
        CPApplication application;
        application.Init();
        ASSERT_EQ(application.Run(), 0);
    }
    EXPECT_LT(g_frameCounter, 10);
    EXPECT_TRUE(Written("Actions.cfg"));
    EXPECT_TRUE(Written("config.cfg"));
}

// Escape typed on the title opens the sample's menu: the game runs on to its last frame.
TEST_F(ApplicationTest, EscapeTypedInTheGameDoesNotEndIt) {
    setenv("VX_FRAMES", "30", 1);
    platform::GetMessageQueue().Post({platform::MessageType::Char, 27});
    {
        CPApplication application;
        application.Init();
        ASSERT_EQ(application.Run(), 0);
    }
    EXPECT_GE(g_frameCounter, 30);
}

// Fullscreen at 640 x 480 on a display without that mode (the offscreen driver's one mode is
// 1024 x 768): the scripts lay their screens out for the desktop's size the game draws, and
// config.cfg keeps the player's size.
TEST_F(ApplicationTest, FullScreenWithoutTheDisplayModeRunsAtTheDesktopsSizeAndKeepsTheSetting) {
    m_folder.Write("data/scripts/main.lua", R"(local width, height = GetCurrentResolution()
local file = io.open("resolution.txt", "w")
file:write(width .. " x " .. height)
file:close()
KillAllTasks()
Update()
)");
    m_folder.Write("config.cfg", "fullScreen = 1\r\nscreenWidth = 640\r\nscreenHeight = 480\r\n");
    {
        CPApplication application;
        application.Init();
        GetSettings()->Load("config.cfg");
        ASSERT_EQ(application.Run(), 0);
    }
    EXPECT_EQ(apptest::ReadBytes(m_folder.Path() / "resolution.txt"), "1024 x 768");
    const std::string settings = apptest::ReadBytes(m_folder.Path() / "config.cfg");
    EXPECT_NE(settings.find("screenWidth = 640\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("screenHeight = 480\r\n"), std::string::npos) << settings;
    EXPECT_EQ(g_screenWidth, 640) << "the setting in memory too, once the run is over";
}

// What keeps config.cfg from being saved, and how the game was started.
struct RefusedSave {
    const char* name;
    const char* settings;  // config.cfg
    void (*refuse)(const apptest::WorkingFolder& folder);
    bool fromTheLauncher;  // else from the command line
};

void TakeEveryAsideName(const apptest::WorkingFolder& folder) {
    for (int name = 1; name <= 100; ++name) {
        folder.Write("config.cfg.refused" + (name == 1 ? std::string() : std::to_string(name)), "old\n");
    }
}

void MakeConfigReadOnly(const apptest::WorkingFolder& folder) {
    std::filesystem::permissions(folder.Path() / "config.cfg", std::filesystem::perms::owner_read);
}

void PrintTo(const RefusedSave& refused, std::ostream* out) { *out << refused.name; }

class StartChoiceRunTest : public ApplicationTest, public ::testing::WithParamInterface<RefusedSave> {
protected:
    void TearDown() override {
        g_fullScreen = 0;
        g_screenWidth = 640;
        ApplicationTest::TearDown();
    }
};

// The choices made for a run (the window mode, an Options choice in the launcher) are the run's
// whether or not config.cfg could store them: the game does not read the file again over them.
// A config.cfg the game leaves as it is (read-only, or not to be kept aside) ends the run with 0.
TEST_P(StartChoiceRunTest, AChoiceThatCannotBeSavedStillAppliesToTheRun) {
    setenv("VX_FRAMES", "2", 1);
    const std::string settings = GetParam().settings;
    m_folder.Write("config.cfg", settings);
    GetParam().refuse(m_folder);
    {
        CPApplication application;
        application.Init();
        std::string error;
        if (GetParam().fromTheLauncher) {
            GetSettings()->Load("config.cfg");
            g_screenWidth = 800;  // as the Options dialog's OK stores it
            ASSERT_TRUE(SaveStartChoice(false, error)) << error;
        } else {
            ASSERT_TRUE(ApplyStartChoice(false, error)) << error;
        }
        EXPECT_EQ(application.Run(), 0) << "a file the game leaves as it is is no failure of the run";
    }
    EXPECT_EQ(g_fullScreen, 0) << "the window opened was windowed";
    EXPECT_EQ(g_screenWidth, GetParam().fromTheLauncher ? 800 : 320);
    EXPECT_EQ(apptest::ReadBytes(m_folder.Path() / "config.cfg"), settings);
}

// A damaged file (a line the save would not write back) and a clean one.
constexpr char kDamaged[] = "fullScreen = 1\r\nscreenWidth = 320\r\nbitrate = many\r\n";
constexpr char kClean[] = "fullScreen = 1\r\nscreenWidth = 320\r\n";

INSTANTIATE_TEST_SUITE_P(Refusals, StartChoiceRunTest,
                         ::testing::Values(RefusedSave{"AsideNamesTaken", kDamaged, TakeEveryAsideName, false},
                                           RefusedSave{"AsideNamesTakenLauncher", kDamaged, TakeEveryAsideName, true},
                                           RefusedSave{"ReadOnlyConfig", kClean, MakeConfigReadOnly, false},
                                           RefusedSave{"ReadOnlyConfigLauncher", kClean, MakeConfigReadOnly, true},
                                           RefusedSave{"ReadOnlyDamagedConfig", kDamaged, MakeConfigReadOnly, false}),
                         [](const ::testing::TestParamInfo<RefusedSave>& info) { return info.param.name; });

}  // namespace
