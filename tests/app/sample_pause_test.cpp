// The sample game's menu over a mission and its autosave, played by the real program on the
// sample data with recorded keys: Escape in a mission pauses it under the main menu (the picture
// stands still, nothing of the mission is lost, what stands beside the car stays in view),
// Escape again goes on, the menu's Quit ends the game; a finished mission is saved into the
// autosave slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "CarScriptLine.h"
#include "InputTimeline.h"
#include "LevelRecords.h"
#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "ScriptRecorder.h"
#include "StateFile.h"
#include "WorkingFolder.h"
#include "core/Scramble.h"
#include "game/PSaveGame.h"

namespace {

using apptest::Box;
using apptest::InputTimeline;

// In place of the mission's rules: the mission is finished on the script's FINISH-th pass.
constexpr char kFinishingLevel[] = R"(
local function HandleCommand(command, first, second)
end
local passes = 0
while true do
  while SetNextCommand(globalObject) do
    HandleCommand(GetCurrentCommand(globalObject), GetCurrentParams(globalObject))
  end
  passes = passes + 1
  if passes == FINISH then SendCommandByName("main", "mission_complete", "") end
  Update()
end
)";

// Things to the car's left at the start of a sample level, in units from where it starts: it
// faces north (+y) on every one and the chase view shows +x on the screen's left. The first check
// point's beacon stands beside it, the level's first tower a little ahead; a walker comes a little
// behind it (the car's script sends it on its fifth pass, long before the mission's first enemy).
constexpr PVector3 kBeaconOffset{20.0f, 0.0f, 0.0f};
constexpr PVector3 kTowerOffset{15.0f, 6.0f, 0.0f};
constexpr char kWalkerLine[] =
    "walkerFrame = (walkerFrame or 0) + 1 "
    "if walkerFrame == 5 then local x, y = GetPlayerPosition() "
    "AddEnemy('walker', x + 16, y - 7) end\n";

int Channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }
// The beacon's yellow stripes and lamp; the tower's orange squares; the walker's blue paint, as lit
// (bluer than the menu's buttons).
bool BeaconYellow(uint32_t pixel) {
    return Channel(pixel, 16) > 170 && Channel(pixel, 8) > 140 && Channel(pixel, 8) > Channel(pixel, 0) + 80;
}
bool TowerOrange(uint32_t pixel) { return Channel(pixel, 16) > 120 && Channel(pixel, 16) > Channel(pixel, 8) + 70; }
bool WalkerBlue(uint32_t pixel) {
    const int blue = Channel(pixel, 0);
    return blue > 80 && 4 * Channel(pixel, 16) < blue && 2 * Channel(pixel, 8) < blue;
}

// Where the 640 x 480 window shows each of them, and its colour.
struct Beside {
    const char* what;
    Box box;
    bool (*colour)(uint32_t pixel);
};
constexpr Beside kBesideTheCar[] = {
    {"the check point's beacon and frame", {40, 140, 170, 280}, BeaconYellow},
    {"the tower", {150, 160, 200, 210}, TowerOrange},
    {"the walker", {165, 295, 210, 330}, WalkerBlue},
};

class SamplePauseTest : public ::testing::Test {
protected:
    void SetUp() override { apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path()); }

    // Plays the level (level1 when not named) from the start of its mission with the input, in
    // frames of frameTime seconds; pictures of the frames named.
    apptest::ProgramResult Play(const InputTimeline& input, const std::vector<std::pair<std::string, int>>& shots,
                                const char* frames = "400", const char* level = "level1",
                                const char* frameTime = "0.05") {
        std::string error;
        EXPECT_TRUE(apptest::RecordScripts(m_folder, {"main", "menu", "level"}, {}, error)) << error;
        m_folder.Write("play.rec", input.Encode());
        std::string screenshots;
        for (const auto& [name, frame] : shots) {
            if (!screenshots.empty()) screenshots += ';';
            screenshots += (m_folder.Path() / (name + ".png")).string() + ":" + std::to_string(frame);
        }
        apptest::ProgramRun run;
        run.folder = m_folder.Path();
        run.timeLimit = std::chrono::seconds(180);
        run.environment = {{"VX_REPLAY", "play.rec"},
                           {"VX_FRAME_TIME", frameTime},
                           {"VX_SEED", "3"},
                           {"VX_LEVEL", level},
                           {"VX_LOG", "stderr"},
                           {"VX_MEDIA_SILENT", "1"},
                           {"VX_SCREENSHOT", screenshots},
                           {"VX_FRAMES", frames},
                           {"SDL_VIDEODRIVER", "offscreen"},
                           {"VX_STATE", "state.txt"}};
        return apptest::RunProgram(run);
    }

    // The level with its first check point's beacon and its first tower moved to the car's left.
    void PlaceLeftOfTheCar(const std::string& name) {
        SPLevelFile level;
        std::string error;
        ASSERT_TRUE(apptest::ReadLevel(m_folder, name, level, error)) << error;
        PVector3 start{};
        for (const SPLevelRecord& record : level.records) {
            if (record.name == "player") start = record.position;
        }
        bool towerPlaced = false;
        for (SPLevelRecord& record : level.records) {
            if (record.name == "chk1_beacon") record.position = start + kBeaconOffset;
            if (!towerPlaced && record.name.find("_target") != std::string::npos) {
                record.position = start + kTowerOffset;
                towerPlaced = true;
            }
        }
        ASSERT_TRUE(towerPlaced) << name << " has a tower";
        apptest::WriteLevel(m_folder, name, level);
    }

    std::vector<std::string> Heard() const { return apptest::RecordedLines(m_folder); }
    // The index of the first recorded line from `from` on that starts with the text; -1 without.
    int Find(const std::string& start, int from = 0) const {
        const std::vector<std::string> lines = Heard();
        for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i) {
            if (lines[i].rfind(start, 0) == 0) return i;
        }
        return -1;
    }
    std::string State() const { return apptest::ReadBytes(m_folder.Path() / "state.txt"); }
    std::string Picture(const std::string& name) const { return apptest::ReadBytes(m_folder.Path() / (name + ".png")); }

    apptest::WorkingFolder m_folder;
};

// Escape on pass 20 opens the menu, the game stands still under it (two pictures taken passes
// apart are the same while the car was driving), Escape goes on; Escape opens it again with Play
// highlighted, Right twice (the buttons stand in a row) highlights Quit and Space presses it: the
// game ends long before its last frame.
TEST_F(SamplePauseTest, EscapeInAMissionPausesUnderTheMenuWhoseQuitEndsTheGame) {
    InputTimeline input;
    input.Hold(5, "Up", 100)
        .Press(20, "Esc")
        .Press(40, "Esc")
        .Press(60, "Esc")
        .Press(64, "Right")
        .Press(68, "Right")
        .Press(72, "Space");
    const apptest::ProgramResult result =
        Play(input, {{"driving", 18}, {"paused", 26}, {"still", 36}, {"going", 46}, {"late", 150}});
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    const int opened = Find("menu,add_object,");
    ASSERT_GE(opened, 0) << "the menu opened";
    const int closed = Find("menu,delete_object,", opened);
    ASSERT_GT(closed, opened) << "and closed on Escape";
    const int again = Find("menu,add_object,", closed);
    ASSERT_GT(again, closed) << "and opened again";
    EXPECT_GT(Find("menu,button,quit", again), again) << "Space pressed the highlighted button";
    EXPECT_EQ(Find("main,mission_complete"), -1);

    EXPECT_FALSE(Picture("paused").empty());
    EXPECT_EQ(Picture("paused"), Picture("still")) << "nothing moves under the menu";
    EXPECT_NE(Picture("driving"), Picture("going"));
    EXPECT_NE(Picture("still"), Picture("going")) << "the game goes on after Escape";
    EXPECT_TRUE(Picture("late").empty()) << "Quit ended the game at once";
}

// At five frames a second, a tap of Escape whose press and release both fall between two frames
// pauses the game in the next frame, though the fire key, held meanwhile, typed a space with each
// of its auto-repeats (thirty a second, six a frame) that the game had not yet taken.
TEST_F(SamplePauseTest, ATapBetweenTwoSlowFramesPausesInTheNextWhileFireRepeats) {
    constexpr uint32_t kTapPass = 20;
    InputTimeline input;
    input.Hold(5, "Up", 100).Hold(6, "Space", 100);
    for (uint32_t pass = 7; pass <= kTapPass; ++pass) input.Repeat(pass, "Space", 6);
    input.Tap(kTapPass, "Esc");
    const apptest::ProgramResult result = Play(input, {{"paused", 24}, {"still", 34}}, "40", "level1", "0.2");
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    EXPECT_GE(Find("menu,add_object,"), 0) << "the pause menu opened";
    EXPECT_FALSE(Picture("paused").empty());
    EXPECT_TRUE(Picture("paused") == Picture("still")) << "the car, driving and firing, stands still under the menu";
}

// The pause hides no more of the course than the HUD does: on every sample level a beacon, a tower
// and a walker to the car's left, where the player looks round while the game stands still, show
// as much of their colours under the menu as just before it opened.
class SamplePauseViewTest : public SamplePauseTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SamplePauseViewTest, ABeaconATowerAndAnEnemyLeftOfTheCarStayInViewUnderTheMenu) {
    std::string error;
    ASSERT_TRUE(apptest::AddCarLine(m_folder, kWalkerLine, error)) << error;
    PlaceLeftOfTheCar(GetParam());
    InputTimeline input;
    input.Press(30, "Esc");
    const apptest::ProgramResult result = Play(input, {{"before", 28}, {"paused", 36}}, "40", GetParam());
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    ASSERT_GE(Find("menu,add_object,"), 0) << "the menu opened";
    const SPImage before = apptest::ReadShot(m_folder.Path() / "before.png");
    const SPImage paused = apptest::ReadShot(m_folder.Path() / "paused.png");
    for (const Beside& thing : kBesideTheCar) {
        const int shown = apptest::Matching(before, thing.box, thing.colour);
        EXPECT_GT(shown, 60) << thing.what << " in view before the pause";
        EXPECT_GE(apptest::Matching(paused, thing.box, thing.colour), shown * 3 / 4) << thing.what << " under the menu";
    }
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, SamplePauseViewTest, ::testing::Values("level1", "level2", "level3"));

// The car's keys under the menu: Left Shift (the super weapon) and Space (fire, and the menu's
// press, here of Play) act on the menu alone, and Up, held since before the pause and still held
// when the mission goes on, drives no more until pressed again. The run ends as one that let Up
// go as the pause began: the car in the same place, the super weapon's only charge unspent.
TEST_F(SamplePauseTest, UnderTheMenuTheCarTakesNoKeyAndLetsGoOfWhatWasHeld) {
    const auto play = [this](uint32_t upPasses) {
        InputTimeline input;
        input.Hold(5, "Up", upPasses).Press(20, "Esc").Press(24, "LShift").Press(28, "Space").Press(60, "Esc");
        const apptest::ProgramResult result = Play(input, {}, "70");
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return State();
    };
    const std::string heldThrough = play(60);
    const std::string letGo = play(15);
    int charges = -1;
    ASSERT_TRUE(apptest::ReadSuperCharges(heldThrough, charges)) << heldThrough;
    EXPECT_EQ(charges, 1) << "the start set-up's one charge";
    PVector3 car{}, reference{};
    ASSERT_TRUE(apptest::ReadCarPosition(heldThrough, car));
    ASSERT_TRUE(apptest::ReadCarPosition(letGo, reference));
    EXPECT_EQ(car.x, reference.x) << heldThrough << letGo;
    EXPECT_EQ(car.y, reference.y);
    EXPECT_EQ(heldThrough, letGo) << "nothing else of the mission heard the keys either";
}

// The finished mission is in the autosave, slot 13: the next mission with the mission's pay.
TEST_F(SamplePauseTest, AFinishedMissionIsSavedIntoTheAutosave) {
    std::string level = kFinishingLevel;
    level.replace(level.find("FINISH"), 6, "30");
    m_folder.Write("data/scripts/level.lua", level);
    InputTimeline input;
    input.Press(80, "Esc");
    const apptest::ProgramResult result = Play(input, {});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    ASSERT_GE(Find("main,mission_complete"), 0);

    const std::string file = apptest::ReadBytes(m_folder.Path() / "data/Saves/save13.sav");
    ASSERT_FALSE(file.empty()) << "the autosave is written";
    std::vector<uint8_t> bytes(file.begin(), file.end());
    Unscramble(bytes);
    SPSaveGame save;
    std::string error;
    ASSERT_TRUE(ReadSaveGame(bytes.data(), bytes.size(), save, error)) << error;
    EXPECT_EQ(save.mission, 2) << "the next mission";
    EXPECT_GE(save.money, 1000) << "with the mission's pay";
}

}  // namespace
