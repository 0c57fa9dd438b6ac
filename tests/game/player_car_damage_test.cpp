// The player car's damage and death, and what the scripts hear of them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/PGlobalTimer.h"
#include "game/PGameData.h"
#include "game/PPlayerCar.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "physics/unit_shape.h"
#include "support/RunningScripts.h"
#include "support/WorkingFolder.h"

namespace {

// The scripts "gamemenu", "main" (category "main") and "level", whose commands the test reads.
class PlayerCarDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_scripts.Start({"gamemenu t_interface", "main t_system main", "level t_level"}));
        m_car = new CPPlayerCar;
    }
    void TearDown() override {
        m_car = nullptr;
        m_scripts.Stop();
    }

    // Every command the scripts received since the last call, as "script:command".
    std::vector<std::string> Commands() {
        std::vector<std::string> commands;
        for (const char* name : {"gamemenu", "main", "level"}) {
            CPLuaScript& script = m_scripts[name];
            while (script.NextCommand())
                commands.push_back(std::string(name) + ":" + script.GetCurrentCommand()->command);
        }
        return commands;
    }

    testsupport::WorkingFolder m_folder;
    CPGameData m_data;
    testsupport::RunningScripts m_scripts;
    TPtr<CPPlayerCar> m_car;
};

TEST_F(PlayerCarDamageTest, HitsWarnAtTwentyAndReportDeathOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        float health;  // before the hit; below 0: as the step before left it
        float amount;
        float factor;
        bool alive;
        float healthAfter;
        std::vector<std::string> commands;
    };
    const std::vector<Step> steps = {
        {25.0f, 10.0f, 1.0f, true, 15.0f, {"gamemenu:update_game_interface", "main:say_critical"}},
        {-1.0f, 5.0f, 1.0f, true, 10.0f, {"gamemenu:update_game_interface"}},
        {-1.0f, nan, 1.0f, true, 10.0f, {}},
        {-1.0f, 10.0f, 1.0f, false, 0.0f, {"gamemenu:update_game_interface", "main:player_dead"}},  // none left
        {-1.0f, 30.0f, 1.0f, false, 0.0f, {"gamemenu:update_game_interface"}},
        {50.0f, 20.0f, 1.5f, true, 20.0f, {"gamemenu:update_game_interface", "main:say_critical"}},
        {20.0f, 0.0f, 1.0f, true, 20.0f, {"gamemenu:update_game_interface"}},
        {30.0f, 29.5f, 1.0f, true, 0.5f, {"gamemenu:update_game_interface", "main:say_critical"}},
        {30.0f, 1.0f, nan, true, 30.0f, {}},
        {30.0f,
         std::numeric_limits<float>::infinity(),
         1.0f,
         false,
         0.0f,
         {"gamemenu:update_game_interface", "main:say_critical"}},  // dead already reported
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(i);
        if (step.health >= 0.0f) m_car->health = step.health;
        m_data.playerDamageFactor = step.factor;
        EXPECT_EQ(m_car->ApplyDamage(step.amount), step.alive);
        EXPECT_EQ(m_car->health, step.healthAfter);
        EXPECT_EQ(Commands(), step.commands);
    }
}

// The car's hit marks that show, as the ways they point.
std::vector<PVector3> ShownMarks(const CPPlayerCar& car) {
    std::vector<PVector3> shown;
    for (const HitMarks::Mark& mark : car.hitMarks.Marks()) {
        if (mark.timeLeft > 0.0f) shown.push_back(mark.from);
    }
    return shown;
}

// A hit the car's script hears marks the way toward it (flat), or toward the hit's place when the
// hit's direction is upright; silent and empty hits mark nothing.
TEST_F(PlayerCarDamageTest, AHitMarksTheWayItCameFrom) {
    m_car->SetPosition({10.0f, 20.0f, 1.0f});
    const struct {
        PVector3 position, direction;
        float amount;
        DamageKind kind;
        bool marked;
        PVector3 from;
    } hits[] = {
        {{10.0f, 20.0f, 1.0f}, {-3.0f, 0.0f, 1.0f}, 5.0f, {}, true, {-1.0f, 0.0f, 0.0f}},
        {{10.0f, 22.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, 5.0f, {}, true, {0.0f, 1.0f, 0.0f}},
        {{10.0f, 20.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, 5.0f, {}, false, {}},
        {{10.0f, 20.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 5.0f, {.silent = true}, false, {}},
        {{10.0f, 20.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, {}, false, {}},
    };
    for (const auto& hit : hits) {
        m_car->hitMarks = {};
        m_car->Damage(hit.position, hit.direction, hit.amount, hit.kind);
        const std::vector<PVector3> shown = ShownMarks(*m_car);
        ASSERT_EQ(shown.size(), hit.marked ? 1u : 0u) << hit.direction.x;
        if (hit.marked) {
            EXPECT_LT(Vec3Length(shown[0] - hit.from), 1e-6f) << hit.direction.x;
        }
    }
}

// Each attacker keeps its own mark while it goes on hitting (an attacker's hits a little apart in
// way are its own) and 1.5 s after its last hit, however many marks the others keep.
TEST_F(PlayerCarDamageTest, EachAttackerKeepsItsMarkWhileItHitsAndForOneAndAHalfSecondsAfter) {
    const PVector3 left{-1.0f, 0.0f, 0.0f}, behind{0.0f, -1.0f, 0.0f}, nearlyLeft{-0.95f, 0.31f, 0.0f};
    g_frameDelta = 0.25f;
    for (int frame = 0; frame < 24; ++frame) {  // 6 s: the one on the left hits every second
        if (frame % 4 == 0) m_car->Damage(m_car->GetPosition(), frame % 8 == 0 ? left : nearlyLeft, 1.0f, {});
        if (frame == 20) m_car->Damage(m_car->GetPosition(), behind, 1.0f, {});
        m_car->Update();
        ASSERT_EQ(ShownMarks(*m_car).size(), frame < 20 ? 1u : 2u) << "at " << frame * 0.25f << " s";
    }
    // The left one last hit at 5 s, the one behind at 5 s too: both show till 6.5 s.
    for (int frame = 24; frame < 28; ++frame) {
        m_car->Update();
        EXPECT_EQ(ShownMarks(*m_car).size(), frame < 25 ? 2u : 0u) << "at " << (frame + 1) * 0.25f << " s";
    }
    g_frameDelta = 0.0f;
}

TEST_F(PlayerCarDamageTest, KillTakesTheCarOutOfTheWorldAndTellsTheLevel) {
    TPtr<CPPhysics> physics(new CPPhysics);
    physics->Init();
    TPtr<CPPhysicData> data = GiveUnitShape(*m_car, 12.0f);
    data->AddToWorld();
    ASSERT_NE(data->rigidBody, nullptr);

    m_car->Kill();
    EXPECT_TRUE(m_car->dead);
    EXPECT_FALSE(m_car->IsVisible());
    EXPECT_FALSE(m_car->HasCollision()) << "rays pass through the wreck";
    EXPECT_EQ(data->rigidBody, nullptr);
    EXPECT_EQ(Commands(), std::vector<std::string>{"level:death"});
    m_car->SetBodyBinding(nullptr);
    physics->Stop();
}

}  // namespace
