// Enemy movement: an evading enemy runs from the car, a wandering one takes a random walk, and
// both steer away from an obstacle in their way, except from the ground ("land") and the car; an
// enemy steps out of the driven car's way and out of the shown check point's frame.
#include <string>

#include "math/PMathConstants.h"
#include "math/PVector2.h"
#include "physics/PPhysicData.h"

#include "enemy_fixture.h"
#include "platform/Random.h"

namespace {

// The obstacle in the way of an enemy at (0, -6) running south: a 1 x 1 x 2 box ahead of it and
// a little to the east, within the half second of its run that it looks ahead.
constexpr PVector3 kObstacleAt{0.5f, -7.5f, 1.0f};

enum class Obstacle { None, Box, Land, Car };

class EnemyMovementTest : public EnemyTest {
protected:
    // The walker's flat heading after five acting steps in the state, started at (0, -6) running
    // south at full speed with the game's random sequence started afresh, the car standing at
    // the origin as its target.
    PVector3 HeadingAfterSteps(int32_t state, Obstacle obstacle) {
        TPtr<CPGameObject> box;
        if (obstacle == Obstacle::Box || obstacle == Obstacle::Land) {
            box = Box(obstacle == Obstacle::Box ? "crate" : "land", kObstacleAt, {0.5f, 0.5f, 1.0f});
            m_level->Streaming().AddActive(box);
        } else if (obstacle == Obstacle::Car) {
            m_level->Scene().PlayerCar()->SetPosition(kObstacleAt);
            m_level->Scene().PlayerCar()->UpdateTransform();
        }
        m_ai->TargetVehicle()->SetPosition({0.0f, 0.0f, 1.0f});
        AI_Entity* enemy = Spawn("walker", 0.0f, -6.0f);
        EXPECT_NE(enemy, nullptr);
        enemy->Vehicle()->SetForward({0.0f, -1.0f, 0.0f});
        enemy->Vehicle()->SetSpeed(enemy->Type().speed);
        enemy->EnterState(state);
        platform::Srand(5);
        for (int step = 0; step < 5; ++step) enemy->Step(0.04f);
        const PVector3 forward = enemy->Vehicle()->Forward();

        m_ai->Manager().StopLevel();
        if (box) m_level->Streaming().RemoveActive(box.Get());
        m_level->Scene().PlayerCar()->SetPosition({0.0f, 0.0f, 1.0f});
        m_level->Scene().PlayerCar()->UpdateTransform();
        return Vec3Normalize({forward.x, forward.y, 0.0f});
    }
};

TEST_F(EnemyMovementTest, AnEvadingEnemyRunsFromTheCar) {
    const PVector3 heading = HeadingAfterSteps(AI_Entity::kEvasion, Obstacle::None);
    EXPECT_LT(heading.y, -0.99f) << "straight away from the car: " << heading.x << "," << heading.y;
}

TEST_F(EnemyMovementTest, AWanderingEnemyTakesARandomWalk) {
    const PVector3 first = HeadingAfterSteps(AI_Entity::kWander, Obstacle::None);
    EXPECT_EQ(first, HeadingAfterSteps(AI_Entity::kWander, Obstacle::None)) << "the same draws, the same walk";
    platform::Srand(6);
    AI_Entity* enemy = Spawn("walker", 0.0f, -6.0f);
    ASSERT_NE(enemy, nullptr);
    enemy->Vehicle()->SetForward({0.0f, -1.0f, 0.0f});
    enemy->Vehicle()->SetSpeed(enemy->Type().speed);
    enemy->EnterState(AI_Entity::kWander);
    for (int step = 0; step < 5; ++step) enemy->Step(0.04f);
    const PVector3 other = Vec3Normalize({enemy->Vehicle()->Forward().x, enemy->Vehicle()->Forward().y, 0.0f});
    EXPECT_NE(other, first) << "other draws, another walk";
    EXPECT_LE(Vec3Length(enemy->Vehicle()->Velocity()), enemy->Type().speed + 1e-4f);
}

// The obstacle stands east of the enemy's way: the avoidance turns it west, compared with the
// same run without the obstacle. Neither the ground nor the car counts as one.
TEST_F(EnemyMovementTest, BothMovementsSteerAwayFromAnObstacleButNotFromTheGroundOrTheCar) {
    for (const int32_t state : {int32_t{AI_Entity::kEvasion}, int32_t{AI_Entity::kWander}}) {
        SCOPED_TRACE(state == AI_Entity::kEvasion ? "evading" : "wandering");
        const PVector3 free = HeadingAfterSteps(state, Obstacle::None);
        EXPECT_LT(HeadingAfterSteps(state, Obstacle::Box).x, free.x - 0.01f) << "turned west";
        EXPECT_EQ(HeadingAfterSteps(state, Obstacle::Land), free);
        EXPECT_EQ(HeadingAfterSteps(state, Obstacle::Car), free);
    }
}

// Held in the way of a driven car, or in the frame of the check point the car makes for, an enemy
// would stop the car like a wall: it steps out sideways (to its own side of the lane), or away
// from the frame's middle, at 6 units a second. Before a car given no throttle, or driven away
// from it, or beside the lane, it pursues the car as ever. The car (2 units long each way of its
// centre, 1 wide) stands at the origin; the check point, when there is one, at (20, 0). The
// walker's body (2 units about its centre) widens the lane to 3.3 units each side and lengthens it
// to 5.8 units before the car's centre, and the frame to 6 units each way of its middle. Both are
// turned to every heading: the lane and the frame turn with them.
TEST_F(EnemyMovementTest, AnEnemyStepsOutOfTheDrivenCarsWayAndOutOfTheCheckPointsFrame) {
    constexpr PVector3 kNone{0.0f, 0.0f, 0.0f};
    enum class Drive { None, On, Back };
    // Places in the car's frame: ahead along the way it is driven (its nose when driven on) and
    // to the side, positive to the right of that way; aside is the held velocity's part to the
    // right, 0 for a pursuit kept.
    const struct LaneCase {
        const char* what;
        float ahead, side;
        Drive drive;
        float aside;
    } laneCases[] = {
        {"before the nose of the car driven on", 3.5f, 0.4f, Drive::On, 6.0f},
        {"on the lane's other side", 3.5f, -0.4f, Drive::On, -6.0f},
        {"near the lane's end", 5.5f, 0.4f, Drive::On, 6.0f},
        {"behind the car reversed onto it", 3.5f, 0.4f, Drive::Back, 6.0f},
        {"before a car given no throttle", 3.5f, 0.4f, Drive::None, 0.0f},
        {"before a car driven away from it", -3.5f, 0.4f, Drive::On, 0.0f},
        {"beside the lane", 0.5f, 3.8f, Drive::On, 0.0f},
        {"too far before the car", 6.5f, 0.4f, Drive::On, 0.0f},
    };
    // Places in the check point's frame, along its x and y axes from its middle.
    const struct FrameCase {
        const char* what;
        float x, y;
        bool shown;
        bool out;  // it leaves away from the middle
    } frameCases[] = {
        {"in the check point's frame", 2.0f, 0.0f, true, true},
        {"in its corner", -3.0f, -3.0f, true, true},
        {"just inside its far corner", 5.5f, 5.5f, true, true},
        {"outside the frame", 7.0f, 0.0f, true, false},
        {"where the frame would be with no check point shown", 2.0f, 0.0f, false, false},
    };
    CPGameObject& car = *m_level->Scene().PlayerCar();
    TPtr<CPGameObject> checkPoint(new CPGameObject("chk1"));
    checkPoint->SetPosition({20.0f, 0.0f, 0.0f});
    // The enemy spawned at the place holds, after four frames, the velocity out of the way, or
    // one of its pursuit (no faster than its kind runs) when out is zero.
    const auto expectHeld = [&](const PVector2& at, const PVector2& out) {
        AI_Entity* enemy = Spawn("walker", at.x, at.y);
        ASSERT_NE(enemy, nullptr);
        for (int frame = 0; frame < 4; ++frame) Frame();
        const PVector3 held = PhysicDataOf(*enemy->Model())->heldVelocity;
        if (out == PVector2{0.0f, 0.0f}) {
            EXPECT_LT(Vec3Length(held), enemy->Type().speed + 1e-3f) << held.x << ", " << held.y;
        } else {
            EXPECT_LT(Vec3Length(held - PVector3{out.x, out.y, 0.0f}), 1e-3f) << held.x << ", " << held.y;
        }
        m_ai->Manager().StopLevel();
    };
    for (int degrees = 0; degrees < 360; degrees += 15) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        const PQuaternion turn = QuaternionRotationAxis({0.0f, 0.0f, 1.0f}, static_cast<float>(degrees) * kPi / 180.0f);
        car.SetRotation(turn);
        car.UpdateTransform();
        checkPoint->SetRotation(turn);
        checkPoint->UpdateTransform();
        const PVector3 nose3 = Vec3TransformNormal({0.0f, -1.0f, 0.0f}, car.GetWorld());
        const PVector2 nose = Vec2Normalize({nose3.x, nose3.y});
        for (const LaneCase& c : laneCases) {
            SCOPED_TRACE(c.what);
            m_level->Stages().SetCurrentCheckPoint(nullptr);
            const PVector2 way = c.drive == Drive::Back ? -nose : nose;
            m_ai->SetDriveWay(c.drive == Drive::None ? kNone : PVector3{way.x, way.y, 0.0f});
            const PVector2 right{way.y, -way.x};
            expectHeld(way * c.ahead + right * c.side, right * c.aside);
        }
        m_ai->SetDriveWay(kNone);
        const PVector3 x3 = Vec3TransformNormal({1.0f, 0.0f, 0.0f}, checkPoint->GetWorld());
        const PVector3 y3 = Vec3TransformNormal({0.0f, 1.0f, 0.0f}, checkPoint->GetWorld());
        for (const FrameCase& c : frameCases) {
            SCOPED_TRACE(c.what);
            m_level->Stages().SetCurrentCheckPoint(c.shown ? checkPoint : TPtr<CPGameObject>());
            const PVector2 offset = PVector2{x3.x, x3.y} * c.x + PVector2{y3.x, y3.y} * c.y;
            expectHeld(PVector2{20.0f, 0.0f} + offset, c.out ? Vec2Normalize(offset) * 6.0f : PVector2{0.0f, 0.0f});
        }
    }
    m_level->Stages().SetCurrentCheckPoint(nullptr);
    car.SetRotation({0.0f, 0.0f, 0.0f, 1.0f});
    car.UpdateTransform();
}

}  // namespace
