/*
 * Tests the simulator's bookkeeping and stepping: index ranges and active and inactive lists per
 * body kind, pool exhaustion and freeing with their exact log lines, collision table and class
 * ranges, material slots, gravity, the call counter, the animated changed flag and performance
 * reports. It also checks that steps allocate nothing once warmed up, and that a simulator whose
 * pools could not be allocated still steps. SmallSizes gives pools small enough to run out in a
 * few calls, and Logged searches the lines gathered in LoggedMessages, which some tests clear
 * first.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "physics/physics_fixture.h"
#include "support/AllocationCounter.h"

namespace {

// Two rigid, two animated and two particle slots, four geometries, one sensor and one constraint
// set, so a handful of creations exhausts each pool.
PhysicsSizeInfo SmallSizes() {
    PhysicsSizeInfo sizes;
    sizes.rigidBodiesCount = 2;
    sizes.animatedBodyCount = 2;
    sizes.rigidParticleCount = 2;
    sizes.geometriesCount = 4;
    sizes.sensorsCount = 1;
    sizes.constraintSetsCount = 1;
    return sizes;
}

// Needs an exact match, trailing newline included, against any line logged since the list was last
// cleared.
bool Logged(const std::string& message) {
    for (const std::string& logged : LoggedMessages())
        if (logged == message) return true;
    return false;
}

}  // namespace

TEST(PhysicsSimulator, BodiesGetIndicesByKindAndJoinTheirActiveLists) {
    PhysicsSizeInfo sizes;
    sizes.rigidBodiesCount = 3;
    sizes.animatedBodyCount = 4;
    sizes.rigidParticleCount = 5;
    SimulatorPtr sim = MakeSimulator(sizes);
    PhysicsRigidBody* rigid = sim->CreateRigidBody();
    PhysicsRigidBody* rigid2 = sim->CreateRigidBody();
    PhysicsAnimatedBody* animated = sim->CreateAnimatedBody();
    PhysicsRigidBody* particle = sim->CreateRigidParticle();

    EXPECT_EQ(rigid->index, 0);
    EXPECT_EQ(rigid2->index, 1);
    EXPECT_EQ(animated->index, 3);  // after the rigid bodies
    EXPECT_EQ(particle->index, 7);  // after the rigid and animated bodies
    EXPECT_TRUE(particle->IsParticle());
    EXPECT_FALSE(rigid->IsParticle());
    // Each kind's active list counts its own bodies, and its tail is the latest one added.
    EXPECT_EQ(sim->ActiveList(PhysicsSimulator::kRigidList).count, 2);
    EXPECT_EQ(sim->ActiveList(PhysicsSimulator::kRigidList).tail, rigid2);
    EXPECT_EQ(sim->ActiveList(PhysicsSimulator::kAnimatedList).count, 1);
    EXPECT_EQ(sim->ActiveList(PhysicsSimulator::kParticleList).count, 1);
    EXPECT_EQ(sim->RigidPool().UsedCount(), 2);
    EXPECT_EQ(sim->RigidPool().FreeCount(), 1);

    rigid->SetActive(false, nullptr);
    rigid->SetActive(false, nullptr);  // deactivating twice changes nothing
    EXPECT_EQ(sim->ActiveList(PhysicsSimulator::kRigidList).count, 1);
    EXPECT_EQ(sim->InactiveList(PhysicsSimulator::kRigidList).count, 1);
    // Reactivating appends the body at the tail, behind rigid2.
    rigid->SetActive(true, nullptr);
    EXPECT_EQ(sim->ActiveList(PhysicsSimulator::kRigidList).tail, rigid);
}

TEST(PhysicsSimulator, ExhaustedPoolsFailCreationAndLeaveTheWorldAlone) {
    SimulatorPtr sim = MakeSimulator(SmallSizes());
    PhysicsRigidBody* a = AddBox(*sim, {0, 0, 10, 0});
    PhysicsRigidBody* b = AddBox(*sim, {5, 0, 10, 0});
    PhysicsAnimatedBody* c = AddAnimatedBox(*sim, {0, 5, 0, 0});
    ASSERT_TRUE(a && b && c);
    // a takes the only sensor and the only controller slot, so b's requests for them fail below.
    ASSERT_NE(a->AddSensor(), nullptr);
    ASSERT_NE(a->AddController(nullptr, 0), nullptr);

    // a and b already hold both rigid slots.
    EXPECT_EQ(sim->CreateRigidBody(), nullptr);
    EXPECT_TRUE(Logged("Run out of RigidBodies. Increase 'rigidBodiesCount'.\n"));
    // Particles draw on their own pool of two, although the refusal message names RigidBodies.
    ASSERT_NE(sim->CreateRigidParticle(), nullptr);
    ASSERT_NE(sim->CreateRigidParticle(), nullptr);
    EXPECT_EQ(sim->CreateRigidParticle(), nullptr);
    EXPECT_TRUE(Logged("Run out of RigidBodies. Increase 'rigidParticleCount'.\n"));
    ASSERT_NE(sim->CreateAnimatedBody(), nullptr);
    EXPECT_EQ(sim->CreateAnimatedBody(), nullptr);
    // AddBox and AddAnimatedBox each took one geometry, as b's count of 2 below shows, so this
    // fourth fills the pool.
    PhysicsGeometry* fourth = b->AddGeometry();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(b->AddGeometry(), nullptr);
    EXPECT_TRUE(Logged("Run out of Geometries. Increase 'geometriesCount'.\n"));
    EXPECT_EQ(b->AddSensor(), nullptr);
    EXPECT_TRUE(Logged("Run out of Sensors. Increase 'sensorsCount'.\n"));
    EXPECT_EQ(b->AddController(nullptr, 0), nullptr);
    EXPECT_TRUE(Logged("Run out of Controllers. Increase 'constraintSetsCount'.\n"));

    EXPECT_EQ(b->geometries.count, 2);
    EXPECT_EQ(b->sensors.count, 0);
    EXPECT_EQ(a->sensors.count, 1);
    EXPECT_EQ(sim->ActiveList(PhysicsSimulator::kRigidList).count, 2);
    sim->Simulate(kStep, 1, nullptr);
    EXPECT_LT(a->GetPos().z, 10.0f);  // the world still steps
    // a and b start at the same height five apart, so they fall alike.
    EXPECT_FLOAT_EQ(a->GetPos().z, b->GetPos().z);

    // Freed bodies make room again.
    sim->FreeBody(a);
    EXPECT_NE(sim->CreateRigidBody(), nullptr);
}

TEST(PhysicsSimulator, FreeingReturnsShapesAndAFreedBodyIsRefusedTheSecondTime) {
    SimulatorPtr sim = MakeSimulator(SmallSizes());
    PhysicsRigidBody* rigid = AddBox(*sim, {0, 0, 0, 0});
    rigid->AddSensor();
    PhysicsAnimatedBody* animated = AddAnimatedBox(*sim, {3, 0, 0, 0});
    PhysicsRigidBody* particle = sim->CreateRigidParticle();
    // The rigid and animated boxes each hold a geometry; the particle holds none.
    EXPECT_EQ(sim->GeometryPool().UsedCount(), 2);

    sim->FreeBody(rigid);
    // Freeing a body returns its geometry and sensor to their pools and takes it off its active
    // list.
    EXPECT_EQ(sim->GeometryPool().UsedCount(), 1);
    EXPECT_EQ(sim->SensorPool().UsedCount(), 0);
    EXPECT_EQ(sim->ActiveList(PhysicsSimulator::kRigidList).count, 0);
    LoggedMessages().clear();
    sim->FreeBody(rigid);
    EXPECT_TRUE(Logged("Trying to Free invalid RigidBody.\n"));
    // The second free is refused with a log line and leaves the free count at 2: the freed slot
    // and the one never used.
    EXPECT_EQ(sim->RigidPool().FreeCount(), 2);

    // Animated bodies and particles are refused the same way, and the particle pool ends with both
    // slots free.
    sim->FreeBody(animated);
    sim->FreeBody(animated);
    EXPECT_TRUE(Logged("Trying to Free invalid AnimatedBody.\n"));
    sim->FreeBody(particle);
    sim->FreeBody(particle);
    EXPECT_TRUE(Logged("Trying to Free invalid RigidParticle.\n"));
    EXPECT_EQ(sim->ParticlePool().FreeCount(), 2);
}

TEST(PhysicsSimulator, CollisionTableAndClassesStayWithinTheirRange) {
    PhysicsCollisionTable table;
    // A fresh table answers 1 for any pair of classes from −1 to 63.
    EXPECT_EQ(table.Get(0, 63), 1);
    EXPECT_EQ(table.Get(5, -1), 1);
    EXPECT_TRUE(table.Set(1, 2, 3));
    EXPECT_EQ(table.Get(2, 1), 3);
    EXPECT_TRUE(table.Set(-1, 4, 0));
    EXPECT_EQ(table.Get(4, -1), 0);
    EXPECT_EQ(table.Get(-1, 4), 0);
    EXPECT_EQ(table.Get(-1, -1), 0);
    // Outside −1 to 63, Set fails and Get answers 0, and the valid pair (1, 1) keeps its default.
    for (int32_t bad : {64, -2, 1000, -100000}) {
        EXPECT_FALSE(table.Set(bad, 1, 0)) << bad;
        EXPECT_FALSE(table.Set(1, bad, 0)) << bad;
        EXPECT_EQ(table.Get(bad, 1), 0) << bad;
    }
    EXPECT_EQ(table.Get(1, 1), 1);

    SimulatorPtr sim = MakeSimulator();
    PhysicsRigidBody* body = sim->CreateRigidBody();
    // Bodies accept classes 0 to 63 only; −1, valid in the table, is refused here, and refused
    // sets leave 63 in place.
    EXPECT_TRUE(body->SetCollisionClass(63));
    EXPECT_FALSE(body->SetCollisionClass(64));
    EXPECT_FALSE(body->SetCollisionClass(-1));
    EXPECT_EQ(body->GetCollisionClass(), 63);
}

TEST(PhysicsSimulator, MaterialsStartWithTheDefaultsAndRefuseOtherIndices) {
    SimulatorPtr sim = MakeSimulator();
    float friction = 0, restitution = 0, density = 0;
    // Index 255 is the last valid slot; slots start at friction 0.5, restitution 0.4, density 1.
    ASSERT_TRUE(sim->GetMaterial(255, friction, restitution, density));
    EXPECT_FLOAT_EQ(friction, 0.5f);
    EXPECT_FLOAT_EQ(restitution, 0.4f);
    EXPECT_FLOAT_EQ(density, 1.0f);
    // After the two-value SetMaterial the density reads back as 0.
    EXPECT_TRUE(sim->SetMaterial(2, 0.0f, 1.0f));
    ASSERT_TRUE(sim->GetMaterial(2, friction, restitution, density));
    EXPECT_EQ(friction, 0.0f);
    EXPECT_EQ(restitution, 1.0f);
    EXPECT_EQ(density, 0.0f);
    EXPECT_FALSE(sim->SetMaterial(256, 0, 0));
    EXPECT_FALSE(sim->SetMaterial(-1, 0, 0));
    EXPECT_FALSE(sim->GetMaterial(256, friction, restitution, density));
}

TEST(PhysicsSimulator, GravityGivesItsDirectionAndMagnitude) {
    SimulatorPtr sim = MakeSimulator(PhysicsSizeInfo{}, {0, 0, -25.8f, 0});
    // Gravity (0, 0, −25.8) splits into magnitude 25.8 and unit direction (0, 0, −1).
    EXPECT_FLOAT_EQ(sim->GetGravityMagnitude(), 25.8f);
    EXPECT_FLOAT_EQ(sim->GetGravityDirection().z, -1.0f);
    SimulatorPtr weightless = MakeSimulator(PhysicsSizeInfo{}, {0, 0, 0, 0});
    // Zero gravity gives a zero magnitude and a zero direction, not a non-finite one.
    EXPECT_EQ(weightless->GetGravityMagnitude(), 0.0f);
    EXPECT_EQ(LengthSq(weightless->GetGravityDirection()), 0.0f);
}

TEST(PhysicsSimulator, EachCallAdvancesTheCounterOnceWhateverItsStepCount) {
    SimulatorPtr sim = MakeSimulator();
    PhysicsRigidBody* body = AddBox(*sim, {0, 0, 0, 0});
    // The return value counts calls: the second call runs three steps of 3·kStep / 3 = kStep each
    // and still adds only one.
    EXPECT_EQ(sim->Simulate(kStep, 1, nullptr), 1);
    EXPECT_EQ(sim->Simulate(3 * kStep, 3, nullptr), 2);
    EXPECT_FLOAT_EQ(sim->GetStepLength(), kStep);
    // Four steps ran: the velocity holds four steps of gravity.
    EXPECT_NEAR(body->GetVelocity().z, -25.8f * 4 * kStep, 1e-5f);
    // No steps: nothing happens.
    EXPECT_EQ(sim->Simulate(kStep, 0, nullptr), 2);
}

TEST(PhysicsSimulator, AnimatedBodiesAreChangedOnlyUntilTheEndOfTheNextCall) {
    SimulatorPtr sim = MakeSimulator();
    PhysicsAnimatedBody* body = AddAnimatedBox(*sim, {0, 0, 0, 0});
    // AddAnimatedBox leaves the body marked changed; Simulate clears the mark and SetRotation sets
    // it again.
    EXPECT_EQ(body->changed, 1);
    sim->Simulate(kStep, 1, nullptr);
    EXPECT_EQ(body->changed, 0);
    body->SetRotation({0, 0, 0.70710677f, 0.70710677f});
    EXPECT_EQ(body->changed, 1);
    // (0, 0, √½, √½) is a quarter turn about z, so the first row of the axes turns from x to (0,
    // 1, 0).
    EXPECT_NEAR(body->GetTransform().axes.row[0].y, 1.0f, 1e-6f);
}

TEST(PhysicsSimulator, ReportGivesTheStepTimeInModeOneAndARunningAverageOtherwise) {
    SimulatorPtr sim = MakeSimulator();
    AddBox(*sim, {0, 0, 0, 0});
    PhysicsPerfReport report;
    report.mode = 1;
    // In mode 1 values[0] is the whole step time and values[1] to values[9] are phases summing to
    // it; nothing accumulates.
    sim->Simulate(kStep, 2, &report);
    EXPECT_GE(report.values[0], 0.0f);
    float phases = 0;
    for (int i = 1; i < 10; ++i) phases += report.values[i];
    EXPECT_FLOAT_EQ(report.values[0], phases);
    EXPECT_EQ(report.runningCount, 0);

    // A report left at its default mode keeps a running sum and count across calls, and values[0]
    // is their mean.
    PhysicsPerfReport average;
    sim->Simulate(kStep, 1, &average);
    sim->Simulate(kStep, 1, &average);
    EXPECT_EQ(average.runningCount, 2);
    EXPECT_FLOAT_EQ(average.values[0], average.runningSum / 2);
}

TEST(PhysicsSimulator, StepsAllocateNothing) {
    SimulatorPtr sim = MakeSimulator();
    for (int i = 0; i < 40; ++i) {
        // Forty boxes in rows of seven, 0.8 apart at height 5, each given a different mix of x and
        // y velocity.
        PhysicsRigidBody* body =
            AddBox(*sim, {static_cast<float>(i % 7) * 0.8f, static_cast<float>(i / 7) * 0.8f, 5, 0});
        body->SetVelocity({static_cast<float>(i % 3) - 1.0f, static_cast<float>(i % 5) - 2.0f, 0, 0});
    }
    for (int i = 0; i < 20; ++i) AddAnimatedBox(*sim, {static_cast<float>(i), 0, 0, 0});
    PhysicsPerfReport report;
    // One step before counting, so anything set up on the first step is not counted.
    sim->Simulate(kStep, 1, &report);

    // Only allocations between these two calls are counted; a hundred steps must make none.
    testsupport::ResetCountedAllocations();
    testsupport::SetCountingAllocations(true);
    for (int i = 0; i < 100; ++i) sim->Simulate(kStep, 1, &report);
    testsupport::SetCountingAllocations(false);
    EXPECT_EQ(testsupport::CountedAllocations(), 0);
}

namespace {

// Hands out memory for the first `budget` allocations, then refuses.
class RationedAllocator : public PhysicsAllocator {
public:
    explicit RationedAllocator(int budget) : m_budget(budget) {}
    void* Alloc(std::size_t size, std::size_t alignment) override {
        // m_budget is tested before it drops, so budget 2 lets two allocations through and every
        // later one gets nullptr.
        if (m_budget-- <= 0) return nullptr;
        return m_heap.Alloc(size, alignment);
    }
    void Free(void* memory) override { m_heap.Free(memory); }

private:
    PhysicsDefaultAllocator m_heap;
    int m_budget;
};

}  // namespace

TEST(PhysicsSimulator, WithoutMemoryForItsPoolsItRefusesBodiesAndStillSteps) {
    // Each budget runs out at a different point of setup; Create must still return a simulator
    // even when none succeeds.
    for (int budget : {0, 1, 2, 3, 6, 12}) {
        RationedAllocator allocator(budget);
        LoggedMessages().clear();
        const PhysicsVector gravity{0, 0, -1, 0};
        PhysicsSimulator* sim = PhysicsSimulator::Create(nullptr, &allocator, &gravity);
        ASSERT_NE(sim, nullptr);
        sim->SetLogCallback([](const char* message) { LoggedMessages().emplace_back(message); }, 1);
        PhysicsRigidBody* body = sim->CreateRigidBody();
        // A body is created exactly when the body pools exist; the animated check below holds the
        // same rule.
        if (body) {
            EXPECT_TRUE(sim->HasBodyPools());
            body->AddGeometry();  // may find no geometry pool
        } else {
            EXPECT_FALSE(sim->HasBodyPools()) << budget;
        }
        EXPECT_EQ(sim->CreateAnimatedBody() != nullptr, sim->HasBodyPools()) << budget;
        const PhysicsVector vertices[3] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
        PhysicsMeshTriangle triangle;
        triangle.vertex[0] = 0;
        triangle.vertex[1] = 1;
        triangle.vertex[2] = 2;
        // A one-triangle terrain and two steps must run whether or not the pools were allocated.
        sim->SetTerrainMesh({vertices, 3, &triangle, 1});
        sim->Simulate(kStep, 2, nullptr);
        PhysicsSimulator::Destroy(sim);
    }
}
