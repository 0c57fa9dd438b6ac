// The sample game's screens under the keyboard alone, played by the real program on the sample
// data with recorded keys: every screen shows a highlighted button that the arrows move and Enter
// or Space presses, Escape goes back one screen and never ends the game, keys at the moment of the
// car's end do not pass the end screen, the pause leaves the HUD and the car in view, and the key
// screen over a paused mission shows no HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "InputTimeline.h"
#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "ScriptRecorder.h"
#include "WorkingFolder.h"

namespace {

using apptest::Box;
using apptest::Near;
using apptest::Pixel;
using apptest::Whites;

using apptest::InputTimeline;
using Shots = std::vector<std::pair<std::string, int>>;

// In place of the mission's rules: the car is destroyed on the script's 20th pass.
constexpr char kDeadlyLevel[] = R"(
local function HandleCommand(command, first, second)
end
local passes = 0
while true do
  while SetNextCommand(globalObject) do
    HandleCommand(GetCurrentCommand(globalObject), GetCurrentParams(globalObject))
  end
  passes = passes + 1
  if passes == 20 then SendCommandByName("main", "player_dead", "") end
  Update()
end
)";

// On the 640 x 480 window: a corner of the shop's "<" and Buy buttons, away from their labels.
struct Point {
    int x, y;
};
constexpr Point kShopPrev{44, 122};
constexpr Point kShopBuy{254, 190};
// The middle of the end screen's button; the shop's ">" and Done.
constexpr Point kEndButton{320, 338};
constexpr Point kShopNext{560, 140};
constexpr Point kShopDone{470, 434};
// The key screen's column of nine key buttons, a row apart, which the HUD's kills, money and
// score would cross; the HUD's life at the bottom left.
constexpr Box kKeyButtons{340, 60, 580, 380};
constexpr int kKeyRow = 36;
constexpr Box kHudLife{20, 428, 150, 468};
constexpr Box kHudTime{420, 105, 560, 135};
// The middle of the car at the start of level1, and its blue.
constexpr Point kCar{320, 236};
constexpr uint32_t kCarBlue = 0x2858D0;
// The looks of a button away from its label and border.
constexpr uint32_t kButtonNormal = 0x203060, kButtonHover = 0x3860B0;

class SampleKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path());
        std::string error;
        ASSERT_TRUE(apptest::RecordScripts(m_folder,
                                           {"main", "menu", "keys", "shop", "saves", "gameover", "scores", "gamemenu"},
                                           {"shop", "saves"}, error))
            << error;
    }

    // The missions' rules destroy the car at once.
    void Doom() { m_folder.Write("data/scripts/level.lua", kDeadlyLevel); }

    // Plays the input from the title (or from the start of the level's mission) for the passes,
    // with pictures of the passes named.
    apptest::ProgramResult Play(const InputTimeline& input, const Shots& shots, int passes, const char* level = "") {
        m_folder.Write("play.rec", input.Encode());
        std::filesystem::remove(m_folder.Path() / "events.log");
        std::string screenshots;
        for (const auto& [name, pass] : shots) {
            std::filesystem::remove(m_folder.Path() / (name + ".png"));
            if (!screenshots.empty()) screenshots += ';';
            screenshots += (m_folder.Path() / (name + ".png")).string() + ":" + std::to_string(pass);
        }
        apptest::ProgramRun run;
        run.folder = m_folder.Path();
        run.timeLimit = std::chrono::seconds(180);
        run.environment = {{"VX_REPLAY", "play.rec"},
                           {"VX_FRAME_TIME", "0.05"},
                           {"VX_SEED", "3"},
                           {"VX_LOG", "stderr"},
                           {"VX_MEDIA_SILENT", "1"},
                           {"VX_SCREENSHOT", screenshots},
                           {"VX_FRAMES", std::to_string(passes)},
                           {"SDL_VIDEODRIVER", "offscreen"}};
        if (*level) run.environment.emplace_back("VX_LEVEL", level);
        return apptest::RunProgram(run);
    }

    // Whether the recorded lines hold lines starting with these, in this order (others between).
    ::testing::AssertionResult HeardInOrder(const std::vector<std::string>& expected) const {
        const std::vector<std::string> lines = apptest::RecordedLines(m_folder);
        auto at = lines.begin();
        for (const std::string& start : expected) {
            at = std::find_if(at, lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
            if (at == lines.end()) {
                std::string all;
                for (auto& l : lines) all += l + "\n";
                return ::testing::AssertionFailure() << "not heard in order: " << start << "\n" << all;
            }
            ++at;
        }
        return ::testing::AssertionSuccess();
    }

    bool Taken(const std::string& name) const { return std::filesystem::exists(m_folder.Path() / (name + ".png")); }

    SPImage Picture(const std::string& name) const { return apptest::ReadShot(m_folder.Path() / (name + ".png")); }
    // The picture's file, to compare whole pictures.
    std::string PictureBytes(const std::string& name) const {
        return apptest::ReadBytes(m_folder.Path() / (name + ".png"));
    }

    apptest::WorkingFolder m_folder;
};

// Keys alone from the title into a mission: the menu's Keys, the key screen's Back (nine rows
// down), the menu's Play, and in the shop Down from "<" to Auto and Up to Buy, the nearest button
// above it, Enter, Down and Right to Done, Enter.
TEST_F(SampleKeyboardTest, TheMenusKeyScreenAndShopAreWorkedByTheArrowsAndEnterOrSpace) {
    InputTimeline input;
    input.Press(10, "Tab").Press(14, "Down").Press(18, "Enter");
    for (uint32_t row = 0; row < 9; ++row) input.Press(22 + 2 * row, "Down");
    input.Press(42, "Space").Press(48, "Enter").Press(56, "Down").Press(60, "Up").Press(64, "Enter");
    input.Press(70, "Down").Press(74, "Right").Press(78, "Enter");
    const apptest::ProgramResult result = Play(input, {{"shop", 54}, {"buy", 62}}, 94);
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    EXPECT_TRUE(HeardInOrder({"menu,button,keys", "main,show_keys", "keys,button,back", "main,keys_closed",
                              "menu,button,play", "main,menu_closed", "shop,button,buy", "text,status,Bought",
                              "shop,button,done", "main,shop_closed"}));
    const SPImage shop = Picture("shop");
    const SPImage buy = Picture("buy");
    EXPECT_TRUE(Near(Pixel(shop, kShopPrev.x, kShopPrev.y), kButtonHover)) << "\"<\" highlighted as the shop opens";
    EXPECT_TRUE(Near(Pixel(shop, kShopBuy.x, kShopBuy.y), kButtonNormal));
    EXPECT_TRUE(Near(Pixel(buy, kShopPrev.x, kShopPrev.y), kButtonNormal));
    EXPECT_TRUE(Near(Pixel(buy, kShopBuy.x, kShopBuy.y), kButtonHover)) << "Down and Up moved the highlight to Buy";
}

// A new game's shop shows its first weapon, whatever the last game's shop showed: ">" twice and
// Done in the first game's shop, the car destroyed, the end screen, the score table and the title,
// the menu's Play, and the shop again.
TEST_F(SampleKeyboardTest, ANewGameOpensTheShopAtItsFirstWeapon) {
    InputTimeline input;
    input.Press(10, "Tab").Press(14, "Enter").Click(20, kShopNext.x, kShopNext.y).Click(26, kShopNext.x, kShopNext.y);
    input.Click(32, kShopDone.x, kShopDone.y)
        .Press(110, "Enter")
        .Press(116, "Esc")
        .Press(122, "Tab")
        .Press(126, "Enter");
    Doom();
    const apptest::ProgramResult result = Play(input, {}, 134);
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    EXPECT_TRUE(HeardInOrder({"shop,add_object", "shop,button,next", "shop,button,next", "main,shop_closed",
                              "main,player_dead", "scores,record_score", "main,menu_closed", "shop,add_object"}));
    std::vector<std::string> items;
    for (const std::string& line : apptest::RecordedLines(m_folder)) {
        if (line.rfind("text,item,", 0) == 0) items.push_back(line);
    }
    ASSERT_GE(items.size(), 4u);
    EXPECT_NE(items[items.size() - 2].find(" (3 of 3)"), std::string::npos) << items[items.size() - 2];
    EXPECT_NE(items.back().find(" (1 of 3)"), std::string::npos) << "the new game's shop: " << items.back();
}

// The save and load screen (Right to Save, Enter; Right twice to Back, Space), and the end screen
// (once it answers, 2 s after the car's end) and the score table, each pressed with Enter.
TEST_F(SampleKeyboardTest, TheSaveEndAndScoreScreensAreWorkedByTheArrowsAndEnterOrSpace) {
    InputTimeline saves;
    saves.Press(10, "S").Press(14, "Right").Press(18, "Enter").Press(22, "Right").Press(26, "Right").Press(30, "Space");
    ASSERT_EQ(Play(saves, {}, 40).exitCode, 0);
    EXPECT_TRUE(HeardInOrder({"saves,button,save", "text,status,Saved", "saves,button,back", "main,saves_closed"}));

    InputTimeline end;
    end.Press(70, "Enter").Press(80, "Enter");
    Doom();
    ASSERT_EQ(Play(end, {}, 90, "level1").exitCode, 0);
    EXPECT_TRUE(HeardInOrder({"main,player_dead", "gameover,button,scores", "main,end_closed", "scores,record_score",
                              "scores,button,back", "main,scores_closed"}));
}

// Keys at the moment of death do not pass the end screen: fire (Space) held from before it and let
// go after it, Escape twice and a click on the button in the second after it, Enter and Space
// later in its first two seconds (40 passes) leave it standing as it came. Then its hint shows,
// Escape still does nothing there, and Enter goes on to the score table.
TEST_F(SampleKeyboardTest, KeysAtTheMomentOfDeathDoNotPassTheEndScreen) {
    InputTimeline input;
    input.Hold(10, "Space", 16).Press(22, "Esc").Press(26, "Esc").Click(28, kEndButton.x, kEndButton.y);
    input.Press(36, "Enter").Press(44, "Space").Press(63, "Esc").Press(70, "Enter");
    Doom();
    const Shots shots{{"clicked", 34}, {"late in the hold", 56}, {"ready", 66}, {"after Enter", 78}};
    const apptest::ProgramResult result = Play(input, shots, 80, "level1");
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    EXPECT_TRUE(HeardInOrder(
        {"main,player_dead", "gameover,button,scores", "main,key,27", "main,key,13", "scores,record_score"}));
    ASSERT_FALSE(PictureBytes("clicked").empty());
    EXPECT_TRUE(PictureBytes("clicked") == PictureBytes("late in the hold"))
        << "the end screen stands through the keys and the click";
    EXPECT_TRUE(PictureBytes("late in the hold") != PictureBytes("ready")) << "the hint shows";
    EXPECT_TRUE(PictureBytes("ready") != PictureBytes("after Enter")) << "Enter goes on";
}

// Escape on every screen but a mission and the end screen goes back one screen: from the title into
// the menu and out, from the shop into the menu and back, from the save screen and the key screen
// back; on the end screen it does nothing (Enter goes on), from the score table to the title,
// where it opens the menu.
// The game runs on to its last pass each time.
TEST_F(SampleKeyboardTest, EscapeGoesBackOneScreenAndNeverEndsTheGame) {
    InputTimeline screens;
    screens.Press(10, "Esc").Press(16, "Esc").Press(22, "Tab").Press(26, "Enter");
    screens.Press(32, "Esc").Press(38, "Esc").Press(44, "S").Press(50, "Esc");
    screens.Press(56, "Esc").Press(60, "Down").Press(64, "Enter").Press(70, "Esc").Press(76, "Esc");
    const apptest::ProgramResult first = Play(screens, {{"last", 88}}, 90);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_TRUE(Taken("last")) << "the game ran on";
    EXPECT_TRUE(HeardInOrder({"main,key,27",      "menu,add_object",  "main,key,27",      "menu,delete_object",
                              "main,menu_closed", "shop,add_object",  "main,key,27",      "menu,add_object",
                              "main,key,27",      "shop,add_object",  "saves,add_object", "main,key,27",
                              "shop,add_object",  "main,key,27",      "menu,add_object",  "main,show_keys",
                              "keys,key,27",      "main,keys_closed", "menu,add_object",  "main,key,27",
                              "shop,add_object"}));

    InputTimeline end;
    end.Press(70, "Esc").Press(74, "Enter").Press(80, "Esc").Press(90, "Esc");
    Doom();
    const apptest::ProgramResult second = Play(end, {{"last", 98}}, 100, "level1");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_TRUE(Taken("last")) << "the game ran on";
    EXPECT_TRUE(HeardInOrder({"main,player_dead", "main,key,27", "main,key,13", "scores,record_score",
                              "scores,delete_object", "menu,add_object"}));
}

// The pause leaves in view what the player paused to study: beside its menu the HUD's life and
// level time and the car in the middle. The key screen opened from that menu looks as it does over
// the title (the HUD's life, mines and kills are not drawn over its rows), and the HUD is there
// when the mission goes on.
TEST_F(SampleKeyboardTest, ThePauseShowsTheHudAndTheCarAndTheKeyScreenOverItNoHud) {
    InputTimeline title;
    title.Press(10, "Tab").Press(14, "Down").Press(18, "Enter");
    ASSERT_EQ(Play(title, {{"keys over the title", 24}}, 30).exitCode, 0);
    InputTimeline mission;
    mission.Press(10, "Esc").Press(16, "Right").Press(18, "Enter").Press(28, "Esc").Press(32, "Esc");
    const Shots shots{{"menu over the mission", 14}, {"keys over the mission", 24}, {"going on", 38}};
    ASSERT_EQ(Play(mission, shots, 40, "level1").exitCode, 0);
    const SPImage overTitle = Picture("keys over the title");
    const SPImage overMission = Picture("keys over the mission");
    int differing = 0;
    for (int row = 0; row < 9; ++row) {
        const int top = kKeyButtons.top + kKeyRow * row;
        for (int y = top + 4; y < top + kKeyRow - 8; ++y) {
            for (int x = kKeyButtons.left + 4; x < kKeyButtons.right - 4; ++x) {
                differing += !Near(Pixel(overTitle, x, y), Pixel(overMission, x, y));
            }
        }
    }
    EXPECT_EQ(differing, 0) << "the key buttons (opaque) look the same over the title and over the mission";
    const SPImage paused = Picture("menu over the mission");
    EXPECT_GT(Whites(paused, kHudLife), 20) << "the HUD's life beside the menu";
    EXPECT_GT(Whites(paused, kHudTime), 20) << "the level time beside the menu";
    EXPECT_TRUE(Near(Pixel(paused, kCar.x, kCar.y), kCarBlue)) << "the car in the middle";
    EXPECT_GT(Whites(Picture("going on"), kHudLife), 20) << "the HUD's life once the mission goes on";
}

}  // namespace
