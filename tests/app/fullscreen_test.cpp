// A fullscreen start at the default 640 x 480 on a display whose one mode is 1024 x 768 (a virtual
// display, which cannot switch modes, and no window manager): the game's window covers the
// display, every screen is laid out for the 1024 x 768 the game draws, so each stands whole (the
// texts nearest the picture's edges where a 1024 x 768 screen has them), and config.cfg keeps the
// player's 640 x 480.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "InputTimeline.h"
#include "PrivateDisplay.h"
#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "WorkingFolder.h"

namespace {

using apptest::Box;
using apptest::PrivateDisplay;

constexpr int kDisplayWidth = 1024;
constexpr int kDisplayHeight = 768;

// A text a screen shows, and where on a 1024 x 768 screen.
struct Text {
    const char* what;
    Box box;
};

// A screen on the way from the title into a mission, the pass it is shown on and its texts.
struct Screen {
    const char* name;
    int pass;
    std::vector<Text> texts;
};

// The title, the menu (Tab), the shop (Enter on Play), the mission (a click on the shop's Done)
// and its pause (Escape).
const std::vector<Screen> kScreens{
    {"title", 8, {{"the name plate", {352, 154, 672, 210}}, {"the keys at the bottom", {362, 570, 662, 598}}}},
    {"menu", 13, {{"Play", {472, 305, 552, 335}}, {"Quit", {472, 465, 552, 495}}}},
    {"shop", 19, {{"its title", {470, 155, 560, 190}}, {"Done", {620, 565, 705, 595}}}},
    {"mission",
     30,
     {{"the weapon's key, top left", {8, 56, 142, 78}},
      {"Money, top right", {875, 20, 990, 50}},
      {"Life, bottom left", {20, 720, 120, 752}}}},
    {"pause", 33, {{"Paused, bottom left", {50, 670, 160, 702}}}},
};
constexpr int kPasses = 34;
constexpr int kDoneX = 662, kDoneY = 578;  // the shop's Done on a 1024 x 768 screen

class FullScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_display.Name().empty()) << "Xvfb did not start";
        apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path());
    }

    // Starts the game fullscreen and plays the way through the screens, keeping a picture of
    // each; returns where the game's window stood on the display.
    PrivateDisplay::Geometry PlayFullScreen() {
        apptest::InputTimeline input;
        input.Press(10, "Tab").Press(14, "Enter").Click(21, kDoneX, kDoneY).Press(31, "Esc");
        m_folder.Write("play.rec", input.Encode());
        std::string shots;
        for (const Screen& screen : kScreens) {
            if (!shots.empty()) shots += ';';
            shots += Picture(screen).string() + ":" + std::to_string(screen.pass);
        }
        apptest::ProgramRun run;
        run.folder = m_folder.Path();
        run.arguments = {"--fullscreen"};
        run.timeLimit = std::chrono::seconds(120);
        run.environment = {{"DISPLAY", m_display.Name()},
                           {"VX_REPLAY", "play.rec"},
                           {"VX_FRAME_TIME", "0.05"},
                           {"VX_SEED", "3"},
                           {"VX_MEDIA_SILENT", "1"},
                           {"VX_SCREENSHOT", shots},
                           {"VX_FRAMES", std::to_string(kPasses)}};
        run.unsetEnvironment = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        apptest::StartedProgram program(run);
        PrivateDisplay::Geometry window;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!program.Ended() && std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> windows = m_display.Windows("vexmoor");
            if (!windows.empty()) {
                window = m_display.WindowGeometry(windows.front());
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_result = program.Wait();
        return window;
    }

    std::filesystem::path Picture(const Screen& screen) const {
        return m_folder.Path() / (std::string(screen.name) + ".png");
    }

    PrivateDisplay m_display{"1024x768x24"};
    apptest::WorkingFolder m_folder;
    apptest::ProgramResult m_result;
};

TEST_F(FullScreenTest, AtASizeTheDisplayLacksTheGameFillsItWithEveryScreenWhole) {
    const PrivateDisplay::Geometry window = PlayFullScreen();
    ASSERT_EQ(m_result.exitCode, 0) << m_result.errors;
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, kDisplayWidth);
    EXPECT_EQ(window.height, kDisplayHeight);
    for (const Screen& screen : kScreens) {
        const SPImage picture = apptest::ReadShot(Picture(screen));
        EXPECT_EQ(picture.width, static_cast<uint32_t>(kDisplayWidth)) << screen.name;
        EXPECT_EQ(picture.height, static_cast<uint32_t>(kDisplayHeight)) << screen.name;
        for (const Text& text : screen.texts)
            EXPECT_GT(apptest::Whites(picture, text.box), 20) << screen.name << ": " << text.what;
    }
    const std::string settings = apptest::ReadBytes(m_folder.Path() / "config.cfg");
    for (const char* kept : {"screenWidth = 640\r\n", "screenHeight = 480\r\n", "fullScreen = 1\r\n"}) {
        EXPECT_NE(settings.find(kept), std::string::npos) << "config.cfg keeps " << kept << settings;
    }
}

}  // namespace
