// What the player's car touches hears of it.
#include <cmath>

#include "AI/AI_Entity.h"
#include "game/PLevel.h"
#include "world_fixture.h"

namespace {

// One frame of exactly one step.
constexpr float kOneStepFrame = CPPhysics::kStepLength / CPPhysics::kTimeFactor + 1e-6f;

TEST_F(PhysicsWorldTest, ABodyTouchingThePlayersCarLosesItsHoldRequest) {
    CPLevel level;
    level.Scene().SetPlayerCar(PlayerCarBox({0.0f, 0.0f, 5.0f}));
    const TPtr<CPGameObject> crate = TrackedBox({0.5f, 0.0f, 5.0f});
    const TPtr<CPGameObject> distant = TrackedBox({20.0f, 0.0f, 5.0f});
    const TPtr<CPGameObject> pair[2] = {TrackedBox({40.0f, 0.0f, 5.0f}), TrackedBox({40.5f, 0.0f, 5.0f})};
    for (const TPtr<CPGameObject>& object : {crate, distant, pair[0], pair[1]}) {
        PhysicDataOf(*object)->controllerRequest = true;
    }
    Frame(0.01f);
    EXPECT_FALSE(PhysicDataOf(*crate)->controllerRequest);
    EXPECT_TRUE(PhysicDataOf(*distant)->controllerRequest) << "too far to touch";
    EXPECT_TRUE(PhysicDataOf(*pair[0])->controllerRequest) << "two crates touching are no business of the car";
    level.Scene().SetPlayerCar(nullptr);
}

// The car slides along the side of an enemy's model (an animated body without friction, so the
// contact leaves the car's speed as it was): the faster the car, the harder the hit. The model
// is also a destructible target of the current stage, so its health shows the damage.
TEST_F(PhysicsWorldTest, AnEnemyTouchedByThePlayersCarIsDamagedByTheCarsSpeed) {
    struct Case {
        float speed;
        float damage;
    };
    const Case cases[] = {{20.0f, 20.0f / 15.0f}, {10.0f, 6.0f}, {4.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        CPLevel level;
        level.Scene().SetPlayerCar(PlayerCarBox({0.0f, 0.0f, 5.0f}));
        PhysicDataOf(*level.Scene().PlayerCar())->rigidBody->SetVelocity({0.0f, c.speed, 0.0f, 0.0f});
        AI_Entity entity;
        TPtr<CPGameObject> enemy = ShapeObject({0.99f, 0.0f, 5.0f}, -1.0f);
        PhysicDataOf(*enemy)->SetCollisionClass(1);
        PhysicDataOf(*enemy)->AddToWorld();
        enemy->SetEntity(&entity);
        enemy->SetDamageClass(CPGameObject::kDestructible);
        enemy->SetHealth(100.0f);
        level.Stages().SetList(LevelList::StageTarget, 0, {enemy});

        Frame(kOneStepFrame);
        EXPECT_NEAR(100.0f - enemy->GetHealth(), c.damage, 0.01f);
        level.Scene().SetPlayerCar(nullptr);
        level.Stages().SetList(LevelList::StageTarget, 0, {});
        enemy = nullptr;
        CollectGarbage();
    }
}

// A barrier (collision class 3) touched by the car asks the level for its "df" text when the
// current check point is near enough: within a squared distance of 200 of the car.
TEST_F(PhysicsWorldTest, ABarrierTouchedNearTheCurrentCheckPointAsksForTheDfText) {
    struct Case {
        const char* what;
        bool checkPoint;
        PVector3 offset;  // of the check point from the car
        bool requested;
    };
    const Case cases[] = {
        {"near", true, {3.0f, -2.0f, 0.0f}, true},
        {"at a squared distance of 200", true, {10.0f, 10.0f, 0.0f}, true},
        {"just beyond", true, {10.0f, 10.1f, 0.0f}, false},
        {"no current check point", false, {0.0f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPLevel level;
        const PVector3 at{5.0f, -7.0f, 5.0f};
        level.Scene().SetPlayerCar(PlayerCarBox(at));
        if (c.checkPoint) {
            level.Stages().SetCurrentCheckPoint(new CPGameObject("chk1"));
            level.Stages().CurrentCheckPoint()->SetPosition(at + c.offset);
        }
        const TPtr<CPGameObject> barrier = TrackedBox(at + PVector3{0.9f, 0.0f, 0.0f});
        PhysicDataOf(*barrier)->SetBodyCollisionClass(3);

        Frame(kOneStepFrame);
        EXPECT_EQ(level.IsDfTextRequested(), c.requested);
        level.Scene().SetPlayerCar(nullptr);
        level.Stages().SetCurrentCheckPoint(nullptr);
    }
}

}  // namespace
