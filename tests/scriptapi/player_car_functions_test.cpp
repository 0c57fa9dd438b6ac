// The player-car and direction script functions: damage, death, jumps, child objects, and the
// headings of the car's automatic turning with its obstacle probe on a level.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "game/PGameData.h"
#include "game/PLevel.h"
#include "game/PPlayerCar.h"
#include "game/level_objects.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "physics/engine/PhysicsRigidBody.h"
#include "physics/unit_shape.h"
#include "script/ScriptHandles.h"
#include "scriptapi/game_functions_fixture.h"

namespace {

// A full turn in radians at float precision; the direction functions give headings in the range 0
// to kTurn, so heading -0.5 reads back as kTurn - 0.5.
constexpr double kTurn = 6.2831855;
// The angle between the straight probe ray and each side ray (the 15 degrees of the test comment
// below); GetRotateDirection answers in whole multiples of it.
constexpr double kSpread = 0.2617994;

// Each test gets a new player car, bound to the script global "car"; Level() builds a level around
// that car only for the tests that need one.
class PlayerCarFunctionsTest : public GameFunctionsTest {
protected:
    void SetUp() override {
        GameFunctionsTest::SetUp();
        m_car = new CPPlayerCar;
        SetHandle(*m_script, "car", m_car.Get());
    }
    void TearDown() override {
        // The level, whose scene was given the car, is released before the fixture's own car
        // reference and before the base teardown.
        m_level.reset();
        m_car = nullptr;
        GameFunctionsTest::TearDown();
    }

    // A level with the car at the origin, heading 0.
    CPLevel& Level() {
        // Each call replaces the level, so a second call destroys the level that an earlier
        // returned reference points to; tests call it once and keep the reference.
        m_level = std::make_unique<CPLevel>();
        m_level->Scene().SetPlayerCar(m_car);
        return *m_level;
    }

    // Assigns the call's first result to the global "number" and reads it back; a script error
    // fails the expectation, but the global is still read.
    double Number(const std::string& call) {
        EXPECT_EQ(Run(*m_script, "number = " + call), "");
        return GlobalNumber(*m_script, "number");
    }

    // HardModeIsSetAndRead reads hardMode from this instance after SetDifficult, so the game
    // functions act on it while it lives.
    CPGameData m_data;
    TPtr<CPPlayerCar> m_car;
    std::unique_ptr<CPLevel> m_level;
};

TEST_F(PlayerCarFunctionsTest, MoveDirectionIsTheHeadingOfTheTruncatedDirection) {
    const struct {
        const char* arguments;
        double heading;
    } cases[] = {
        {"0, -5", 0.0},      {"3, 0", kTurn / 4},    {"-3, 0", 3 * kTurn / 4}, {"0.9, 0", kTurn / 4},
        {"0, 5", kTurn / 2}, {"1e39, 0", kTurn / 4}, {"0/0, 1", kTurn / 2},    {"-1, -1", 7 * kTurn / 8},
    };
    // Heading 0 is the -y direction and +x is a quarter turn; (-1, -1) lies between 3/4 of a turn
    // and a full turn, so 7/8; NaN in x counts as 0, leaving (0, 1) at half a turn.
    for (const auto& c : cases) {
        EXPECT_NEAR(Number("GetMoveDirection(" + std::string(c.arguments) + ")"), c.heading, 1e-6) << c.arguments;
    }
}

TEST_F(PlayerCarFunctionsTest, PlayerDirectionIsTheHeadingWithinAFullTurn) {
    // With no level the direction is 0.
    EXPECT_EQ(Number("GetPlayerDirection()"), 0.0) << "no level";
    CPLevel& level = Level();
    const struct {
        float heading;
        double direction;
    } cases[] = {
        {-0.5f, kTurn - 0.5},
        {1.0f, 1.0},
        {static_cast<float>(kTurn), kTurn},
        {-7.0f, 2 * kTurn - 7.0},
        {INFINITY, 0.0},
        {-INFINITY, 0.0},
        {NAN, 0.0},
    };
    // Negative headings are raised by whole turns (-7 + 2 * kTurn is about 5.566), kTurn itself
    // stays kTurn rather than wrapping to 0, and every non-finite heading reads as 0.
    for (const auto& c : cases) {
        level.SetPlayerHeading(c.heading);
        EXPECT_NEAR(Number("GetPlayerDirection()"), c.direction, 1e-5) << c.heading;
    }
    // At these magnitudes the spacing of floats exceeds a full turn, so only the range is checked,
    // not a value.
    for (float huge : {1e30f, -1e30f, 3.4e38f}) {
        level.SetPlayerHeading(huge);
        const double direction = Number("GetPlayerDirection()");
        EXPECT_TRUE(direction >= 0.0 && direction <= kTurn) << huge << " gives " << direction;
    }
}

// The probe leaves the car along +x at heading 0 with the target straight ahead; the second ray
// is turned 15 degrees toward -y, the third toward +y.
TEST_F(PlayerCarFunctionsTest, RotateDirectionTurnsAwayFromABlockedProbe) {
    const struct {
        const char* what;
        PVector3 at, half;
        double turn;
        bool aligned;
    } cases[] = {
        {"nothing in the way", {40.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 2.0f}, 0.0, true},
        {"ahead only", {4.0f, 0.0f, 0.0f}, {0.5f, 0.3f, 2.0f}, kSpread, false},
        {"ahead and the second", {4.0f, -0.6f, 0.0f}, {0.5f, 0.7f, 2.0f}, -kSpread, false},
        {"all three", {4.0f, 0.0f, 0.0f}, {0.5f, 3.0f, 2.0f}, -2 * kSpread, false},
        {"a side ray only", {4.0f, -1.5f, 0.0f}, {0.5f, 0.4f, 2.0f}, 0.0, true},
    };
    CPLevel& level = Level();
    // Box at y -0.6 with half height 0.7 spans -1.3 to 0.1: it covers the straight ray at y 0 and
    // the -y ray, which is near y -1.07 at x 4, so the answer is -kSpread. A side ray alone gives
    // no turn.
    for (const auto& c : cases) {
        // Only this case's box may be active, or an earlier wall would still block a ray.
        level.Streaming().ClearActive();
        level.Streaming().AddActive(levelobjects::Box("wall", c.at, c.half));
        ASSERT_EQ(Run(*m_script, "t, a = GetRotateDirection(nil, nil, 0, 5)"), "");
        EXPECT_NEAR(GlobalNumber(*m_script, "t"), c.turn, 1e-6) << c.what;
        EXPECT_EQ(GlobalText(*m_script, "a"), c.aligned ? "true" : "false") << c.what;
    }
    level.SetPlayerHeading(INFINITY);
    // Results joins the call's results with "|".
    EXPECT_EQ(Results("GetRotateDirection(nil, nil, 0, 5)"), "0|true") << "a heading that is not finite counts 0";
}

TEST_F(PlayerCarFunctionsTest, DamageAndDeathReachOnlyThePlayerCar) {
    m_car->health = 50.0f;
    TPtr<CPGameObject> other(new CPGameObject("PLAYER"));
    SetHandle(*m_script, "other", other.Get());
    const struct {
        const char* call;
        const char* results;
        float health;
    } cases[] = {
        {"DamagePlayer(nil, 10), DamagePlayer(other, 10), DamagePlayer(globalObject, 10)", "true|true|true", 50.0f},
        {"DamagePlayer(car, 10)", "true", 40.0f},
        {"DamagePlayer(car, 0/0), DamagePlayer(car, 'x'), DamagePlayer(car)", "true|true|true", 40.0f},
        {"DamagePlayer(car, 1e39)", "false", 0.0f},
    };
    // The rows run in order on the same car: only the car handle takes damage; NaN, a non-number
    // or a missing amount changes nothing yet still gives true; 1e39 brings health to 0 and gives
    // false.
    for (const auto& c : cases) {
        EXPECT_EQ(Results(c.call), c.results) << c.call;
        EXPECT_EQ(m_car->health, c.health) << c.call;
    }
    // A nil handle or another object, even one named "PLAYER", leaves the car alive.
    EXPECT_EQ(Run(*m_script, "KillPlayer(nil) KillPlayer(other)"), "");
    EXPECT_FALSE(m_car->dead);
    EXPECT_EQ(Run(*m_script, "KillPlayer(car)"), "");
    EXPECT_TRUE(m_car->dead);
}

TEST_F(PlayerCarFunctionsTest, JumpPushesTheRigidBodyOnlyWithAFiniteImpulse) {
    TPtr<CPPhysics> physics(new CPPhysics);
    physics->Init();
    // Mass 12; the rigid body exists only once the data is added to the physics world made above.
    TPtr<CPPhysicData> data = GiveUnitShape(*m_car, 12.0f);
    data->AddToWorld();
    ASSERT_NE(data->rigidBody, nullptr);

    EXPECT_EQ(Results("IsRigid(car), IsRigid(nil), IsRigid(globalObject)"), "true|false|false");
    // A NaN, out-of-range or infinite component, or a nil object, leaves the body still.
    EXPECT_EQ(Run(*m_script, "Jump(car, 0/0, 0, 1) Jump(car, 1e39, 0, 1) Jump(car, 0, 1/0, 1) Jump(nil, 0, 0, 1)"), "");
    EXPECT_EQ(data->rigidBody->GetVelocity().z, 0.0f);
    EXPECT_EQ(Run(*m_script, "Jump(car, 0, 0, 2)"), "");
    // Worked: impulse z 2, tripled to 6, over mass 12 gives a vertical speed of 0.5.
    EXPECT_NEAR(data->rigidBody->GetVelocity().z, 6.0f / 12.0f, 1e-5) << "three times the impulse over the mass";

    // The body leaves the world and the car is unbound before the physics stops.
    data->RemoveFromWorld();
    m_car->SetBodyBinding(nullptr);
    physics->Stop();
}

TEST_F(PlayerCarFunctionsTest, FindObjectGivesTheChildAtAnyDepth) {
    TPtr<CPGameObject> root(new CPGameObject("root"));
    TPtr<CPGameObject> middle(new CPGameObject("middle"));
    TPtr<CPGameObject> leaf(new CPGameObject("leaf"));
    root->AddChild(middle);
    middle->AddChild(leaf);
    SetHandle(*m_script, "root", root.Get());
    SetHandle(*m_script, "leaf", leaf.Get());
    // The leaf sits two levels under the root; a missing name or a nil parent gives a nil handle.
    EXPECT_EQ(Results("FindObject(root, 'leaf') == leaf, FindObject(root, 'none'), FindObject(nil, 'leaf')"),
              "true|userdata: (nil)|userdata: (nil)");
    EXPECT_NE(Results("FindObject(root, {})").find("error"), std::string::npos) << "a name must be text";
}

TEST_F(PlayerCarFunctionsTest, HardModeIsSetAndRead) {
    EXPECT_EQ(Results("GetDifficult()", "SetDifficult(1)"), "1");
    EXPECT_TRUE(m_data.hardMode);
    EXPECT_EQ(Results("GetDifficult()", "SetDifficult(nil)"), "0");
    // Every number, 0 included, is true in Lua, so only nil clears hard mode.
    EXPECT_EQ(Results("GetDifficult()", "SetDifficult(0)"), "1") << "0 is true in Lua";
}

}  // namespace
