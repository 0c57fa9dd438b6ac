// The sample game played through by the real program, headless, driven only by input a player
// gives (keys, mouse motion, clicks) written as a recording and replayed with a fixed frame time
// and seed, so every run is the same. What the player sees is read from screenshots of chosen
// frames, what the scripts hear from a log they write (ScriptRecorder.h), and what the game keeps
// from the files it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "InputTimeline.h"
#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "ScriptRecorder.h"
#include "StateFile.h"
#include "WorkingFolder.h"
#include "platform/InputRecording.h"
#include "platform/ScanCodes.h"

namespace {

using apptest::Box;
using apptest::MiddleOf;
using apptest::Near;
using apptest::Pixel;
using apptest::Spot;
using apptest::Whites;

using apptest::InputTimeline;

// On the 640 x 480 window, the screens' layouts (made for 1024 x 768) are centred.
struct Point {
    int32_t x, y;
};
constexpr Point kMenuPlay{320, 176};
constexpr Point kMenuKeys{320, 256};
constexpr Point kMenuQuit{320, 336};
// The pause menu's Quit, the last of its row at the bottom left.
constexpr Point kPauseQuit{391, 397};
constexpr Point kKeysFireRow{460, 220};
constexpr Point kKeysBack{320, 416};
constexpr Point kShopBuy{320, 206};
constexpr Point kShopDone{470, 434};
constexpr Point kSavesSave{175, 408};
constexpr Point kSavesLoad{315, 408};
constexpr Point kSavesBack{455, 408};

// A screenshot of a drawn frame, taken under a name.
struct Shot {
    std::string name;
    int frame;
};

// On the key screen, the left half of the label of the fire action's key (left of the cursor
// that clicked it) and of the first row's (Accelerate: Up); the shop's line of the car's weapon
// slots.
constexpr Box kFireKey{420, 210, 458, 230};
constexpr Box kAccelerateKey{420, 66, 458, 86};
constexpr Box kShopSlots{60, 248, 580, 276};
// The level's message below the car; the save screen's first two slots.
constexpr Box kMessage{160, 296, 480, 322};
constexpr Box kSaveSlot1{30, 46, 610, 66};
constexpr Box kSaveSlot2{30, 72, 610, 92};
// Over the super weapon's flash, the HUD's money and the label under the weapon's plate; the
// middle of the screen, left of the car.
constexpr Box kMoneyDigits{496, 20, 610, 50};
constexpr Box kWeaponLabel{0, 56, 150, 78};
constexpr Box kLeftOfCar{100, 160, 280, 280};
// The pause menu's Quit label; a corner of the paused mission above the menu, below the car and
// its message.
constexpr Box kPauseQuitLabel{371, 386, 411, 408};
constexpr Box kBesideMenu{210, 326, 340, 376};
// The end screen's title; the score table's first two lines.
constexpr Box kEndTitle{200, 68, 440, 100};
constexpr Box kScoreLine1{200, 48, 440, 68};
constexpr Box kScoreLine2{200, 74, 440, 94};
// The looks of a button away from its label and border.
constexpr uint32_t kButtonNormal = 0x203060, kButtonHover = 0x3860B0;

// The end of a gate's message that places it as the view shows it.
constexpr const char* kViewDirections[] = {"ahead of you is open",  "ahead to your right is open",
                                           "to your right is open", "behind you to the right is open",
                                           "behind you is open",    "behind you to the left is open",
                                           "to your left is open",  "ahead to your left is open",
                                           "beside you is open"};

int Blue(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

// The dark pixels of a box: how much of a rim round white words it shows on white ground.
int Darks(const SPImage& image, const Box& box) {
    return apptest::Matching(image, box, [](uint32_t pixel) { return Near(pixel, 0x000000, 0x40); });
}

// The pass of the last press of the key in the recording; -1 when it is never pressed.
int LastPress(const platform::InputRecording& recording, const char* key) {
    const uint8_t code = platform::FindKeyCode(key);
    int pass = -1;
    for (const platform::RecordedEvent& recorded : recording.events) {
        const platform::InputEvent& event = recorded.event;
        if (event.kind == platform::InputEvent::Kind::Key && event.code == code && event.down) {
            pass = static_cast<int>(recorded.pass);
        }
    }
    return pass;
}

class PlaythroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path());
        std::string error;
        ASSERT_TRUE(apptest::RecordScripts(
            m_folder, {"main", "menu", "keys", "shop", "saves", "scores", "level", "gamemenu", "jeep"},
            {"main", "keys", "shop", "saves", "scores"}, error))
            << error;
    }

    // Plays the input with a fixed frame time and seed, takes the screenshots and keeps the state
    // of the last level frame (state.txt).
    apptest::ProgramResult Play(const InputTimeline& input, const std::vector<Shot>& shots,
                                const char* frameTime = "0.05") {
        return Replay(input.Encode(), shots, frameTime);
    }

    // The same with a recording's bytes (a recording with its frame times keeps to them).
    apptest::ProgramResult Replay(const std::string& recording, const std::vector<Shot>& shots, const char* frameTime) {
        m_folder.Write("play.rec", recording);
        std::string screenshots;
        for (const Shot& shot : shots) {
            if (!screenshots.empty()) screenshots += ';';
            screenshots += (m_folder.Path() / (shot.name + ".png")).string() + ":" + std::to_string(shot.frame);
        }
        apptest::ProgramRun run;
        run.folder = m_folder.Path();
        // Only a hung game is stopped: the whole game replays in about a minute and a half under the
        // sanitizers, and in three to five on a machine loaded several times over.
        run.timeLimit = std::chrono::seconds(600);
        run.environment = {{"VX_REPLAY", "play.rec"}, {"VX_FRAME_TIME", frameTime},    {"VX_SEED", "3"},
                           {"VX_LOG", "stderr"},      {"VX_SCREENSHOT", screenshots},  {"VX_MEDIA_SILENT", "1"},
                           {"VX_STATE", "state.txt"}, {"SDL_VIDEODRIVER", "offscreen"}};
        return apptest::RunProgram(run);
    }

    SPImage Picture(const std::string& name) const { return apptest::ReadShot(m_folder.Path() / (name + ".png")); }

    // Whether the recorded lines hold lines starting with these, in this order (others between).
    ::testing::AssertionResult HeardInOrder(const std::vector<std::string>& expected) const {
        return apptest::HeardInOrder(apptest::RecordedLines(m_folder), expected);
    }

    // How many recorded lines start with the text.
    int Count(const std::string& start) const {
        int count = 0;
        for (const std::string& line : apptest::RecordedLines(m_folder)) count += line.rfind(start, 0) == 0;
        return count;
    }

    std::string File(const std::string& name) const { return apptest::ReadBytes(m_folder.Path() / name); }

    // The price of a weapon in the weapons table.
    int WeaponPrice(const std::string& weapon) const {
        const std::string table = File("data/w_info.dat");
        const size_t line = table.find("\n" + weapon + ";");
        if (line == std::string::npos) return -1;
        const size_t price = table.find(';', table.find(';', line) + 1) + 1;
        return std::atoi(table.c_str() + price);
    }

    apptest::WorkingFolder m_folder;
};

// The first run: title, menu and key screen, where fire is rebound to X; the shop, where a heavy
// machine gun is bought and the game saved; mission 1 driven to its first check point and fought;
// Escape pauses it under the menu, whose Quit ends the game. The second run: the save loaded from
// the title, mission 1 lost with the car standing still, the end screen and the score table.
TEST_F(PlaythroughTest, APlayerPlaysFromTheKeyScreenThroughASaveAndMissionOneToTheScoreTable) {
    InputTimeline input;
    input.Press(10, "Tab")
        .Click(14, kMenuKeys.x, kMenuKeys.y)
        .Click(20, kKeysFireRow.x, kKeysFireRow.y)
        .Press(26, "X")
        .Click(30, kKeysBack.x, kKeysBack.y)
        .Click(36, kMenuPlay.x, kMenuPlay.y)
        .Click(44, kShopBuy.x, kShopBuy.y)
        // In the shop: S, Save into the first slot, Back; Done starts mission 1.
        .Press(52, "S")
        .Click(58, kSavesSave.x, kSavesSave.y)
        .Click(64, kSavesBack.x, kSavesBack.y)
        .Click(70, kShopDone.x, kShopDone.y)
        // Up the road past check point 1, a turn to the left toward the finish pen's tower, firing
        // (X) at it until it falls; the super weapon on the enemies coming (the first comes 10 s
        // in); Escape, and Quit in the menu.
        .Hold(80, "Up", 40)
        .Hold(118, "Left", 8)
        .Hold(130, "X", 120)
        .Press(335, "LShift")
        .Press(370, "Esc")
        .Click(376, kPauseQuit.x, kPauseQuit.y);
    const apptest::ProgramResult result = Play(input, {{"keys", 19},
                                                       {"rebound", 29},
                                                       {"shop", 42},
                                                       {"bought", 50},
                                                       {"saved", 63},
                                                       {"mission", 140},
                                                       {"flash", 345},
                                                       {"paused", 375}});
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    // 1. The key screen shows the bindings; the fire row waits for a key and takes X, which
    // Actions.cfg keeps.
    EXPECT_TRUE(HeardInOrder({"main,show_keys", "text,key5,Space", "keys,button,bind5", "text,key5,Press a key",
                              "keys,key_assign,X", "text,key5,X", "main,keys_closed", "main,menu_closed"}));
    EXPECT_NE(File("Actions.cfg").find("fire;Fire;X\r\n"), std::string::npos) << File("Actions.cfg");
    const SPImage keys = Picture("keys");
    const SPImage rebound = Picture("rebound");
    EXPECT_TRUE(Near(Pixel(keys, kAccelerateKey.left, kAccelerateKey.top), kButtonHover))
        << "the first row's key highlighted, the mouse being on no button";
    EXPECT_TRUE(Near(Pixel(rebound, kAccelerateKey.left, kAccelerateKey.top), kButtonNormal))
        << "the mouse took the highlight";
    EXPECT_TRUE(Near(Pixel(rebound, kFireKey.left, kFireKey.top), kButtonHover)) << "under the cursor";
    EXPECT_GT(Whites(keys, kFireKey), 2 * Whites(rebound, kFireKey)) << "\"Space\", then \"X\"";
    EXPECT_EQ(Whites(keys, kAccelerateKey), Whites(rebound, kAccelerateKey)) << "\"Up\" both times";

    // 2. The shop: the start money less the table's price, the gun in the second slot.
    const int price = WeaponPrice("hmgun");
    ASSERT_GT(price, 0);
    const int money = 1500 - price;
    EXPECT_TRUE(HeardInOrder({"text,money,Money: 1500", "text,item,Heavy machine gun", "text,slots,Light gun / - / -",
                              "shop,button,buy", "text,status,Bought", "text,money,Money: " + std::to_string(money),
                              "text,slots,Light gun / Heavy machine gun / -"}));
    EXPECT_GT(Whites(Picture("bought"), kShopSlots), Whites(Picture("shop"), kShopSlots) + 100)
        << "the slots' line grew by the gun's name";

    // 3. Saved into slot 1, which lists it.
    EXPECT_TRUE(HeardInOrder({"saves,button,save", "text,slot1,1. Mission 1", "text,status,Saved"}));
    EXPECT_FALSE(File("data/Saves/save1.sav").empty());
    const SPImage saved = Picture("saved");
    EXPECT_GT(Whites(saved, kSaveSlot1), Whites(saved, kSaveSlot2) + 100) << "slot 1 holds a save, slot 2 none";

    // 4. Mission 1 with that money: check point 1 reached, the finish pen's tower destroyed and
    // its gate opened (the message names the finish pen), enemies killed, which pays;
    // Escape pauses it and Quit ends the game, which writes its settings.
    EXPECT_TRUE(HeardInOrder({"main,shop_closed", "gamemenu,set_money," + std::to_string(money) + ".000000",
                              "level,check_point,1,", "gamemenu,mission_text,The finish pen's gate is open",
                              "level,enemy_death,", "main,key,27", "menu,button,quit"}));
    EXPECT_EQ(Count("main,mission_complete"), 0);
    EXPECT_GE(Count("level,enemy_death,"), 1);
    float earned = 0.0f;
    int score = 0;
    ASSERT_TRUE(apptest::ReadMoneyAndScore(File("state.txt"), earned, score)) << File("state.txt");
    EXPECT_GT(static_cast<int>(earned), money) << "the tower and the kills pay";
    const SPImage mission = Picture("mission");
    EXPECT_GT(Whites(mission, kMessage), 50) << "the level's message";
    EXPECT_GT(Blue(Pixel(mission, 320, 238)), 120) << "the car in the middle";
    // The super weapon's flash turns the screen white; the HUD's words still read, their glyphs
    // in a dark rim (before, white on white, they were gone).
    const SPImage flash = Picture("flash");
    EXPECT_GT(Whites(flash, kLeftOfCar), 180 * 120 * 9 / 10) << "the flash";
    EXPECT_GT(Darks(flash, kMoneyDigits), 150) << "the money's digits on the flash";
    EXPECT_GT(Darks(flash, kWeaponLabel), 150) << "\"Weapon (wheel)\" on the flash";
    const SPImage paused = Picture("paused");
    EXPECT_GT(Whites(paused, kPauseQuitLabel), 25) << "the menu over the paused mission";
    EXPECT_LT(Whites(paused, kBesideMenu), 100) << "the mission behind it, under the fading flash of the super weapon";
    EXPECT_FALSE(File("config.cfg").empty());

    // 5. Start again: S on the title, Load, Done in the shop of mission 1, where the car stands
    // still, the super weapon kills the enemies near, and others destroy the car ("player_dead"
    // reaches "main"), well before its 220 s of level time run out (the run's 440 frames of 1/15 s,
    // the longest frame the game counts). So that it is soon, the enemies come from the first
    // second on, one a second, 12 units away, and the car's armor holds a few of their blows.
    for (const auto& [path, from, to] :
         {std::tuple{"data/scripts/level.lua", "local kSpawnSeconds = 3", "local kSpawnSeconds = 1"},
          std::tuple{"data/scripts/level.lua", "local kFirstSpawnSeconds = 10", "local kFirstSpawnSeconds = 1"},
          std::tuple{"data/scripts/level.lua", "local kSpawnDistance = 30", "local kSpawnDistance = 12"},
          std::tuple{"data/a_info.dat", "armor1;n_armor1;0;100;", "armor1;n_armor1;0;8;"}}) {
        std::string text = File(path);
        ASSERT_NE(text.find(from), std::string::npos) << path << " lacks " << from;
        m_folder.Write(path, text.replace(text.find(from), std::string(from).size(), to));
    }
    const std::string scoresBefore = File("data/scores.dat");
    std::filesystem::remove(m_folder.Path() / "events.log");
    InputTimeline second;
    second.Press(4, "S")
        .Click(6, kSavesLoad.x, kSavesLoad.y)
        .Click(10, kShopDone.x, kShopDone.y)
        .Press(40, "LShift")
        .Press(70, "LShift")
        .Press(100, "LShift")
        .Press(430, "Enter")
        .Press(436, "Esc")
        .Press(440, "Tab")
        .Click(444, kMenuQuit.x, kMenuQuit.y);
    const apptest::ProgramResult again = Play(second, {{"over", 428}, {"scores", 434}}, "0.0666667");
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    ASSERT_TRUE(apptest::ReadMoneyAndScore(File("state.txt"), earned, score)) << File("state.txt");
    EXPECT_NE(File("state.txt").find(" mission 1\n"), std::string::npos) << "the last level was mission 1's";
    EXPECT_TRUE(
        HeardInOrder({"saves,button,load", "main,game_loaded", "text,money,Money: " + std::to_string(money),
                      "main,shop_closed", "gamemenu,set_money," + std::to_string(money) + ".000000",
                      "level,enemy_death,", "main,player_dead", "text,title,Game over",
                      "text,reason,Your car was destroyed", "text,score,Score: " + std::to_string(score), "main,key,13",
                      "scores,record_score", "text,line1,1. Driver  " + std::to_string(score), "text,line2,2. -  0"}));
    const SPImage over = Picture("over");
    EXPECT_GT(Whites(over, kEndTitle), 100) << "the end screen's title";
    const SPImage scores = Picture("scores");
    EXPECT_GT(Whites(scores, kScoreLine1), Whites(scores, kScoreLine2) + 50) << "the driver's line above an empty one";
    EXPECT_NE(File("data/scores.dat"), scoresBefore) << "the score table is written";
}

// A frame of the driver's recording in mission 1, on the way to check point 2, whose beacon's lamp
// glows at the middle of the screen's top edge, cut by it, its pole and frame right below.
constexpr int kBeaconAtTheTop = 180;
constexpr uint32_t kBeaconGlow = 0xFFE040, kCheckPointArrow = 0x40E0FF;

// The check point's cyan arrow beside the lamp at the top edge, pointing at it: its pixels' middle
// half an arrow or more to the side of the lamp, level with its glow or above the glow's lowest
// row by less than an arrow, and none on the pole below the glow. Before, the arrow stood below the
// lamp across the pole and the frame, pointing up.
void ExpectTheArrowBesideTheLampAtTheTop(const SPImage& shot) {
    std::vector<Spot> glow, arrow;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint32_t pixel = apptest::Pixel(shot, x, y);
            if (Near(pixel, kBeaconGlow, 8)) glow.push_back({static_cast<float>(x), static_cast<float>(y)});
            if (Near(pixel, kCheckPointArrow, 8)) arrow.push_back({static_cast<float>(x), static_cast<float>(y)});
        }
    }
    ASSERT_GT(glow.size(), 30u) << "the lamp's glow at the top";
    ASSERT_GT(arrow.size(), 60u) << "the check point's arrow";
    const Spot lamp = MiddleOf(glow), middle = MiddleOf(arrow);
    float glowBottom = 0.0f;
    for (const Spot& spot : glow) glowBottom = std::max(glowBottom, spot.y);
    ASSERT_LT(lamp.y, 16.0f) << "the glow cut by the top edge";
    EXPECT_GE(std::fabs(middle.x - lamp.x), 16.0f)
        << "the arrow at " << middle.x << "," << middle.y << "; the lamp at " << lamp.x << "," << lamp.y;
    EXPECT_LT(middle.y, glowBottom + 32.0f) << "beside the lamp, not below it";
    const int onThePole = static_cast<int>(std::count_if(arrow.begin(), arrow.end(), [&](const Spot& spot) {
        return std::fabs(spot.x - lamp.x) <= 3.0f && spot.y > glowBottom;
    }));
    EXPECT_EQ(onThePole, 0) << "cyan pixels on the pole below the lamp at " << lamp.x;
}

// The whole game won by keys: the driver's recording (tools/vxdriver; docs/developing.md says how
// to record it again) plays from the title through the shops and the three missions, each driven
// round its course with the steering a player has, its towers shot down and its finish reached;
// the end screen says the game is won, and Enter shows the score table with the game's score. On
// the way, the arrow toward a check point whose lamp the screen's top edge cuts stands beside it.
TEST_F(PlaythroughTest, TheDriversRecordingWinsAllThreeMissionsAndReachesTheScoreTable) {
    const std::string bytes = apptest::ReadBytes(VX_PLAYTHROUGH_RECORDING);
    platform::InputRecording recording;
    std::string error;
    ASSERT_TRUE(
        platform::DecodeInputRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), recording, error))
        << error;
    ASSERT_FALSE(recording.frameTimes.empty());
    const std::string frameTime = std::to_string(recording.frameTimes.front());
    const int enter = LastPress(recording, "Enter");
    const int escape = LastPress(recording, "Esc");
    ASSERT_GT(enter, 0);
    ASSERT_GT(escape, enter);
    for (const char* key : {"Up", "Left", "Right", "Space"}) EXPECT_GT(LastPress(recording, key), 0) << key;

    const apptest::ProgramResult result = Replay(
        bytes, {{"beacon_at_the_top", kBeaconAtTheTop}, {"won", enter - 2}, {"scores", escape - 2}}, frameTime.c_str());
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    ExpectTheArrowBesideTheLampAtTheTop(Picture("beacon_at_the_top"));

    // Every mission: its check points reached in turn and its finish; the autosave after each.
    std::vector<std::string> course;
    for (int mission = 1; mission <= 3; ++mission) {
        course.insert(course.end(),
                      {"main,shop_closed", "level,check_point,1,", "level,check_point,2,", "main,mission_complete"});
    }
    EXPECT_TRUE(HeardInOrder(course));
    // Mission 1's pen at check point 2 opens when its tower falls, and the message places its gate
    // as the view shows it then (the minimap turns with the view, so no compass word would do).
    const std::string gate = "gamemenu,mission_text,The gate ";
    EXPECT_TRUE(HeardInOrder({"main,shop_closed", "level,check_point,1,", gate, "level,check_point,2,"}));
    const std::vector<std::string> lines = apptest::RecordedLines(m_folder);
    const auto message =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(gate, 0) == 0; });
    ASSERT_NE(message, lines.end());
    const std::string where = message->substr(gate.size());
    EXPECT_TRUE(std::find(std::begin(kViewDirections), std::end(kViewDirections), where) != std::end(kViewDirections))
        << *message;
    EXPECT_EQ(Count("main,mission_complete"), 3);
    EXPECT_EQ(Count("main,player_dead"), 0);
    EXPECT_EQ(Count("main,time_out"), 0);
    EXPECT_FALSE(File("data/Saves/save13.sav").empty()) << "the autosave";

    // The end screen and the score table with the game's score.
    float money = 0.0f;
    int score = 0;
    ASSERT_TRUE(apptest::ReadMoneyAndScore(File("state.txt"), money, score)) << File("state.txt");
    EXPECT_NE(File("state.txt").find(" mission 3\n"), std::string::npos) << "the last level was mission 3's";
    EXPECT_GT(score, 0);
    EXPECT_TRUE(HeardInOrder({"text,title,All missions complete: you win!", "text,reason,Mission complete",
                              "text,score,Score: " + std::to_string(score), "main,key,13", "scores,record_score",
                              "text,line1,1. Driver  " + std::to_string(score)}));
    const SPImage won = Picture("won");
    EXPECT_GT(Whites(won, kEndTitle), 100) << "the end screen's title";
    const SPImage scores = Picture("scores");
    EXPECT_GT(Whites(scores, kScoreLine1), Whites(scores, kScoreLine2) + 50) << "the driver's line above an empty one";
}

}  // namespace
