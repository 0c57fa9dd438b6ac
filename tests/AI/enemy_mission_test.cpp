// Missions: the file's check-point tables and spawn sources, and the enemy choice and placement
// the scripts make from them.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/EnemyPlacement.h"
#include "enemy_fixture.h"
#include "game/PMission.h"
#include "platform/Random.h"

namespace {

SPMission Mission(const std::string& text, const std::unordered_map<std::string, PVector3>& points = {}) {
    SPMission mission;
    // The text is passed as bytes with its length, so the parser needs no terminating zero; the
    // path given is the name the mission is read under.
    ParseMission(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "Data\\Levels\\m", points, mission);
    return mission;
}

// Checks all three fields of one band, so a failure names the field that differs.
void ExpectBand(const SPChanceBand& band, const std::string& name, int32_t low, int32_t high) {
    EXPECT_EQ(band.name, name);
    EXPECT_EQ(band.low, low);
    EXPECT_EQ(band.high, high);
}

TEST(MissionFileTest, CheckPointLinesGiveTheirNumbersAndBackToBackBands) {
    // For "walker,60;scav,40" each band starts where the one before ends: walker 0 to 60, scav 60
    // to 100. The line starting "inf" is the one left out; the second line has a bonus chance of 0
    // and no bonus bands.
    const SPMission mission = Mission("10 1 2 3 walker,60;scav,40 25 time,100\n5 0 0 0 scav,30 0\ninf 1 2 3 a,1 0\n");
    ASSERT_EQ(mission.checkPoints.size(), 2u) << "a line with a number that is not finite is left out";
    const SPCheckPointInfo& first = mission.checkPoints[0];
    EXPECT_EQ(first.param1, 10.0f);
    EXPECT_EQ(first.param2, 1);
    EXPECT_EQ(first.param3, 2);
    EXPECT_EQ(first.param4, 3);
    ASSERT_EQ(first.enemyBands.size(), 2u);
    ExpectBand(first.enemyBands[0], "walker", 0, 60);
    ExpectBand(first.enemyBands[1], "scav", 60, 100);
    EXPECT_EQ(first.bonusChance, 25);
    ASSERT_EQ(first.bonusBands.size(), 1u);
    ExpectBand(first.bonusBands[0], "time", 0, 100);
    EXPECT_TRUE(mission.checkPoints[1].bonusBands.empty());
    // The scav band of the second line spans 0 to 30 and its high end is exclusive, so a draw of
    // 30 or more finds no band.
    EXPECT_EQ(FindBand(mission.checkPoints[1].enemyBands, 30), nullptr)
        << "counts short of 100 leave draws without a band";
    EXPECT_TRUE(mission.enemySources.empty()) << "no sources line";
    // One entry per enemy band across the check points in file order, with repeats kept. The
    // "time" bonus band and the dropped "inf" line add nothing.
    EXPECT_EQ(mission.enemyKinds, (std::vector<std::string>{"walker", "scav", "scav"})) << "bonus kinds are no enemies";
}

TEST(MissionFileTest, SourcesGoUnderTheirCheckPointInFileOrder) {
    // Each source line gives a point name, the check point it belongs to, a flag, a parameter and
    // its bands. Sources are grouped under the check point's number as a string.
    const SPMission mission = Mission(
        "sources\n"
        "a 2 0 0.5 walker,100\n"
        "b 2 00 1 scav,100\n"
        "a 3 word 2 scav,50\n"
        "nowhere 3 1 0 scav,100\n",
        {{"a", {1, 2, 3}}, {"b", {4, 5, 6}}});
    EXPECT_TRUE(mission.checkPoints.empty());
    ASSERT_EQ(mission.enemySources.at("2").size(), 2u);
    const SPEnemySource& first = mission.enemySources.at("2")[0];
    EXPECT_EQ(first.position, (PVector3{1, 2, 3}));
    EXPECT_FALSE(first.flag) << "\"0\" is the only false flag";
    EXPECT_EQ(first.param, 0.5f);
    ExpectBand(first.enemyBands[0], "walker", 0, 100);
    EXPECT_TRUE(mission.enemySources.at("2")[1].flag) << "\"00\" is true";
    ASSERT_EQ(mission.enemySources.at("3").size(), 2u);
    EXPECT_TRUE(mission.enemySources.at("3")[0].flag);
    // "nowhere" is not among the given points, so its position stays at the origin.
    EXPECT_EQ(mission.enemySources.at("3")[1].position, (PVector3{0, 0, 0})) << "a point the level lacks";
}

TEST(MissionFileTest, HugeCountsStayWithinTheIntRange) {
    // The sums stop at the int maximum instead of wrapping: b starts and ends at 2147483647. The
    // negative count for c then lowers the end by 5, to 2147483642.
    const SPMission mission = Mission("1 0 0 0 a,2147483647;b,2147483647;c,-5 0\n");
    ASSERT_EQ(mission.checkPoints.size(), 1u);
    const ChanceBands& bands = mission.checkPoints[0].enemyBands;
    ExpectBand(bands[0], "a", 0, 2147483647);
    ExpectBand(bands[1], "b", 2147483647, 2147483647);
    ExpectBand(bands[2], "c", 2147483647, 2147483642);
}

class MissionTest : public EnemyTest {
protected:
    // The car stands at (0, 0, 1), which puts "near" about 65 units away, "edge60" 60 and "edge70"
    // 70. Check point 3 has an empty kind name, and check point 2 gets three sources: two with the
    // flag set and one, "near", with it clear.
    void SetUp() override {
        EnemyTest::SetUp();
        m_level->Scene().SetSpawnSources(
            {{"near", {0.0f, 65.0f, 0.0f}}, {"edge60", {60.0f, 0.0f, 1.0f}}, {"edge70", {0.0f, -70.0f, 1.0f}}});
        m_level->Stages().SetRespawnPoint({7.0f, 8.0f, 0.0f});
        m_folder.Write("Data/Levels/mission1",
                       "10 1 2 3 walker,50;scav,50 25 time,100\n"
                       "20 4 5 6 walker,100 0\n"
                       "30 0 0 0 \"\" 0\n"
                       "sources\n"
                       "near 1 1 0 scav,100\n"
                       "edge60 2 1 0 scav,100\n"
                       "edge70 2 1 0 scav,100\n"
                       "near 2 0 0 walker,100\n");
        m_gameData->LoadMissionInfo("mission1");
    }
};

TEST_F(MissionTest, TheTablesLoadForTheLevelAndAMissingFileEmptiesOnlyTheCheckPoints) {
    ASSERT_EQ(m_gameData->checkPoints.size(), 3u);
    EXPECT_EQ(m_gameData->enemySources.size(), 2u);
    // Once the level's mission is loaded, reading a missing file clears the check points but keeps
    // both source groups, "1" and "2".
    m_gameData->LoadMissionInfo("no_such_mission");
    EXPECT_TRUE(m_gameData->checkPoints.empty());
    EXPECT_EQ(m_gameData->enemySources.size(), 2u);
    m_gameData->LoadMissionInfo("mission1");
    // With the level gone, the load returns before touching either table, so the earlier three
    // check points remain.
    m_level.reset();
    m_gameData->LoadMissionInfo("no_such_mission");
    EXPECT_EQ(m_gameData->checkPoints.size(), 3u) << "without a level nothing is read";
}

TEST_F(MissionTest, SourcesCountOnlyStrictlyBetween60And70UnitsWithTheirFlag) {
    // The car stands at (0, 0, 1): "near" is 65 away, "edge60" exactly 60, "edge70" 70.
    EXPECT_TRUE(IsEnemySourceNear(true, "1"));
    EXPECT_FALSE(IsEnemySourceNear(false, "1")) << "the wrong flag";
    EXPECT_FALSE(IsEnemySourceNear(true, "2")) << "60 and 70 are not between";
    EXPECT_TRUE(IsEnemySourceNear(false, "2"));
    EXPECT_FALSE(IsEnemySourceNear(true, "9")) << "a check point without sources";

    // When sources are asked for, the kind and the position both come from the near source for
    // check point 1, at (0, 65).
    const SPEnemyChoice fromSource = ChooseEnemyType(1, "1", true);
    EXPECT_EQ(fromSource.kind, "scav");
    EXPECT_TRUE(fromSource.found);
    EXPECT_EQ(fromSource.x, 0.0f);
    EXPECT_EQ(fromSource.y, 65.0f);
}

// Without sources asked for, the kind of a source 65 units away (whose flag is clear) still comes
// at the respawn point, not at the source.
TEST_F(MissionTest, AKindFromASourceWithoutSourcesAskedForComesAtTheRespawnPoint) {
    ASSERT_TRUE(IsEnemySourceNear(false, "2"));
    // Check point "2" has only "near" with a clear flag in range, so its walker is chosen, but the
    // place falls back to the respawn point (7, 8).
    const SPEnemyChoice choice = ChooseEnemyType(2, "2", false);
    EXPECT_EQ(choice.kind, "walker");
    EXPECT_TRUE(choice.found);
    EXPECT_EQ(choice.x, 7.0f);
    EXPECT_EQ(choice.y, 8.0f);
}

TEST_F(MissionTest, TheTableChoiceSendsNoSecondWalkerAndWithoutSourcesComesAtTheRespawnPoint) {
    // With a walker already alive, the walker half of check point 1's 50/50 table is never taken:
    // all 50 calls give scav.
    ASSERT_NE(Spawn("walker", 30.0f, 30.0f), nullptr);
    for (int call = 0; call < 50; ++call) {
        const SPEnemyChoice choice = ChooseEnemyType(1, "1", false);
        EXPECT_EQ(choice.kind, "scav");
        EXPECT_TRUE(choice.found);
        EXPECT_EQ(choice.x, 7.0f);
        EXPECT_EQ(choice.y, 8.0f);
    }
    // Check point "5" has no sources, so the kind comes from check point 1's table; with sources
    // asked for, it is still reported as not found.
    const SPEnemyChoice table = ChooseEnemyType(1, "5", true);
    EXPECT_EQ(table.kind, "scav");
    EXPECT_FALSE(table.found) << "a kind from the table with sources asked for is not found";
}

TEST_F(MissionTest, TablesThatCannotGiveAKindAndNumbersOutsideTheTableGiveNone) {
    ASSERT_NE(Spawn("walker", 30.0f, 30.0f), nullptr);
    struct Case {
        const char* what;
        int32_t number;
    };
    // Number 2 has only a walker band while a walker lives, and 3 has the empty kind. Numbers 0, 4
    // and -1 fall outside check points 1 to 3.
    for (const Case c : {Case{"only walkers while one lives", 2}, Case{"an empty table", 3}, Case{"number 0", 0},
                         Case{"past the table", 4}, Case{"negative", -1}}) {
        SCOPED_TRACE(c.what);
        // The "x" suffix names check points without sources, so only the table can give a kind.
        const SPEnemyChoice choice = ChooseEnemyType(c.number, std::to_string(c.number) + "x", false);
        EXPECT_EQ(choice.kind, "");
        EXPECT_FALSE(choice.found);
    }
}

// The script asks for a place 30 units from the car in a random direction. On a level of 100 ×
// 100 units (enemies come within 30 of its middle), with the car near each edge and in each corner
// where the level's border stops it, every direction gives a free place inside, the nearest
// point of the playable square to the square asked for; so does the square around the car.
TEST_F(MissionTest, EnemiesArePlacedWithTheCarAtEveryEdgeAndCorner) {
    m_level->Scene().SetExtent(100.0f, 100.0f);
    // Fifty cells of 2 units cover the 100-unit level.
    m_ai->CreateNavGrid(50, 50, 2.0f);
    constexpr float kPlayable = 30.0f;
    constexpr float kNearEdge = 46.0f;
    const struct {
        const char* where;
        float x, y;
    } cars[] = {{"east", kNearEdge, 5.0f},
                {"west", -kNearEdge, -5.0f},
                {"north", 5.0f, kNearEdge},
                {"south", -5.0f, -kNearEdge},
                {"north-east", kNearEdge, kNearEdge},
                {"north-west", -kNearEdge, kNearEdge},
                {"south-east", kNearEdge, -kNearEdge},
                {"south-west", -kNearEdge, -kNearEdge}};
    for (const auto& car : cars) {
        SCOPED_TRACE(car.where);
        m_level->Scene().PlayerCar()->SetPosition({car.x, car.y, 1.0f});
        for (int step = 0; step < 16; ++step) {
            const float angle = static_cast<float>(step) * 3.14159265f / 8.0f;
            // The point asked for lies 30 units from the car at step × 22.5 degrees, so from a car
            // at 46 it often lies outside the playable ±30 square.
            const float cx = car.x + 30.0f * std::cos(angle), cy = car.y + 30.0f * std::sin(angle);
            const SPEnemyChoice place = FindPositionForEnemy("walker", true, cx, cy);
            ASSERT_TRUE(place.found) << "towards " << step * 22.5f << " degrees";
            EXPECT_LE(std::max(std::fabs(place.x), std::fabs(place.y)), kPlayable);
            // The tolerance of 2 units is one nav-grid cell.
            EXPECT_NEAR(place.x, std::clamp(cx, -kPlayable, kPlayable), 2.0f);
            EXPECT_NEAR(place.y, std::clamp(cy, -kPlayable, kPlayable), 2.0f);
        }
        const SPEnemyChoice aroundCar = FindPositionForEnemy("walker", false, 0.0f, 0.0f);
        EXPECT_TRUE(aroundCar.found);
        EXPECT_LE(std::max(std::fabs(aroundCar.x), std::fabs(aroundCar.y)), kPlayable);
    }
    // Narrowing the level to 39 units wide leaves no position that can be returned.
    m_level->Scene().SetExtent(39.0f, m_level->Scene().Depth());
    EXPECT_FALSE(FindPositionForEnemy("walker", true, 0.0f, 0.0f).found) << "no room inside the margin";
}

TEST_F(MissionTest, PlacesLieOnTheSquareAroundTheCentreInsideTheLevelOnFreeCells) {
    // Each call draws afresh; every result must lie on the edge of the square of half side 2
    // around (10, -20), hence the check that one offset equals 2.
    for (int call = 0; call < 40; ++call) {
        const SPEnemyChoice place = FindPositionForEnemy("walker", true, 10.0f, -20.0f);
        ASSERT_TRUE(place.found);
        const float dx = std::fabs(place.x - 10.0f), dy = std::fabs(place.y + 20.0f);
        EXPECT_LE(std::max(dx, dy), 2.0f);
        EXPECT_TRUE(dx == 2.0f || dy == 2.0f) << place.x << "," << place.y;
    }
    // Around the car the square's side is the lose range × 1.5: 150 for the walker.
    const SPEnemyChoice wide = FindPositionForEnemy("walker", false, 0.0f, 0.0f);
    EXPECT_TRUE(wide.found);
    // A side of 150 gives a half side of 75, so one coordinate of the place is ±75.
    EXPECT_TRUE(std::fabs(wide.x) == 75.0f || std::fabs(wide.y) == 75.0f);

    // The 100 by 100 cells cover the whole fixture grid, so no free cell remains.
    for (int32_t row = 0; row < 100; ++row) {
        for (int32_t column = 0; column < 100; ++column) m_ai->SetCell(row, column, 1);
    }
    EXPECT_FALSE(FindPositionForEnemy("walker", true, 10.0f, -20.0f).found) << "every cell blocked";
    // A fresh grid of the same size clears the blocked cells for the remaining checks.
    m_ai->CreateNavGrid(100, 100, 2.0f);
    EXPECT_FALSE(FindPositionForEnemy("nobody", true, 0.0f, 0.0f).found);
    // A lose range of 0.5 gives a square of side 0.75 around the car.
    OwnKind(*m_ai->FindPrototype("walker")).loseRange = 0.5f;
    EXPECT_TRUE(FindPositionForEnemy("walker", false, 0.0f, 0.0f).found) << "a tiny range still places";
}

}  // namespace
