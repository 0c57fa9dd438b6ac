// The sample game's data files: they load without a word in the log, and everything they name
// exists where the game looks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/PEnemyDatabase.h"
#include "game/PGameData.h"
#include "support/WorkingFolder.h"
#include "support/LogCapture.h"

namespace {

// Each test gets its own copy of the sample game folder, then loads the enemy table and the game
// data into this fixture's members, so no loaded state carries from one test to the next.
class SampleDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path());
        // Both loads run inside LogOf, so m_log holds everything either of them wrote to the log,
        // and the first test expects that to be empty.
        m_log = testsupport::LogOf([&] {
            // The result is kept instead of asserted here, so a failed load shows up in
            // EveryFileLoadsWithoutComplaint while the other tests still run.
            m_enemiesLoaded = m_enemies.Load("data\\enemies.dat");
            m_data.LoadGameData();
        });
    }

    // Every name of the set-up is "" or an item of its table.
    void ExpectItemsExist(const SPCarSetup& setup) const {
        // An empty name is an empty slot and passes. Any other name must be found in its table,
        // and a failing name is printed with the failure.
        for (const std::string& weapon : setup.weapons) {
            EXPECT_TRUE(weapon.empty() || m_data.FindWeaponInfo(weapon)) << weapon;
        }
        for (const std::string& item : setup.equipment) {
            EXPECT_TRUE(item.empty() || m_data.FindEquipmentInfo(item)) << item;
        }
        EXPECT_TRUE(setup.bumper.empty() || m_data.FindBumperInfo(setup.bumper)) << setup.bumper;
        EXPECT_TRUE(setup.engine.empty() || m_data.FindEngineInfo(setup.engine)) << setup.engine;
        EXPECT_TRUE(setup.armor.empty() || m_data.FindArmorInfo(setup.armor)) << setup.armor;
        EXPECT_TRUE(setup.mine.empty() || m_data.FindMineInfo(setup.mine)) << setup.mine;
        EXPECT_TRUE(setup.superWeapon.empty() || m_data.FindSuperWeaponInfo(setup.superWeapon)) << setup.superWeapon;
    }

    // Takes any item list whose entries pair a name with an info that has a nameKey and a
    // descriptionKey. An empty list fails, since the loop below would pass it without checking
    // anything.
    template <class Info>
    void ExpectTextsOf(const ItemList<Info>& list) const {
        EXPECT_FALSE(list.empty());
        for (const auto& [name, info] : list) {
            EXPECT_TRUE(m_data.FindText(info.nameKey)) << name << " " << info.nameKey;
            EXPECT_TRUE(m_data.FindText(info.descriptionKey)) << name << " " << info.descriptionKey;
        }
    }

    testsupport::WorkingFolder m_folder;
    CPEnemyDatabase m_enemies;
    CPGameData m_data;
    bool m_enemiesLoaded = false;
    std::string m_log;
};

TEST_F(SampleDataTest, EveryFileLoadsWithoutComplaint) {
    EXPECT_EQ(m_log, "");
    EXPECT_TRUE(m_enemiesLoaded);
    EXPECT_GE(m_enemies.records.size(), 3u);
    EXPECT_EQ(m_enemies.GetRecord("tank").text3, "heavy armour");
    EXPECT_GE(m_data.shopPresets.size(), 3u);
    EXPECT_EQ(m_data.committedSetup.weapons[0], "lgun");
    EXPECT_EQ(m_data.enemyHealthFactor, 1.0f);
    // Every line of the score table must still hold an empty name and a zero score, so the data
    // starts a game with no scores in it.
    for (const SPScoreLine& line : m_data.scoreTable) EXPECT_EQ(line, (SPScoreLine{"", 0})) << "a fresh table";
}

TEST_F(SampleDataTest, EveryItemHasItsTextsAndEveryUpgradeItsRecord) {
    ExpectTextsOf(m_data.weaponList);
    ExpectTextsOf(m_data.mineList);
    ExpectTextsOf(m_data.superWeaponList);
    ExpectTextsOf(m_data.bumperList);
    ExpectTextsOf(m_data.equipmentList);
    ExpectTextsOf(m_data.armorList);
    ExpectTextsOf(m_data.engineList);
    // Each weapon that can be upgraded needs its base record and two more whose names add "2" and
    // "3", for example hmgun, hmgun2 and hmgun3.
    for (const char* weapon : {"hmgun", "firethrower", "ssrlauncher"}) {
        for (const char* suffix : {"", "2", "3"}) EXPECT_TRUE(m_data.FindWeaponInfo(std::string(weapon) + suffix));
    }
    for (const char* super : {"super", "super2", "super3"}) EXPECT_TRUE(m_data.FindSuperWeaponInfo(super));
    for (const char* equipment : {"repair", "bullets", "firerate", "damage", "regeneration", "analyzer", "laser"}) {
        EXPECT_TRUE(m_data.FindEquipmentInfo(equipment)) << equipment;
    }
}

TEST_F(SampleDataTest, TheStartAndTheShopNameOnlyExistingItems) {
    ExpectItemsExist(m_data.committedSetup);
    for (const SPCarSetup& preset : m_data.shopPresets) ExpectItemsExist(preset);
}

TEST_F(SampleDataTest, EveryTextTheGameAsksForIsThere) {
    const char* const kKeys[] = {"df", "ffd", "gate_open", "gate_open_finish", "dir_ahead", "dir_ahead_right",
                                 "dir_right", "dir_behind_right", "dir_behind", "dir_behind_left", "dir_left",
                                 "dir_ahead_left", "dir_near", "lgu", "pgu", "rlu", "nu", "td", "gp", "ar", "na",
                                 "mission", "autosave", "noname", "moon", "mars", "jupiter", "neptune", "saturn",
                                 "venus", "gtpg", "gtnl",
                                 // the key screen's names of keys and buttons
                                 "undefined", "space", "enter", "mwheel1", "mwheel2", "mlb", "mrb"};
    for (const char* key : kKeys) {
        // ASSERT ends the test at the first missing key, because the next line dereferences what
        // the lookup returns.
        ASSERT_TRUE(m_data.FindText(key)) << key;
        EXPECT_NE(*m_data.FindText(key), "") << key;
    }
}

// The automatic purchase of mission n chooses among the presets 1 to 3n: three for every mission.
TEST_F(SampleDataTest, TheShopHoldsThreePresetsForEveryMission) {
    size_t missions = 0;
    // Counts the missions by the files mission1, mission2 and so on in data/levels, and stops at
    // the first number with no file. Missions after a gap in the numbering are not counted.
    while (std::filesystem::is_regular_file(m_folder.Path() / "data/levels" /
                                            ("mission" + std::to_string(missions + 1)))) {
        ++missions;
    }
    EXPECT_GE(missions, 2u);
    // With two mission files, for example, exactly six presets are needed, and having too many
    // presets fails just as having too few does.
    EXPECT_EQ(m_data.shopPresets.size(), 3 * missions);
}

}  // namespace
