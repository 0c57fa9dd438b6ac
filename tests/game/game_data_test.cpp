// The game data as the game loads it from its working folder: tables, texts, the player's
// start, the coefficients, the score table and what damaged files leave behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/PLog.h"
#include "script/ScriptFunctionSlots.h"
#include "core/PMMObject.h"
#include "core/Scramble.h"
#include "core/SettingsVariables.h"
#include "core/TextHelpers.h"
#include "platform/PathResolver.h"
#include "game/PGameData.h"
#include "script/PLuaScript.h"
#include "support/RunningScripts.h"
#include "support/LinksRefused.h"
#include "support/LogCapture.h"
#include "support/PermissionBits.h"
#include "support/UnreadableFile.h"
#include "support/ResourceLimits.h"
#include "support/SaveFaultLoop.h"
#include "support/WorkingFolder.h"

// Readable failures for score tables.
void PrintTo(const SPScoreLine& line, std::ostream* out) { *out << "{\"" << line.name << "\", " << line.score << "}"; }

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;

// Two weapons; the gauss price of 900 is what the loadout and lookup tests count.
constexpr char kWeapons[] =
    "hmgun;n_hmgun;100;1;0.5;2;3.5;0.4;10;5;0;d_hmgun;1\ngauss;n_gauss;900;1;0;0;50;0.2;2;1;0;d_gauss;3\n";
constexpr char kSupers[] = "super;n_super;500;d_super;1\n";
constexpr char kArmor[] = "plate;n_plate;50;100;d_plate;0\n";
// "lgu" and "nu" are the texts the upgrade tests expect the menu script to receive.
constexpr char kStrings[] = "lgu~Machine gun upgraded\nnu~Super weapon upgraded\nnoname~Nobody\n";
// Starts with hmgun and gauss in the first two slots, plate armor, one charge of "super" and every
// weapon level at 0.
constexpr char kPlayer[] = "hmgun\ngauss\nnone\nnone\nplate\nnone\nnone\nsuper\n1\nnone\nnone\n0\n0\n0\n";

class GameDataTest : public ::testing::Test {
protected:
    // Each test gets its own working folder with these five files. Mines, engines, coefficients
    // and scores are absent unless a test writes them.
    void SetUp() override {
        m_folder.Write("Data/w_info.dat", kWeapons);
        m_folder.Write("Data/sw_info.dat", kSupers);
        m_folder.Write("Data/a_info.dat", kArmor);
        m_folder.Write("Data/strings.txt", kStrings);
        m_folder.Write("Data/player.dat", kPlayer);
    }
    // Some tests change the global difficulty; resetting it keeps later tests on the default.
    void TearDown() override { g_difficulty = 0; }

    // Loads the game data with the log on, and returns what the log wrote.
    static std::string LoadLogged(CPGameData& data) {
        return testsupport::LogOf([&] { data.LoadGameData(); });
    }

    std::string ScoreFileBytes() const { return ReadBytes(m_folder.Path() / "Data" / "scores.dat"); }

    testsupport::WorkingFolder m_folder;
};

TEST_F(GameDataTest, LoadsTheTablesTextsAndStartSetupWithoutAWord) {
    CPGameData data;
    // A nonzero score before loading shows that loading sets it back to 0.
    data.score = 12;
    EXPECT_EQ(LoadLogged(data), "");
    EXPECT_EQ(data.score, 0);
    ASSERT_EQ(data.weaponList.size(), 2u);
    ASSERT_NE(data.FindWeaponInfo("gauss"), nullptr);
    EXPECT_EQ(data.FindWeaponInfo("gauss")->price, 900);
    EXPECT_EQ(data.FindArmorInfo("plate")->value, 100.0f);
    EXPECT_EQ(data.GetText("nu"), "Super weapon upgraded");
    EXPECT_EQ(data.editedSetup.weapons[1], "gauss");
    // Both set-ups come from player.dat, so they are equal right after loading.
    EXPECT_EQ(data.committedSetup, data.editedSetup);
    EXPECT_TRUE(data.mineList.empty()) << "no m_info.dat";
    EXPECT_EQ(data.scoreTable, DefaultScoreTable()) << "no scores.dat";
    EXPECT_EQ(data.enemyHealthFactor, 1.0f) << "no coeff.dat";
    EXPECT_EQ(data.levelTimeFactor, 1.0f);
}

TEST_F(GameDataTest, UnknownKeysAndItemsAreNotFoundAndNeverAdded) {
    CPGameData data;
    data.LoadGameData();
    const size_t texts = data.strings.size();
    EXPECT_EQ(data.FindText("no such key"), nullptr);
    // GetText gives an empty text for an unknown key, and the unchanged map size shows that
    // looking it up adds no entry.
    EXPECT_EQ(data.GetText("no such key"), "");
    EXPECT_EQ(data.strings.size(), texts);
    EXPECT_EQ(data.FindWeaponInfo(""), nullptr);
    EXPECT_EQ(data.FindMineInfo("hmgun"), nullptr) << "tables are separate";
    EXPECT_EQ(data.FindEngineInfo("v8"), nullptr);
    EXPECT_EQ(data.weaponInfos.size(), 2u);
}

TEST_F(GameDataTest, ADamagedFileIsRefusedWholeWithALogLineAndTheOthersStillLoad) {
    // One extra line makes player.dat fail as a whole, so the committed set-up stays default while
    // the other files still load.
    m_folder.Write("Data/player.dat", std::string(kPlayer) + "extra\n");
    CPGameData data;
    const std::string log = LoadLogged(data);
    EXPECT_NE(log.find("player.dat refused"), std::string::npos) << log;
    EXPECT_EQ(data.committedSetup, SPCarSetup()) << "the default set-up stands";
    EXPECT_EQ(data.superWeaponList.size(), 1u);
    EXPECT_EQ(data.GetText("lgu"), "Machine gun upgraded");
}

// One bad line in a modder's table costs that line at most, never the table.
TEST_F(GameDataTest, AShortOrUnsafeLineNeverEmptiesATable) {
    m_folder.Write("Data/w_info.dat", std::string(kWeapons) + "laser;n_laser\nbeam;n_beam;10;1;0;0;inf;0;1;1;0;d;0\n");
    m_folder.Write("Data/strings.txt", std::string(kStrings) + "odd~one~two\n");
    CPGameData data;
    const std::string log = LoadLogged(data);
    EXPECT_EQ(data.weaponList.size(), 3u);
    ASSERT_NE(data.FindWeaponInfo("laser"), nullptr) << "a short line gives empty texts and zero numbers";
    EXPECT_EQ(data.FindWeaponInfo("laser")->price, 0);
    EXPECT_EQ(data.FindWeaponInfo("beam"), nullptr);
    EXPECT_NE(log.find("Data\\w_info.dat, line 4 left out: field 7 is not a finite number"), std::string::npos) << log;
    EXPECT_EQ(data.GetText("lgu"), "Machine gun upgraded") << "the other texts stay";
    EXPECT_EQ(data.GetText("odd"), "one");
}

TEST_F(GameDataTest, CoefficientsComeFromTheFileUnlessHardModeIsOnInTheFullGame) {
    m_folder.Write("Data/coeff.dat", "1.5\n0.5\n2\n3\n");
    struct Case {
        int32_t difficulty;
        bool hardMode;
        float expectedHealth;
    };
    // Only difficulty 1 with hard mode on ignores the file. Then the factor reads 1.0 rather than
    // the 7 set before loading, so every load first resets it to 1.
    for (const Case c : {Case{0, false, 1.5f}, Case{0, true, 1.5f}, Case{1, false, 1.5f}, Case{1, true, 1.0f}}) {
        g_difficulty = c.difficulty;
        CPGameData data;
        data.hardMode = c.hardMode;
        data.enemyHealthFactor = 7.0f;
        data.LoadCoefficients();
        EXPECT_EQ(data.enemyHealthFactor, c.expectedHealth) << c.difficulty << c.hardMode;
        if (c.expectedHealth == 1.5f) {
            EXPECT_EQ(data.playerDamageFactor, 0.5f);
            EXPECT_EQ(data.bonusChanceFactor, 2.0f);
            EXPECT_EQ(data.levelTimeFactor, 3.0f);
        }
    }

    g_difficulty = 0;
    fs::remove(m_folder.Path() / "Data" / "coeff.dat");
    m_folder.Write("Data/other", "");  // the resolver sees the folder change
    CPGameData fresh;
    fresh.LoadCoefficients();
    EXPECT_EQ(fresh.playerDamageFactor, 1.0f) << "a missing file leaves every coefficient at 1";
    // fresh already holds 1 from the load with no file, so a value of 1 here shows the three-line
    // file gave nothing.
    m_folder.Write("Data/coeff.dat", "1.5\n0.5\n2\n");
    fresh.LoadCoefficients();
    EXPECT_EQ(fresh.enemyHealthFactor, 1.0f) << "a file of three lines is refused whole";
}

TEST_F(GameDataTest, LoadoutValueCountsPricesChargesAndMissingItemsAsNothing) {
    CPGameData data;
    data.LoadGameData();
    SPCarSetup setup;
    setup.superWeapon = "super";
    setup.superWeaponCount = 3;
    // One "super" is worth 500, so three charges give 1500 and zero charges give nothing.
    EXPECT_EQ(data.GetLoadoutValue(setup), 1500.0f);
    setup.superWeaponCount = 0;
    EXPECT_EQ(data.GetLoadoutValue(setup), 0.0f);
    setup.weapons = {"hmgun", "gauss", "unknown"};
    setup.armor = "plate";
    setup.engine = "unknown";
    // hmgun 100, gauss 900 and plate 50 make 1050. The unknown weapon and engine add nothing, and
    // the super weapon has no charges.
    EXPECT_EQ(data.GetLoadoutValue(setup), 1050.0f);
}

// The upgrade pick-ups, with a running "gamemenu" script that receives the texts.
class UpgradeTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // The menu script runs before loading so it can receive the texts the pick-ups send.
        ASSERT_TRUE(m_scripts.Start({"gamemenu t_interface"}));
        m_data.LoadGameData();
    }
    void TearDown() override {
        // Stops the scripts and uninstalls both function slots before collecting garbage, then
        // lets the base class reset the difficulty.
        m_scripts.Stop();
        GameFunctionsSlot::Install(nullptr);
        InterfaceFunctionsSlot::Install(nullptr);
        CollectGarbage();
        GameDataTest::TearDown();
    }

    // The texts the script received since the last call.
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        CPLuaScript& menu = m_scripts["gamemenu"];
        // Takes every queued command of the menu script. Each one must be "mission_text2", and its
        // first parameter is kept, or an empty text when it has none.
        while (menu.NextCommand()) {
            const CPScriptCommand* command = menu.GetCurrentCommand();
            EXPECT_EQ(command->command, "mission_text2");
            texts.push_back(command->params.empty() ? "" : command->params[0]);
        }
        return texts;
    }

    testsupport::RunningScripts m_scripts;
    CPGameData m_data;
};

TEST_F(UpgradeTest, EarningHoldsMoneyAndScoreInTheirRangesAndTellsTheMenu) {
    constexpr float kMostMoney = std::numeric_limits<float>::max();
    const struct {
        float money;
        int32_t score;
        float earnedMoney;
        int32_t earnedScore;
        float moneyAfter;
        int32_t scoreAfter;
    } cases[] = {
        {10.0f, 4, 2.5f, 3, 12.5f, 7},
        {0.0f, INT32_MAX, 1.0f, 1, 1.0f, INT32_MAX},
        {0.0f, INT32_MIN, -1.0f, -1, -1.0f, INT32_MIN},
        {kMostMoney, 0, kMostMoney, 0, kMostMoney, 0},
        {-kMostMoney, 0, -kMostMoney, 0, -kMostMoney, 0},
        {5.0f, 0, std::numeric_limits<float>::infinity(), 0, 5.0f, 0},
        {5.0f, 0, std::nanf(""), 0, 5.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earnedScore);
        m_data.money = c.money;
        m_data.score = c.score;
        m_data.Earn(c.earnedMoney, c.earnedScore);
        EXPECT_EQ(m_data.money, c.moneyAfter);
        EXPECT_EQ(m_data.score, c.scoreAfter);
        CPLuaScript& menu = m_scripts["gamemenu"];
        // Every Earn sends exactly one "change_money" with the new money as FloatText writes it,
        // and nothing more.
        ASSERT_TRUE(menu.NextCommand());
        EXPECT_EQ(menu.GetCurrentCommand()->command, "change_money");
        EXPECT_EQ(menu.GetCurrentCommand()->params, std::vector<std::string>{FloatText(c.moneyAfter)});
        EXPECT_FALSE(menu.NextCommand());
    }
}

TEST_F(UpgradeTest, SevenPickUpsRaiseTheSlotThenTheSuperWeapon) {
    struct Step {
        int32_t level;
        const char* weapon;
        const char* super;
        bool remount;
        std::vector<std::string> texts;
    };
    // Slot 0 climbs levels 1 to 4. At levels 2 and 4 the weapon is renamed, the call returns true
    // and the menu gets "Machine gun upgraded". At level 4 each further pick-up renames the super
    // weapon instead. The loop stops after the first "super3" step, so the last row is not
    // reached; the checks after the loop cover that state.
    const Step kSteps[] = {
        {1, "hmgun", "super", false, {}},
        {2, "hmgun2", "super", true, {"Machine gun upgraded"}},
        {3, "hmgun2", "super", false, {}},
        {4, "hmgun3", "super", true, {"Machine gun upgraded"}},
        {4, "hmgun3", "super2", false, {"Super weapon upgraded"}},
        {4, "hmgun3", "super3", false, {"Super weapon upgraded"}},
        {4, "hmgun3", "super3", false, {}},
    };
    for (const Step& step : kSteps) {
        EXPECT_TRUE(m_data.CanUpgradeWeapon(0));
        EXPECT_EQ(m_data.UpgradeWeaponSlot(0), step.remount) << step.level << step.super;
        EXPECT_EQ(m_data.committedSetup.weaponLevels[0], step.level);
        EXPECT_EQ(m_data.committedSetup.weapons[0], step.weapon);
        EXPECT_EQ(m_data.committedSetup.superWeapon, step.super);
        EXPECT_EQ(Texts(), step.texts) << step.level << step.super;
        if (std::string(step.super) == "super3") break;
    }
    EXPECT_FALSE(m_data.CanUpgradeWeapon(0));
    EXPECT_FALSE(m_data.UpgradeWeaponSlot(0));
    EXPECT_TRUE(Texts().empty());
    // Slot 0 is full, but the other slots can still go up.
    EXPECT_TRUE(m_data.CanUpgradeAll()) << "slots 1 and 2 are still at level 0";
    EXPECT_EQ(m_data.editedSetup.weaponLevels[0], 0) << "only the committed set-up changes";
}

TEST_F(UpgradeTest, AWeaponWithoutUpgradeNamesCountsUpSilentlyAndNoSlotGoesToTheSuperWeapon) {
    const bool remounts[] = {false, true, false, true};
    // gauss goes up four levels with the same true results at levels 2 and 4. Its name never
    // changes, and no text is sent.
    for (bool remount : remounts) EXPECT_EQ(m_data.UpgradeWeaponSlot(1), remount);
    EXPECT_EQ(m_data.committedSetup.weapons[1], "gauss");
    EXPECT_EQ(m_data.committedSetup.weaponLevels[1], 4);
    EXPECT_TRUE(Texts().empty());

    // The super weapon is reset to "super" before each call, so each slot number outside 0 to 2
    // raises it to "super2" once. That gives three texts and leaves the levels alone.
    for (int32_t noSlot : {-1, 3, 1000}) {
        m_data.committedSetup.superWeapon = "super";
        EXPECT_FALSE(m_data.UpgradeWeaponSlot(noSlot));
        EXPECT_EQ(m_data.committedSetup.superWeapon, "super2") << noSlot;
        EXPECT_EQ(m_data.committedSetup.weaponLevels, (std::array<int32_t, 3>{0, 4, 0}));
    }
    EXPECT_EQ(Texts().size(), 3u);
}

TEST_F(GameDataTest, AddScoreRanksBelowEqualScoresAndMovesTheLowerLinesDown) {
    struct Case {
        int32_t score;
        int32_t place;
    };
    for (const Case c : {Case{4100, 0}, Case{3500, 2}, Case{200, -1}, Case{150, -1}, Case{201, 11}, Case{1000, 10}}) {
        CPGameData data;
        const std::vector<SPScoreLine> before = data.scoreTable;
        EXPECT_EQ(data.AddScore(c.score), c.place) << c.score;
        for (int32_t i = 0; i < kScoreLineCount; ++i) {
            // AddScore only moves the lines below the place down by one. The line at the returned
            // place still holds its old entry, now twice, until SetScoreLine writes it. A place of
            // -1 leaves the table unchanged.
            const int32_t from = c.place < 0 || i <= c.place ? i : i - 1;
            EXPECT_EQ(data.scoreTable[i], before[from]) << c.score << " line " << i;
        }
    }
}

TEST_F(GameDataTest, ScoresWrittenAreScrambledAndReadBackEqual) {
    CPGameData written;
    ASSERT_EQ(written.SaveScores(), SaveOutcome::Saved);
    // A default table saves to 168 bytes, and the text "PLAYER" does not appear in them as plain
    // text.
    const std::string bytes = ScoreFileBytes();
    EXPECT_EQ(bytes.size(), 168u);
    EXPECT_EQ(bytes.find("PLAYER"), std::string::npos);

    const int32_t place = written.AddScore(2600);
    ASSERT_EQ(place, 3);
    // SetScoreLine also saves, so a fresh load reads the new line back, quotes in the name
    // included.
    ASSERT_TRUE(written.SetScoreLine(place, "Ann \"the\" driver", 2600));
    CPGameData read;
    read.LoadGameData();
    EXPECT_EQ(read.scoreTable, written.scoreTable);
    EXPECT_EQ(read.GetScoreLine(3)->name, "Ann \"the\" driver");
}

TEST_F(GameDataTest, SetScoreLineRefusesLinesOutsideTheTableAndKeepsLongNamesWhole) {
    CPGameData data;
    for (int32_t line : {-1, 12, 1 << 30}) {
        EXPECT_FALSE(data.SetScoreLine(line, "X", 1)) << line;
        EXPECT_EQ(data.GetScoreLine(line), nullptr);
    }
    EXPECT_EQ(data.scoreTable, DefaultScoreTable());
    EXPECT_FALSE(fs::exists(m_folder.Path() / "Data" / "scores.dat")) << "nothing written";

    // A 1000-character name is kept whole, both in memory and through a save and a load.
    ASSERT_TRUE(data.SetScoreLine(11, std::string(1000, 'n'), 5));
    EXPECT_EQ(data.GetScoreLine(11)->name, std::string(1000, 'n'));
    CPGameData read;
    read.LoadScores();
    EXPECT_EQ(read.GetScoreLine(11)->name, std::string(1000, 'n'));
}

// A refused table is kept aside by the first score that takes its place: as a second name, or
// where the file system makes no hard links (link(2) fails with EPERM on FAT), as a copy.
TEST_F(GameDataTest, ARefusedScoreFileIsKeptAsideAndNeverWrittenOver) {
    // A valid table with one byte appended, so loading refuses it. Because ".refused" already
    // exists, the name for keeping it aside must become ".refused2".
    std::vector<uint8_t> damaged = ScoreTableBytes(DefaultScoreTable());
    damaged.push_back(7);
    Scramble(damaged);
    const std::string stored(damaged.begin(), damaged.end());
    for (const bool linksFail : {false, true}) {
        SCOPED_TRACE(linksFail ? "links fail" : "links are made");
        m_folder.Write("Data/scores.dat", stored);
        m_folder.Write("Data/scores.dat.refused", "an earlier one");
        fs::remove(m_folder.Path() / "Data" / "scores.dat.refused2");
        // The resolver keeps folder listings, so it must be told the files changed.
        platform::InvalidateListings();

        CPGameData data;
        testsupport::LogOf([&] { data.LoadScores(); });
        EXPECT_EQ(data.scoreTable, DefaultScoreTable());
        EXPECT_EQ(ScoreFileBytes(), stored) << "the file stays in its place until a table takes it";
        if (linksFail) {
            const int result =
                testsupport::RunWhereLinksFail(EPERM, [&] { return data.SetScoreLine(0, "New", 9999) ? 0 : 1; });
            if (result == testsupport::kLinksNotRefused) GTEST_SKIP() << "this system refuses seccomp filters";
            EXPECT_EQ(result, 0) << "the score is stored where links fail";
            platform::InvalidateListings();
        } else {
            const std::string log = testsupport::LogOf([&] { ASSERT_TRUE(data.SetScoreLine(0, "New", 9999)); });
            EXPECT_NE(log.find("kept as"), std::string::npos) << log;
            EXPECT_NE(log.find("scores.dat.refused2"), std::string::npos) << log;
        }
        EXPECT_EQ(ReadBytes(m_folder.Path() / "Data" / "scores.dat.refused2"), stored) << "the player's file is kept";
        EXPECT_EQ(ReadBytes(m_folder.Path() / "Data" / "scores.dat.refused"), "an earlier one");
        CPGameData read;
        read.LoadScores();
        EXPECT_EQ(read.GetScoreLine(0)->name, "New");
    }
}

// A table that exists but cannot be read (write-only, no permission at all, a read that fails) is
// never written over: a warning names it with the system's reason and says that no score of the
// run is stored, the run plays on the default table, and its scores are set but not saved,
// without a word more.
TEST_F(GameDataTest, AScoreFileThatCannotBeReadIsNeverWrittenOver) {
    std::vector<SPScoreLine> table = DefaultScoreTable();
    // A first line unlike the default, so a table that was read by mistake would show.
    table[0] = {"Best", 987654};
    std::vector<uint8_t> bytes = ScoreTableBytes(table);
    Scramble(bytes);
    const std::string stored(bytes.begin(), bytes.end());
    for (const testsupport::UnreadableFile& way : testsupport::kUnreadableFiles) {
        SCOPED_TRACE(way.name);
        m_folder.Write("Data/scores.dat", stored);
        // Each way sets its own mode, and LoadUnreadable brings about its failure during the load.
        fs::permissions(m_folder.Path() / "Data" / "scores.dat", way.mode);
        CPGameData data;
        const std::string log =
            testsupport::LogOf([&] { testsupport::LoadUnreadable(way, [&] { data.LoadScores(); }); });
        EXPECT_EQ(log, "Data\\scores.dat cannot be read (" + std::string(std::strerror(way.reason)) +
                           "): the game plays on the default score table, and no score of this run is stored over "
                           "it\n");
        EXPECT_EQ(data.scoreTable, DefaultScoreTable());
        // The refusal was logged at load, so the save fails without a second word.
        EXPECT_EQ(testsupport::LogOf([&] { EXPECT_FALSE(data.SetScoreLine(0, "New", 1)); }), "");
        EXPECT_EQ(data.GetScoreLine(0)->name, "New") << "the line is set for the rest of the run";
        // Read permission comes back so the bytes can be compared. Six entries are the five SetUp
        // files plus scores.dat.
        fs::permissions(m_folder.Path() / "Data" / "scores.dat", fs::perms::owner_read);
        EXPECT_EQ(ScoreFileBytes(), stored);
        EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path() / "Data"), {}), 6) << "nothing kept aside";
        fs::remove(m_folder.Path() / "Data" / "scores.dat");
    }
}

// With every name to keep it aside taken, a damaged table stays in its place, and no score of
// that run is written over it; the log says why when it is read, and once in the run at a score.
TEST_F(GameDataTest, ADamagedScoreFileWithNoNameLeftToKeepItAsideIsNeverWrittenOver) {
    m_folder.Write("Data/scores.dat", "the player's damaged table");
    m_folder.Write("Data/scores.dat.refused", "1");
    // ".refused" through ".refused100" are all taken, so nothing is left to keep the damaged table
    // aside.
    for (int n = 2; n <= 100; ++n) m_folder.Write("Data/scores.dat.refused" + std::to_string(n), std::to_string(n));

    CPGameData data;
    testsupport::LogOf([&] { data.LoadScores(); });
    EXPECT_EQ(data.scoreTable, DefaultScoreTable());
    const std::string saveLog = testsupport::LogOf([&] { EXPECT_FALSE(data.SetScoreLine(0, "New", 9999)); });
    EXPECT_NE(saveLog.find("scores.dat.refused100 are all taken"), std::string::npos) << saveLog;
    EXPECT_NE(saveLog.find("not stored"), std::string::npos) << saveLog;
    // After the first refused save, later saves in the same run fail without logging.
    for (const int32_t line : {1, 2}) {
        EXPECT_EQ(testsupport::LogOf([&] { EXPECT_FALSE(data.SetScoreLine(line, "New", 9999)); }), "")
            << "said once in the run";
    }
    EXPECT_EQ(data.GetScoreLine(0)->name, "New") << "the line is set for the rest of the run";
    EXPECT_EQ(ScoreFileBytes(), "the player's damaged table");
    EXPECT_FALSE(fs::exists(m_folder.Path() / "Data" / "scores.dat.refused101"));

    // Without the damaged file and with listings refreshed, a new run saves normally.
    fs::remove(m_folder.Path() / "Data" / "scores.dat");
    platform::InvalidateListings();
    CPGameData later;
    later.LoadScores();
    EXPECT_TRUE(later.SetScoreLine(0, "Later", 1)) << "a run without a damaged table stores its scores";
}

// A damaged table whose save fails stays in its place, and nothing is kept aside: the next start
// finds the player's file as it was.
TEST_F(GameDataTest, ADamagedScoreFileWhoseSaveFailsStaysInItsPlace) {
    for (const bool readOnly : {false, true}) {  // else the write comes up short, as on a full disk
        SCOPED_TRACE(readOnly ? "read-only" : "the write fails");
        m_folder.Write("Data/scores.dat", "the player's damaged table");
        if (readOnly) fs::permissions(m_folder.Path() / "Data" / "scores.dat", fs::perms::owner_read);
        CPGameData data;
        testsupport::LogOf([&] { data.LoadScores(); });
        {
            // In the write-fails case, a 16-byte file size limit makes the write come up short. In
            // the read-only case there is no limit. The braces end the limit before the checks.
            testsupport::FileSizeLimit limit(readOnly ? RLIM_INFINITY : 16);
            testsupport::LogOf([&] { EXPECT_FALSE(data.SetScoreLine(0, "New", 9999)); });
        }
        EXPECT_EQ(ScoreFileBytes(), "the player's damaged table");
        // Six entries means no copy or temporary file was left beside the table.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path() / "Data"), {}), 6) << "nothing kept aside";
        fs::remove(m_folder.Path() / "Data" / "scores.dat");
    }
}

// A game killed after writing the new table beside the old file, before renaming it, leaves a
// temporary file: the old table loads whole, and the next save goes through.
TEST_F(GameDataTest, AKillBeforeTheRenameLeavesTheOldTableWhole) {
    CPGameData old;
    ASSERT_TRUE(old.SetScoreLine(0, "Old", 9000));
    const std::string oldBytes = ScoreFileBytes();
    std::vector<uint8_t> half = ScoreTableBytes(DefaultScoreTable());
    // Half a table, written as the ".tmp" file a save killed before its rename would leave behind.
    half.resize(half.size() / 2);
    Scramble(half);
    m_folder.Write("Data/scores.dat.tmp", std::string(half.begin(), half.end()));

    CPGameData restarted;
    restarted.LoadScores();
    // The load takes the old table and ignores the temporary file, and the next save writes over
    // it.
    EXPECT_EQ(restarted.scoreTable, old.scoreTable);
    ASSERT_TRUE(restarted.SetScoreLine(1, "New", 8000));
    CPGameData again;
    again.LoadScores();
    EXPECT_EQ(again.GetScoreLine(1)->name, "New");
    EXPECT_EQ(again.GetScoreLine(0)->name, "Old");
}

// A game killed at any moment while it saves, again and again, leaves one of the tables whole.
// Where the kills land varies from run to run; every place must pass.
TEST_F(GameDataTest, AGameKilledWhileSavingLeavesOneWholeTable) {
    std::vector<SPScoreLine> tables[2] = {DefaultScoreTable(), DefaultScoreTable()};
    tables[1][0] = {"Other", 9999};
    CPGameData data;
    // A whole table exists on disk before any kill.
    ASSERT_EQ(data.SaveScores(), SaveOutcome::Saved);
    for (int32_t round = 1; round <= 8; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child saves the two tables in turn forever; only the kill ends it.
        if (child == 0) {
            for (size_t i = 0;; ++i) {
                data.scoreTable = tables[i % 2];
                data.SaveScores();
            }
        }
        // Rounds 1 to 8 wait 15 to 120 ms, so the kills land at different moments in a save.
        // waitpid reaps the child before the file is read.
        usleep(static_cast<useconds_t>(round * 15000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        platform::InvalidateListings();

        CPGameData restarted;
        // An empty table matches neither expected table, so it passes only if the load really read
        // a whole file.
        restarted.scoreTable.clear();
        restarted.LoadScores();
        EXPECT_TRUE(restarted.scoreTable == tables[0] || restarted.scoreTable == tables[1]) << "round " << round;
    }
}

TEST_F(GameDataTest, AScoreFileThatCannotBeWrittenStaysAsItWas) {
    CPGameData data;
    ASSERT_EQ(data.SaveScores(), SaveOutcome::Saved);
    const std::string before = ScoreFileBytes();
    fs::permissions(m_folder.Path() / "Data" / "scores.dat", fs::perms::owner_read);
    EXPECT_FALSE(data.SetScoreLine(0, "Lost", 1)) << "a read-only file is not written, even as root";
    EXPECT_EQ(ScoreFileBytes(), before);
    // Full permissions come back for the folder's cleanup.
    fs::permissions(m_folder.Path() / "Data" / "scores.dat", fs::perms::owner_all);
}

TEST_F(GameDataTest, AScoreFileCutAtAnyByteOrWithTrailingBytesLeavesTheTableAsItWas) {
    std::vector<SPScoreLine> table = DefaultScoreTable();
    table[4] = {"Zed", 2222};
    const std::vector<uint8_t> whole = ScoreTableBytes(table);
    CPGameData data;
    GetLog()->SetEnabled(true);
    // Cuts from 0 to the full size, plus one round with a trailing zero byte. Each round scrambles
    // the bytes after cutting.
    for (size_t cut = 0; cut <= whole.size() + 1; ++cut) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + std::min(cut, whole.size()));
        if (cut > whole.size()) bytes.push_back(0);
        Scramble(bytes);
        m_folder.Write("Data/scores.dat", std::string(bytes.begin(), bytes.end()));
        // The same object is reused, so each round starts from the default table to show that a
        // refused file leaves it as it was.
        data.scoreTable = DefaultScoreTable();
        ::testing::internal::CaptureStderr();
        data.LoadScores();
        const std::string log = ::testing::internal::GetCapturedStderr();
        if (cut == whole.size()) {
            EXPECT_EQ(data.scoreTable, table);
            EXPECT_EQ(log, "");
        } else {
            ASSERT_EQ(data.scoreTable, DefaultScoreTable()) << cut;
            EXPECT_NE(log.find("scores.dat refused"), std::string::npos) << cut;
        }
    }
    GetLog()->SetEnabled(false);
}

TEST_F(GameDataTest, AScoreNameLengthPastTheEndIsRefusedWithoutReadingIt) {
    // These bytes are not scrambled because ReadScoreTable is called directly.
    std::vector<uint8_t> bytes = ScoreTableBytes(DefaultScoreTable());
    bytes[0] = 0xFF;  // the first name claims 0x000006FF bytes
    bytes[1] = 0x06;
    std::vector<SPScoreLine> table = DefaultScoreTable();
    table[0].name = "kept";
    std::string error;
    EXPECT_FALSE(ReadScoreTable(bytes.data(), bytes.size(), table, error));
    EXPECT_EQ(table[0].name, "kept");
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

}  // namespace

// A save of the score table failed or cut at any of its steps, with links made or refused, over
// no file, a sound table or a refused one, loses nothing and says what it did; the next start's
// save completes (the loop: support/SaveFaultLoop.h).
TEST_F(GameDataTest, AScoreSaveFailedOrCutAtAnyStepLosesNothingAndTheNextStartSaves) {
    // Three starting files: a sound table, one refused for a trailing byte, and one padded with 7s
    // to 100 KiB.
    std::vector<uint8_t> sound = ScoreTableBytes(DefaultScoreTable());
    Scramble(sound);
    std::vector<uint8_t> refused = ScoreTableBytes(DefaultScoreTable());
    refused.push_back(7);
    std::vector<uint8_t> large = ScoreTableBytes(DefaultScoreTable());
    large.resize(100 * 1024, 7);
    Scramble(refused);
    Scramble(large);
    const testsupport::SaveFaultTally tally = testsupport::RunSaveFaultLoop(
        {"Data/scores.dat", std::string(sound.begin(), sound.end()), std::string(refused.begin(), refused.end()),
         std::string(large.begin(), large.end()), [] {
             // Each case gets its own game data, loaded from the file it starts on. The returned
             // save keeps the data alive through the shared pointer.
             auto data = std::make_shared<CPGameData>();
             data->LoadScores();
             return std::function<SaveOutcome()>([data] { return data->SaveScores(); });
         }});
    // Prints how many cases, steps and failed or cut saves the loop went through.
    std::printf("scores.dat: %d cases, %d steps, %d saves failed or cut\n", tally.cases, tally.steps, tally.saves);
}
