/*
 * Runs headless scenes on a flat or tilted square of terrain and checks what a player would see. A
 * dropped box settles and sleeps. A box on a slope slides without friction and holds with it.
 * Bouncing, spinning boxes never gain energy. Fast boxes never end up below the ground. A tall
 * stack and a pyramid stay standing. Each test makes its own simulator, installs a Ground, adds
 * boxes with AddBox, then steps with Simulate and checks positions, rest state or energy. Pile and
 * LargestDrift measure how far piled boxes moved from where they were placed.
 */
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "physics/physics_fixture.h"

// Scenes run headless for a fixed number of steps, with the figures a player would notice.

namespace {

// The size of gravity used by Energy's potential term and by the slide-distance bound in the slope
// test; those figures only mean something if this matches the simulator's own gravity.
constexpr float kGravity = 25.8f;

// A flat (or tilted about the y axis) square of terrain centred on the origin, two triangles.
struct Ground {
    std::vector<PhysicsVector> vertices;
    std::vector<PhysicsMeshTriangle> triangles;

    // The corners at x = -half are raised by rise and those at x = +half are lowered by it, so the
    // surface falls towards +x; for slope 0.35 and half 40, rise = tan(0.35)·40 ≈ 14.6.
    explicit Ground(float slopeRadians = 0.0f, float half = 40.0f) {
        const float rise = std::tan(slopeRadians) * half;
        vertices = {{-half, -half, rise, 0}, {half, -half, -rise, 0}, {half, half, -rise, 0}, {-half, half, rise, 0}};
        // Both triangles use the same counterclockwise order seen from above, splitting the square
        // along the diagonal from corner 0 to corner 2.
        for (auto corners : {std::array<int32_t, 3>{0, 1, 2}, std::array<int32_t, 3>{0, 2, 3}}) {
            PhysicsMeshTriangle t;
            for (int i = 0; i < 3; ++i) t.vertex[i] = corners[i];
            triangles.push_back(t);
        }
    }
    // Hands SetTerrainMesh pointers into this object's own vectors with their counts, and returns
    // its result so tests can stop with ASSERT_TRUE when the mesh is refused.
    bool Install(PhysicsSimulator& sim) const {
        return sim.SetTerrainMesh({vertices.data(), static_cast<int32_t>(vertices.size()), triangles.data(),
                                   static_cast<int32_t>(triangles.size())});
    }
};

// Sums translational kinetic energy ½m|v|², rotational energy ½L·ω (equal to ½ωᵀIω) and potential
// energy m·g·z measured from z = 0, the height of the flat Ground.
float Energy(const PhysicsRigidBody& body) {
    return 0.5f * body.GetMass() * LengthSq(body.GetVelocity()) +
           0.5f * Dot(body.GetAngularMomentum(), body.GetAngularVelocity()) +
           body.GetMass() * kGravity * body.GetPos().z;
}

TEST(PhysicsScenes, ABoxDroppedOnTheTerrainComesToRestAndSleeps) {
    SimulatorPtr sim = MakeSimulator();
    const Ground ground;
    ASSERT_TRUE(ground.Install(*sim));
    PhysicsRigidBody* box = AddBox(*sim, {0, 0, 3, 0});
    float deepest = 0.0f;
    int sleptAt = -1;
    // The loop stops at the first step the box reports rest, or after 900 steps; sleptAt stays -1
    // if it never rests.
    for (int step = 0; step < 900 && sleptAt < 0; ++step) {
        sim->Simulate(kStep, 1, nullptr);
        // Records how far the centre ever sank below 0.5, the resting height the test expects.
        deepest = std::fmax(deepest, 0.5f - box->GetPos().z);
        if (box->IsAtRest()) sleptAt = step;
    }
    EXPECT_GE(sleptAt, 0) << "still moving at z " << box->GetPos().z;
    EXPECT_LT(sleptAt, 750);  // within 5 s
    EXPECT_LT(deepest, 0.12f);
    EXPECT_NEAR(box->GetPos().z, 0.5f, 0.06f);
    // A further 150 steps show that the sleeping box stays asleep and does not creep.
    sim->Simulate(kStep * 150, 150, nullptr);
    EXPECT_TRUE(box->IsAtRest());
    EXPECT_NEAR(box->GetPos().z, 0.5f, 0.06f);
}

TEST(PhysicsScenes, ABoxOnASlopeSlidesWithoutFrictionAndSticksWithIt) {
    const float slope = 0.35f;  // about 20 degrees: tan < 1
    for (float friction : {0.0f, 1.0f}) {
        SimulatorPtr sim = MakeSimulator();
        // The first value for material 0 is the friction under test; the second is zero.
        sim->SetMaterial(0, friction, 0.0f);
        const Ground ground(slope);
        ASSERT_TRUE(ground.Install(*sim));
        PhysicsRigidBody* box = AddBox(*sim, {0, 0, 0, 0});
        // A half-angle quaternion turning the box about y by the slope angle, so its bottom face
        // lies along the slope.
        box->SetRotation({0, std::sin(slope / 2), 0, std::cos(slope / 2)});
        // Just above the slope, along its normal.
        box->SetPos({std::sin(slope) * 0.52f, 0, std::cos(slope) * 0.52f, 0});
        // The first 50 steps let the box land, so the slide is measured from a settled start.
        sim->Simulate(kStep * 50, 50, nullptr);
        const float startX = box->GetPos().x;
        sim->Simulate(kStep * 150, 150, nullptr);
        const float moved = box->GetPos().x - startX;
        if (friction == 0.0f) {
            // Frictionless: about ½·g·sin·cos·t² down the slope in 1 s.
            EXPECT_GT(moved, 0.3f * 0.5f * kGravity * std::sin(slope) * std::cos(slope));
        } else {
            // Friction 1 is above tan(0.35) ≈ 0.37, so the box should stay within 0.05 of where it
            // was.
            EXPECT_LT(std::fabs(moved), 0.05f);
        }
    }
}

TEST(PhysicsScenes, NoBodyGainsEnergyInAClosedScene) {
    SimulatorPtr sim = MakeSimulator();
    // Material 0 gets zero for its first value and 1 for its second.
    sim->SetMaterial(0, 0.0f, 1.0f);
    const Ground ground;
    ASSERT_TRUE(ground.Install(*sim));
    std::vector<PhysicsRigidBody*> boxes;
    for (int i = 0; i < 3; ++i) {
        // Boxes start at z = 2, 3 and 4, three apart in x so they do not touch at the start.
        boxes.push_back(AddBox(*sim, {i * 3.0f, 0, 2.0f + i, 0}));
        // Sideways speeds of 1, 0 and -1 along y, and spins that grow with i, give each box a
        // different mix of energy.
        boxes.back()->SetVelocity({0, 1.0f - i, 0, 0});
        boxes.back()->SetAngularMomentum({0.3f * i, 0, 0.2f, 0});
    }
    std::vector<float> start;
    for (PhysicsRigidBody* box : boxes) start.push_back(Energy(*box));
    for (int step = 0; step < 600; ++step) {
        sim->Simulate(kStep, 1, nullptr);
        for (size_t i = 0; i < boxes.size(); ++i)
            ASSERT_LE(Energy(*boxes[i]), start[i] * 1.02f + 0.5f) << "box " << i << " step " << step;
    }
}

TEST(PhysicsScenes, NothingTunnelsThroughTheTerrainUpTo60UnitsPerSecond) {
    for (float speed : {10.0f, 30.0f, 60.0f}) {
        SimulatorPtr sim = MakeSimulator();
        const Ground ground;
        ASSERT_TRUE(ground.Install(*sim));
        PhysicsRigidBody* flat = AddBox(*sim, {0, 0, 3, 0});
        flat->SetVelocity({0, 0, -speed, 0});
        PhysicsRigidBody* tilted = AddBox(*sim, {5, 0, 3, 0});
        // The quaternion has unit length: 0.3² + 0.2² = 0.13, so w = √0.87.
        tilted->SetRotation({0.3f, 0.2f, 0, std::sqrt(1 - 0.13f)});
        tilted->SetVelocity({speed * 0.3f, 0, -speed, 0});
        for (int step = 0; step < 300; ++step) {
            sim->Simulate(kStep, 1, nullptr);
            // The centre must stay above z = 0, the terrain surface, on every step; at 60 units/s
            // and 1/150 s per step a box falls 0.4 per step.
            ASSERT_GT(flat->GetPos().z, 0.0f) << speed;
            ASSERT_GT(tilted->GetPos().z, 0.0f) << speed;
        }
    }
}

// Columns of boxes: the bottom ones on the terrain, each next one on top.
std::vector<PhysicsRigidBody*> Pile(PhysicsSimulator& sim, const std::vector<PhysicsVector>& places) {
    // Returns the bodies in the same order as places, so LargestDrift can pair them by index.
    std::vector<PhysicsRigidBody*> boxes;
    for (const PhysicsVector& place : places) boxes.push_back(AddBox(sim, place));
    return boxes;
}

float LargestDrift(const std::vector<PhysicsRigidBody*>& boxes, const std::vector<PhysicsVector>& places) {
    float drift = 0.0f;
    // Largest straight-line distance from any box to its start; places needs at least as many
    // entries as boxes.
    for (size_t i = 0; i < boxes.size(); ++i) drift = std::fmax(drift, Length(boxes[i]->GetPos() - places[i]));
    return drift;
}

TEST(PhysicsScenes, AStackOfTenBoxesStandsForThirtySeconds) {
    SimulatorPtr sim = MakeSimulator();
    const Ground ground;
    ASSERT_TRUE(ground.Install(*sim));
    std::vector<PhysicsVector> places;
    // Centres at 0.5, 1.5, …, 9.5, one unit apart, so each box rests on the one below.
    for (int i = 0; i < 10; ++i) places.push_back({0, 0, 0.5f + i * 1.0f, 0});
    const std::vector<PhysicsRigidBody*> boxes = Pile(*sim, places);
    sim->Simulate(30.0f, 4500, nullptr);
    EXPECT_LT(LargestDrift(boxes, places), 0.5f);
    // The top box started at 9.5, so staying above 9 rules out a collapsed stack.
    EXPECT_GT(boxes.back()->GetPos().z, 9.0f);
    for (const PhysicsRigidBody* box : boxes) EXPECT_TRUE(box->IsAtRest());
}

TEST(PhysicsScenes, APyramidOfTwentyBoxesStands) {
    SimulatorPtr sim = MakeSimulator();
    const Ground ground;
    ASSERT_TRUE(ground.Install(*sim));
    std::vector<PhysicsVector> places;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 6 - row; ++i) places.push_back({(i - (5 - row) * 0.5f) * 1.05f, 0, 0.5f + row * 1.0f, 0});
    ASSERT_EQ(places.size(), 20u);
    const std::vector<PhysicsRigidBody*> boxes = Pile(*sim, places);
    // 750 steps in 5 s is the same 1/150 s step as elsewhere.
    sim->Simulate(5.0f, 750, nullptr);
    EXPECT_LT(LargestDrift(boxes, places), 0.25f);
    for (const PhysicsRigidBody* box : boxes) EXPECT_TRUE(box->IsAtRest());
}

}  // namespace
