// Damage: which objects lose health, the reward paid once at destruction, the level's target
// lists, the "damage" and "change_money" events, and the enemy link.
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AI/AI_Entity.h"
#include "game/PGameData.h"
#include "game/PLevel.h"
#include "Render/IExplosionSpawner.h"
#include "Render/PMaterial.h"
#include "Render/PParticlesManager.h"
#include "gameobject_fixture.h"
#include "platform/Random.h"
#include "support/CommaLocale.h"

namespace {

using Commands = std::vector<std::string>;

// Every hit lands at the origin and points along +x. The tests check health, money, score and
// events, never where a hit struck.
constexpr PVector3 kHere{0.0f, 0.0f, 0.0f};
constexpr PVector3 kForward{1.0f, 0.0f, 0.0f};

// Each test gets a fresh level and fresh game data on top of SceneObjectTest. Damage consults that
// level, so resetting it (as one test does) leaves no targets. TearDown restores
// g_damageMultiplier first, because one test changes that global and every other test expects a
// factor of 1.
class DamageTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        m_level = std::make_unique<CPLevel>();
        m_gameData = std::make_unique<CPGameData>();
    }

    void TearDown() override {
        g_damageMultiplier = 1.0f;
        m_gameData.reset();
        m_level.reset();
        SceneObjectTest::TearDown();
    }

    // A destructible object with 10 health and a reward of 2.5.
    TPtr<CPGameObject> Destructible(const std::string& name) {
        TPtr<CPGameObject> object = Make(name);
        object->SetDamageClass(CPGameObject::kDestructible);
        object->SetHealth(10.0f);
        object->SetReward(2.5f);
        return object;
    }

    // silent defaults to false, so the script hears the "damage" event; passing true suppresses
    // it, as one test checks.
    void Hit(const TPtr<CPGameObject>& object, float amount, bool silent = false) {
        object->Damage(kHere, kForward, amount, {.silent = silent});
    }

    std::unique_ptr<CPLevel> m_level;
    std::unique_ptr<CPGameData> m_gameData;
};

// In every case a hit of 4 on 10 health either leaves 6 or changes nothing. Stage 1 and check
// point 2 are made current first. The other-check-point case is also put in the stage list, to
// show that a non-current check point overrides stage membership. Money stays 0 in every case
// because no hit brings health to zero.
TEST_F(DamageTest, HealthFallsOnlyForCurrentTargets) {
    enum Target { kStageTarget, kNotATarget, kCurrentCheckPoint, kOtherCheckPoint };
    const struct {
        const char* what;
        int32_t damageClass;
        Target target;
        float healthAfter;
    } cases[] = {
        {"a target of the current stage", CPGameObject::kDestructible, kStageTarget, 6.0f},
        {"a target of no list", CPGameObject::kDestructible, kNotATarget, 10.0f},
        {"a target of the current check point", CPGameObject::kDestructible, kCurrentCheckPoint, 6.0f},
        {"a target of another check point", CPGameObject::kDestructible, kOtherCheckPoint, 10.0f},
        {"an object that is not destructible", 0, kStageTarget, 10.0f},
    };
    m_level->Stages().SetStageIndex(1);
    m_level->Stages().SetCheckPointIndex(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPtr<CPGameObject> object = Destructible("crate");
        object->SetDamageClass(c.damageClass);
        if (c.target == kStageTarget) m_level->Stages().Add(LevelList::StageTarget, 1, object);
        if (c.target == kCurrentCheckPoint) object->SetCheckPoint(2);
        if (c.target == kOtherCheckPoint) {
            object->SetCheckPoint(1);
            m_level->Stages().Add(LevelList::StageTarget, 1, object);  // the check point decides, not the stage
        }
        Hit(object, 4.0f);
        EXPECT_FLOAT_EQ(object->GetHealth(), c.healthAfter);
        EXPECT_EQ(m_gameData->money, 0.0f);
    }
}

// Two hits of 6 are applied. The first leaves 4 and pays nothing. The second brings health to -2,
// which is not clamped at zero. It pays the reward once, raises the score by the same 3 (7 to 10)
// and removes only this object from the stage list. It sends one change_money carrying the new
// total.
TEST_F(DamageTest, TheRewardIsPaidOnceAtDestruction) {
    TPtr<CPGameObject> object = Destructible("tower");
    m_level->Stages().SetList(LevelList::StageTarget, 0, {object, Make("other target")});
    m_gameData->money = 100.0f;
    m_gameData->score = 7;

    Hit(object, 6.0f);
    EXPECT_FLOAT_EQ(object->GetHealth(), 4.0f);
    EXPECT_EQ(m_gameData->score, 7);
    EXPECT_TRUE(m_level->Stages().IsStageTarget(object.Get()));

    Hit(object, 6.0f);
    EXPECT_FLOAT_EQ(object->GetHealth(), -2.0f);
    EXPECT_FLOAT_EQ(m_gameData->money, 103.0f);  // the reward 2.5 pays 3
    EXPECT_EQ(m_gameData->score, 10);
    EXPECT_FALSE(m_level->Stages().IsStageTarget(object.Get()));
    EXPECT_EQ(m_level->Stages().Lists(LevelList::StageTarget)[0].size(), 1u);
    EXPECT_EQ(testsupport::ReceivedCommands(*m_gameMenu), Commands{"change_money(103.000000)"});

    // The wreck takes no more damage and pays nothing more, even as a target again.
    m_level->Stages().Add(LevelList::StageTarget, 0, object);
    Hit(object, 6.0f);
    EXPECT_FLOAT_EQ(object->GetHealth(), -2.0f);
    EXPECT_FLOAT_EQ(m_gameData->money, 103.0f);
    EXPECT_EQ(m_gameData->score, 10);
    EXPECT_TRUE(testsupport::ReceivedCommands(*m_gameMenu).empty());
}

// The destroyed object leaves check-point list 3, while "other" stays in both lists. Money goes
// from 0 to 3 for the one destruction.
TEST_F(DamageTest, ADestroyedCheckPointTargetLeavesTheCheckPointList) {
    m_level->Stages().SetCheckPointIndex(3);
    TPtr<CPGameObject> object = Destructible("pylon");
    TPtr<CPGameObject> other = Destructible("pylon");
    object->SetCheckPoint(3);
    m_level->Stages().SetList(LevelList::CheckPointTarget, 3, {other, object});
    m_level->Stages().SetList(LevelList::StageTarget, 0, {other});

    Hit(object, 10.0f);
    EXPECT_EQ(m_level->Stages().Lists(LevelList::CheckPointTarget)[3], CPLevel::ObjectList{other});
    EXPECT_EQ(m_level->Stages().Lists(LevelList::StageTarget)[0], CPLevel::ObjectList{other});
    EXPECT_FLOAT_EQ(m_gameData->money, 3.0f);
}

// For an object named "front", a hit of 0.5 takes health straight to 0 rather than to 9.5.
// Destruction then pays 3 money and 3 score from nothing.
TEST_F(DamageTest, AFrontIsWreckedByItsFirstCountedHit) {
    TPtr<CPGameObject> front = Destructible("front");
    m_level->Stages().SetList(LevelList::StageTarget, 0, {front});
    Hit(front, 0.5f);
    EXPECT_EQ(front->GetHealth(), 0.0f);
    EXPECT_TRUE(m_level->Stages().Lists(LevelList::StageTarget)[0].empty());
    EXPECT_FLOAT_EQ(m_gameData->money, 3.0f);
    EXPECT_EQ(m_gameData->score, 3);
}

// With the multiplier at 2, a hit of 3 takes 6, so health goes from 10 to 4.
TEST_F(DamageTest, TheDamageMultiplierScalesTheLoss) {
    g_damageMultiplier = 2.0f;
    TPtr<CPGameObject> object = Destructible("crate");
    m_level->Stages().SetList(LevelList::StageTarget, 0, {object});
    Hit(object, 3.0f);
    EXPECT_FLOAT_EQ(object->GetHealth(), 4.0f);
}

// With the level reset to null, even an object carrying a check point takes no damage and earns
// nothing.
TEST_F(DamageTest, WithoutALevelNothingIsATarget) {
    m_level.reset();
    TPtr<CPGameObject> object = Destructible("crate");
    object->SetCheckPoint(0);
    Hit(object, 20.0f);
    EXPECT_FLOAT_EQ(object->GetHealth(), 10.0f);
    EXPECT_EQ(m_gameData->money, 0.0f);
}

// The stage index is set one past the list count and the check point to -4. IsStageTarget must
// answer false, RemoveTarget must be a no-op, and a hit must change nothing.
TEST_F(DamageTest, AnOutOfRangeStageOrCheckPointMatchesNothing) {
    TPtr<CPGameObject> object = Destructible("crate");
    m_level->Stages().SetStageIndex(CPLevel::kListCount);
    m_level->Stages().SetCheckPointIndex(-4);
    EXPECT_FALSE(m_level->Stages().IsStageTarget(object.Get()));
    m_level->Stages().RemoveTarget(object.Get());
    Hit(object, 20.0f);
    EXPECT_FLOAT_EQ(object->GetHealth(), 10.0f);
}

// A reward of 1e20 is far beyond int32 range. Adding it to a score of 5 is expected to saturate at
// the int32 maximum rather than wrap.
TEST_F(DamageTest, AnEnormousRewardStaysWithinTheScore) {
    TPtr<CPGameObject> object = Destructible("vault");
    object->SetReward(1e20f);
    m_level->Stages().SetList(LevelList::StageTarget, 0, {object});
    m_gameData->score = 5;
    Hit(object, 20.0f);
    EXPECT_EQ(m_gameData->score, std::numeric_limits<int32_t>::max());
}

// The guard is not destructible, yet its script still hears each hit that is not silent. Amounts
// are formatted with six decimals, so 0.125 becomes "0.125000".
TEST_F(DamageTest, TheScriptHearsEveryHitUnlessSilent) {
    TPtr<CPGameObject> object = Make("guard");  // not destructible: only the event
    TPtr<CPLuaScript> script = NewScript();
    object->SetScript(script);
    script->Start();

    Hit(object, 2.5f);
    Hit(object, 1.0f, true);
    Hit(object, 0.125f);
    EXPECT_EQ(testsupport::ReceivedCommands(*script), (Commands{"damage(2.500000)", "damage(0.125000)"}));
}

// With a comma-decimal locale active, both events must still use a point. A hit of 12.75 destroys
// the crate, and money goes from 0.5 to 3.5.
TEST_F(DamageTest, EventNumbersIgnoreTheLocale) {
    testsupport::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale installed";
    TPtr<CPGameObject> object = Destructible("crate");
    TPtr<CPLuaScript> script = NewScript();
    object->SetScript(script);
    script->Start();
    m_level->Stages().SetList(LevelList::StageTarget, 0, {object});
    m_gameData->money = 0.5f;

    Hit(object, 12.75f);
    EXPECT_EQ(testsupport::ReceivedCommands(*script), Commands{"damage(12.750000)"});
    EXPECT_EQ(testsupport::ReceivedCommands(*m_gameMenu), Commands{"change_money(3.500000)"});
}

// For each seed, the expected result comes from replaying the generator: the parity of the first
// draw and the value of the draw after it. MaybeSetGibOnDeath is then run from the same seed. It
// must set gibOnDeath to that parity, and the next draw must match, proving it took exactly one
// value.
TEST_F(DamageTest, GibOnDeathIsSetOnAnOddDraw) {
    AI_Entity entity;
    TPtr<CPGameObject> model = Make("enemy");
    model->SetEntity(&entity);
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        platform::Srand(seed);
        const bool odd = platform::Rand() % 2 == 1;
        const int next = platform::Rand();

        platform::Srand(seed);
        entity.gibOnDeath = false;
        model->MaybeSetGibOnDeath(true);
        EXPECT_EQ(entity.gibOnDeath, odd);
        EXPECT_EQ(platform::Rand(), next);  // exactly one draw
    }

    // Without an entity there is no draw.
    TPtr<CPGameObject> plain = Make("plain");
    // The plain object has no entity, so the draw after the call must equal the seed's first
    // value.
    platform::Srand(3);
    const int first = platform::Rand();
    platform::Srand(3);
    plain->MaybeSetGibOnDeath(true);
    EXPECT_EQ(platform::Rand(), first);
}

}  // namespace

namespace {

// Records what the scene objects ask of the explosion spawner.
class RecordingSpawner : public IExplosionSpawner {
public:
    // Installing in the constructor and uninstalling in the destructor scope each spawner to one
    // loop iteration. Every case therefore starts with empty records.
    RecordingSpawner() { Install(this); }
    ~RecordingSpawner() { Uninstall(this); }
    void SpawnExplosion(const char* name, const PVector3& point) override {
        explosions.push_back(name);
        points.push_back(point);
    }
    void PlayExplosionSound(const char* name) override { sounds.push_back(name); }

    Commands explosions;
    std::vector<PVector3> points;
    Commands sounds;
};

// Destroying a "tank" only plays the "big_exp" sound. A first hit on a "front" spawns "mine_exp2",
// but only if it has a damaged material. SecondaryExplosion spawns "rocket_exp3" for a
// destructible object with a damaged material, and nothing for one that is not destructible.
TEST_F(DamageTest, WrecksExplodeThroughTheInstalledSpawner) {
    enum Action { kHitToDestruction, kFirstHit, kSecondaryExplosion };
    const struct {
        const char* what;
        const char* name;
        int32_t damageClass;
        bool damagedMaterial;
        Action action;
        Commands explosions;
        Commands sounds;
    } cases[] = {
        {"a destroyed target", "tank", CPGameObject::kDestructible, false, kHitToDestruction, {}, {"big_exp"}},
        {"a wrecked front", "front", CPGameObject::kDestructible, true, kFirstHit, {"mine_exp2"}, {}},
        {"a front without a damaged look", "front", CPGameObject::kDestructible, false, kFirstHit, {}, {}},
        {"a burning wreck", "tank", CPGameObject::kDestructible, true, kSecondaryExplosion, {"rocket_exp3"}, {}},
        {"an object that is not destructible", "tank", 0, true, kSecondaryExplosion, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSpawner spawner;
        TPtr<CPGameObject> object = Destructible(c.name);
        object->SetDamageClass(c.damageClass);
        if (c.damagedMaterial) object->SetDamagedMaterial(TPtr<CPMaterial>(new CPMaterial(20, nullptr, nullptr)));
        // A unit part box at the object's origin bounds where the explosion points may fall in the
        // checks below.
        object->GetParts().emplace_back(PVector4{0.0f, 0.0f, 0.0f, 1.0f}, PVector4{1.0f, 1.0f, 1.0f, 0.0f});
        object->SetPosition({3.0f, 4.0f, 5.0f});
        object->UpdateTransform();
        m_level->Stages().SetList(LevelList::StageTarget, 0, {object});
        if (c.action == kHitToDestruction) Hit(object, 20.0f);
        if (c.action == kFirstHit) Hit(object, 1.0f);
        if (c.action == kSecondaryExplosion) object->SecondaryExplosion();
        EXPECT_EQ(spawner.explosions, c.explosions);
        EXPECT_EQ(spawner.sounds, c.sounds);
        // Within half the part bounds around the object, on or above its place.
        for (const PVector3& point : spawner.points) {
            EXPECT_NEAR(point.x, 3.0f, 0.5f);
            EXPECT_NEAR(point.y, 4.0f, 0.5f);
            EXPECT_GE(point.z, 5.0f);
            EXPECT_LE(point.z, 5.5f);
        }
    }

    // Without a spawner a wreck still pays and leaves its lists.
    m_gameData->money = 0.0f;
    TPtr<CPGameObject> object = Destructible("front");
    object->SetDamagedMaterial(TPtr<CPMaterial>(new CPMaterial(20, nullptr, nullptr)));
    m_level->Stages().SetList(LevelList::StageTarget, 0, {object});
    Hit(object, 1.0f);
    EXPECT_TRUE(m_level->Stages().Lists(LevelList::StageTarget)[0].empty());
    EXPECT_FLOAT_EQ(m_gameData->money, 3.0f);
}

// With no parts, the explosion point must be exactly the object's position, (3, 4, 5).
TEST_F(DamageTest, AWreckWithoutPartsExplodesAtItsPlace) {
    RecordingSpawner spawner;
    TPtr<CPGameObject> object = Destructible("tank");
    object->SetDamagedMaterial(TPtr<CPMaterial>(new CPMaterial(20, nullptr, nullptr)));
    object->SetPosition({3.0f, 4.0f, 5.0f});
    object->UpdateTransform();
    object->SecondaryExplosion();
    ASSERT_EQ(spawner.points.size(), 1u);
    EXPECT_EQ(spawner.points[0], (PVector3{3.0f, 4.0f, 5.0f}));
}

TEST_F(DamageTest, TheFirstHitLightsTheFlameAndDestructionBurnsItOut) {
    // Minimal particle and flame data files are written, and InvalidateListings lets the manager
    // started next read them. Flame index 0 picks the single flame entry.
    std::ofstream("Data/particlesystems.dat") << "smoke puff 1 1 0 1 0 0 0 0 1 0 0 0 0 0 0\n";
    std::ofstream("Data/flames.dat") << "smoke;0.1;3;0\n";
    platform::InvalidateListings();
    TPtr<CPParticlesManager> particles(new CPParticlesManager);
    ASSERT_TRUE(particles->Start());
    TPtr<CPGameObject> object = Destructible("tank");
    object->SetFlameIndex(0);
    m_level->Stages().SetList(LevelList::StageTarget, 0, {object});

    // The first counted hit (10 to 6) lights the flame, and the flame index is then expected to
    // read -1. The second hit (6 to -2) destroys the object and starts the burn-out. The flame is
    // stopped before the test ends.
    Hit(object, 4.0f);
    ASSERT_TRUE(object->GetFlame());
    EXPECT_TRUE(object->GetFlame()->IsRunning());
    EXPECT_FALSE(object->GetFlame()->IsBurningOut());
    EXPECT_EQ(object->GetFlameIndex(), -1);

    Hit(object, 8.0f);
    EXPECT_TRUE(object->GetFlame()->IsBurningOut());
    object->GetFlame()->Stop();
}

}  // namespace
