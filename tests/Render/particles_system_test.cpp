// Particle systems: where and how fast their particles start (with the game's generator in its
// order), emissions at the interval, flames on standing and destroyed objects, and Clone.
#include <cmath>
#include <memory>
#include <string>

#include "Render/PGameObject.h"
#include "Render/PParticleSystem.h"
#include "core/PKernel.h"
#include "math/PMath.h"
#include "particles_fixture.h"
#include "platform/Random.h"

namespace {

// Two effects: the trail emitter draws into ember and all the other emitters draw into puff, so
// the tests can count each emitter's particles apart.
const char* kEffects = "puff a.tga x.fx 1 1 1 0 0\nember a.tga x.fx 1 1 1 0 0\n";
// name effect life size growth fade speed spread direction(3) acceleration(3) jitter(3)
const char* kEmitters =
    "cone puff 5 1 0 1 10 40 1 0 0 0 0 0 1 2 0\n"
    "straight puff 5 1 0 1 3 0 1 0 0 0 0 0 0 0 0\n"
    "narrow puff 5 1 0 1 2 1 0 0 0 0 0 0 0 0 0\n"
    "down puff 5 1 0 1 2 0 0 0 -4 0 0 0 0 0 0\n"
    "trail ember 5 1 0 1 0 0 0 0 1 0 0 0 0 0 0\n";
// The fields are read back by the Clone test: emitter straight, interval 0.1, lifetime 1 and 7 as
// the extra value. CloneFlame(0) selects this first row.
const char* kFlames = "straight;0.1;1;7\n";

// Every test starts the manager with these tables, and every test reads the shared particle list
// of the puff effect.
class ParticleSystemTest : public ParticlesTest {
protected:
    void SetUp() override {
        ParticlesTest::SetUp();
        // If the manager fails to load the tables, the test stops here instead of emitting into
        // nothing.
        ASSERT_TRUE(StartManager(kEffects, "", kEmitters, kFlames));
    }

    // UpdateTransform makes the world matrix carry the new position and rotation. The rotation
    // test compares emitted velocities against owner->GetWorld(), so without this call that matrix
    // would be stale.
    TPtr<CPGameObject> Owner(const PVector3& position, const PQuaternion& rotation = QuaternionIdentity()) {
        TPtr<CPGameObject> owner(new CPGameObject("owner"));
        owner->SetPosition(position);
        owner->SetRotation(rotation);
        owner->UpdateTransform();
        return owner;
    }

    // The list belongs to the effect, not to a system. Particles from every system in a test pile
    // up in it, which is why later counts in one test keep growing (2, then 3, then 3 + the cap).
    const std::vector<SPParticle>& Puffs() { return Manager().GetEffect("puff")->GetParticles(); }
};

// The tolerance is 1e-4 per component. The label names which vector failed.
void ExpectNear(const PVector3& actual, const PVector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(ParticleSystemTest, WithSeedOneTheFirstParticlesStartWhereAndAsFastAsAlways) {
    const TPtr<CPGameObject> owner = Owner({10, 20, 30});
    TPtr<CPParticleSystem> system(new CPParticleSystem(owner.Get(), "cone"));
    // Seeding after the system is built and just before the emissions fixes the draws that these
    // two emissions use. The expected numbers below depend on exactly this order.
    platform::Srand(1);
    system->Emit();
    system->Emit();
    // With the cone emitter, each Emit adds one particle.
    ASSERT_EQ(Puffs().size(), 2u);
    // Draws per particle: jitter x, y, z; azimuth (rand % 360); tilt (rand % 20); the cone about
    // +z is then turned onto +x.
    ExpectNear(Puffs()[0].position, {9.0025025f, 20.254341f, 30.0f}, "first position");
    // Length: sqrt(9.877² + 1.006² + 1.198²) = 10, the cone's speed. The cosine to +x is 0.9877,
    // about 9 degrees, which is inside the 20-degree half of the 40 spread.
    ExpectNear(Puffs()[0].velocity, {9.8768834f, -1.0055412f, 1.1983576f}, "first velocity");
    ExpectNear(Puffs()[1].position, {9.9597461f, 19.401166f, 30.0f}, "second position");
    ExpectNear(Puffs()[1].velocity, {9.9756405f, -0.4294638f, -0.5496884f}, "second velocity");
    // The spread only turns the velocity and never changes its length.
    EXPECT_NEAR(std::sqrt(Vec3Dot(Puffs()[0].velocity, Puffs()[0].velocity)), 10.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, WithoutSpreadParticlesFlyAlongTheDirectionTurnedByTheOwner) {
    // 1.5707964 is a quarter turn about z. The straight emitter has direction +x, speed 3, and no
    // spread or jitter.
    const TPtr<CPGameObject> owner = Owner({0, 0, 0}, QuaternionRotationAxis({0, 0, 1}, 1.5707964f));
    TPtr<CPParticleSystem> system(new CPParticleSystem(owner.Get(), "straight"));
    system->Emit();
    ASSERT_EQ(Puffs().size(), 1u);
    // The expected value puts speed × direction (3, 0, 0) through the same world matrix.
    ExpectNear(Puffs()[0].velocity, Vec3TransformNormal({3, 0, 0}, owner->GetWorld()), "turned by the owner");
    // A quarter turn about z carries x onto y. So |y| = 3 must hold whatever sign the rotation
    // convention gives.
    EXPECT_NEAR(std::fabs(Puffs()[0].velocity.y), 3.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, DegenerateDirectionsAndSpreadsGiveSoundVelocities) {
    struct Case {
        const char* emitter;
        PVector3 velocity;
    };
    // "narrow": spread 1 (no whole degree in its half) and a direction of zero length: straight
    // up, without a tilt draw; "down": straight along -z, where the turn's axis vanishes.
    const Case cases[] = {{"narrow", {0, 0, 2}}, {"down", {0, 0, -2}}};
    for (const Case& c : cases) {
        // With no owner, emission still works; the isfinite check below confirms the position is a
        // number.
        TPtr<CPParticleSystem> system(new CPParticleSystem(nullptr, c.emitter));
        // Clearing before each case leaves only this case's single particle in the list.
        Manager().Clear();
        platform::Srand(5);
        system->Emit();
        // The next draw after emitting shows how many draws the emission used. Reseeding and
        // skipping four draws has to land on the same value.
        const int next = platform::Rand();
        platform::Srand(5);
        // Four draws: three for jitter and one for azimuth. No tilt draw is made, because neither
        // case has a whole degree of half spread.
        for (int i = 0; i < 4; ++i) platform::Rand();
        EXPECT_EQ(next, platform::Rand()) << c.emitter << ": four draws per particle (jitter, azimuth)";
        ASSERT_EQ(Puffs().size(), 1u) << c.emitter;
        // The velocity has length 2, the emitter's speed, straight along +z or -z. This holds even
        // when the turn from +z has no usable axis.
        ExpectNear(Puffs()[0].velocity, c.velocity, c.emitter);
        EXPECT_TRUE(std::isfinite(Puffs()[0].position.x)) << c.emitter;
    }
}

TEST_F(ParticleSystemTest, EmissionsFollowTheIntervalAndChainTheLaterEmitters) {
    TPtr<CPParticleSystem> system(
        new CPParticleSystem(nullptr, std::vector<std::string>{"straight", "trail", "ghost"}));
    EXPECT_EQ(system->GetEmitters().size(), 2u);
    system->SetInterval(0.1f);
    ASSERT_TRUE(system->Start());
    g_frameDelta = 0.25f;
    // 0.25 / 0.1 gives two whole intervals, so there are two emissions. Only the straight emitter
    // adds puff particles; trail's particle is linked through next.
    system->Update();
    EXPECT_EQ(Puffs().size(), 2u) << "two whole intervals in a quarter second";
    ASSERT_TRUE(Puffs()[0].next);
    EXPECT_EQ(Puffs()[0].next->name, "ember");
    EXPECT_EQ(Manager().GetEffect("ember")->ParticleCount(), 0) << "the chained particle waits for half life";

    TPtr<CPParticleSystem> eager(new CPParticleSystem(nullptr, "straight"));
    // g_frameDelta is still 0.25 here. With an interval of 0 there is exactly one emission in this
    // Update, so the shared list grows from 2 to 3.
    eager->SetInterval(0.0f);
    ASSERT_TRUE(eager->Start());
    eager->Update();
    EXPECT_EQ(Puffs().size(), 3u) << "an interval of 0 emits once per frame";

    TPtr<CPParticleSystem> flooding(new CPParticleSystem(nullptr, "straight"));
    flooding->SetInterval(1e-12f);  // too small to change the accumulator: without a limit, no end
    ASSERT_TRUE(flooding->Start());
    flooding->Update();
    // In float, 0.25 minus 1e-12 is still 0.25. Only kMaxEmissionsPerFrame stops the loop, and
    // each Update adds exactly that many particles.
    EXPECT_EQ(Puffs().size(), 3u + CPParticleSystem::kMaxEmissionsPerFrame);
    EXPECT_FLOAT_EQ(flooding->GetAge(), 0.25f) << "the frame's time, once";
    flooding->Update();
    EXPECT_EQ(Puffs().size(), 3u + 2 * CPParticleSystem::kMaxEmissionsPerFrame);
}

TEST_F(ParticleSystemTest, AFlameBurnsOnAStandingObjectAndBurstsAtMostThreeTimesOnceDestroyed) {
    // Indexed by burst count: index 0 to 3.
    int bursts[4] = {};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Seeding before the objects are built gives each seed its own sequence of draws for the
        // bursts.
        platform::Srand(seed);
        const TPtr<CPGameObject> wreck = Owner({0, 0, 0});
        wreck->SetDamageClass(CPGameObject::kDestructible);
        wreck->SetHealth(10.0f);
        TPtr<CPGameObject> holder(new CPGameObject("flame"));
        // The system hangs on a child holder, the same shape Explode builds with a child named
        // flame.
        wreck->AddChild(holder);
        TPtr<CPParticleSystem> flame = Manager().CloneFlame(0);
        flame->SetOwner(holder.Get());
        // This overrides the lifetime of 1 from the flame row.
        flame->SetLifetime(2.0f);
        ASSERT_TRUE(flame->Start());
        g_frameDelta = 0.05f;
        // 100 frames × 0.05 = 5 s, far beyond the lifetime of 2. Even so the age must stay 0 while
        // health is 10.
        for (int i = 0; i < 100; ++i) flame->Update();
        EXPECT_TRUE(flame->IsRunning()) << "no ageing while the object stands";
        EXPECT_FLOAT_EQ(flame->GetAge(), 0.0f);

        wreck->SetHealth(0.0f);
        flame->SetBurnOut(true);
        int frames = 0;
        // The 1000-frame cap keeps a flame that never stops from hanging the test.
        while (flame->IsRunning() && frames < 1000) {
            flame->Update();
            ++frames;
        }
        EXPECT_FALSE(flame->IsRunning()) << "it stops after its lifetime";
        EXPECT_GT(flame->GetAge(), 2.0f);
        // It stops within the few 0.05 s frames after age passes 2.
        EXPECT_LT(flame->GetAge(), 2.2f);
        ASSERT_GE(flame->GetBurstCount(), 2) << seed;
        ASSERT_LE(flame->GetBurstCount(), 3) << seed;
        ++bursts[flame->GetBurstCount()];
        // Clearing keeps one seed's particles from counting toward the next seed.
        Manager().Clear();
    }
    EXPECT_GT(bursts[3], 0) << "a third burst comes at a test whose second draw is odd";
}

TEST_F(ParticleSystemTest, ACloneIsAnIndependentFreshSystem) {
    TPtr<CPParticleSystem> flame = Manager().CloneFlame(0);
    ASSERT_TRUE(flame->Start());
    g_frameDelta = 0.35f;
    // 0.35 s makes the original run with age 0.35 before it is set to burn out. The copy must not
    // pick up any of that.
    flame->Update();
    flame->SetBurnOut(true);
    const TPtr<CPParticleSystem> copy = flame->CloneSystem();
    EXPECT_FALSE(copy->IsRunning());
    EXPECT_FALSE(copy->IsBurningOut());
    EXPECT_FLOAT_EQ(copy->GetAge(), 0.0f);
    EXPECT_FLOAT_EQ(copy->GetInterval(), 0.1f);
    EXPECT_FLOAT_EQ(copy->GetLifetime(), 1.0f);
    EXPECT_FLOAT_EQ(copy->GetExtra(), 7.0f);
    ASSERT_EQ(copy->GetEmitters().size(), 1u);
    EXPECT_EQ(copy->GetEmitters()[0].effect, "puff");
    // Changing the original after cloning leaves the copy's interval at 0.1, so the two do not
    // share settings.
    flame->SetInterval(3.0f);
    EXPECT_FLOAT_EQ(copy->GetInterval(), 0.1f);
}

TEST_F(ParticleSystemTest, TheFirstHitStartsTheObjectsFlameOnceAndItsDestructionBurnsItOut) {
    const auto kernel = std::make_unique<CPKernel>();
    TPtr<CPGameObject> barrel(new CPGameObject("barrel"));
    // Index 0 selects the flame row that CloneFlame(0) reads.
    barrel->SetFlameIndex(0);
    barrel->Explode(0);
    ASSERT_TRUE(barrel->GetFlame());
    // After the first hit the index becomes -1. That is why the second Explode below starts no new
    // flame.
    EXPECT_EQ(barrel->GetFlameIndex(), -1);
    EXPECT_TRUE(barrel->GetFlame()->IsRunning());
    EXPECT_EQ(barrel->GetFlame()->GetPriority(), 200);
    // The flame is attached to a child named flame of kind kEmitter, and that child is the
    // system's owner.
    const TPtr<CPGameObject> holder = barrel->GetChild("flame");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetKind(), CPGameObject::kEmitter);
    EXPECT_EQ(barrel->GetFlame()->GetOwner(), holder.Get());
    const CPParticleSystem* first = barrel->GetFlame().Get();
    barrel->Explode(0);
    EXPECT_EQ(barrel->GetFlame().Get(), first) << "once";

    TPtr<CPGameObject> copy(new CPGameObject("copy"));
    // Copying the holder clones its attached system into a new one whose owner is the copy.
    copy->CopyFrom(holder);
    const CPParticleSystem* cloned = copy->GetAttachment().Get<CPParticleSystem>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, first);
    EXPECT_EQ(cloned->GetOwner(), copy.Get());
}

}  // namespace
