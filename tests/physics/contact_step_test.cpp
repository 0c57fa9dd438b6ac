/*
 * These tests exercise the simulator's contact handling directly, without game objects. Each test
 * builds a fresh simulator through MakeSimulator with its own gravity and adds boxes to it. It
 * then either runs one Simulate step or calls the body and geometry pair tests itself. The tests
 * cover when the collision callback fires and what it reports, how animated and heavy bodies push
 * others out at once, and which shapes a pair test uses. Reported holds what Record, the callback,
 * receives, and it is cleared before each simulation.
 */
#include <vector>

#include <gtest/gtest.h>

#include "physics/engine/PhysicsNarrowPhase.h"
#include "physics/physics_fixture.h"

namespace {

// The list is a function-local static, so the plain function-pointer callback can reach it.
std::vector<PhysicsCollisionInfo>& Reported() {
    static std::vector<PhysicsCollisionInfo> infos;
    return infos;
}

// Record stores a copy of each info it is handed.
void Record(PhysicsCollisionInfo* info) { Reported().push_back(*info); }

TEST(PhysicsContacts, TheCallbackHearsOfPairsWhoseResponseAsksForIt) {
    for (int32_t response : {1, 2, 3}) {
        // Gravity is zero, so the boxes stay where they are placed and only overlap.
        SimulatorPtr sim = MakeSimulator(PhysicsSizeInfo{}, {0, 0, 0, 0});
        sim->GetCollisionTable().Set(1, 2, response);
        sim->SetCollisionCallback(Record);
        Reported().clear();
        // The upper box is placed 0.9 above the lower one, so the two overlap by 0.1 in z.
        PhysicsRigidBody* upper = AddBox(*sim, {0, 0, 0.9f, 0});
        upper->SetCollisionClass(1);
        PhysicsRigidBody* lower = AddBox(*sim, {0, 0, 0, 0});
        lower->SetCollisionClass(2);
        sim->Simulate(kStep, 1, nullptr);
        // A response without the callback bit must report nothing.
        if (!(response & PhysicsCollisionTable::kCallbackResponse)) {
            EXPECT_TRUE(Reported().empty());
            continue;
        }
        ASSERT_EQ(Reported().size(), 1u) << response;
        const PhysicsCollisionInfo& info = Reported()[0];
        EXPECT_EQ(info.kindA, PhysicsCollisionInfo::kRigidBody);
        EXPECT_EQ(info.kindB, PhysicsCollisionInfo::kRigidBody);
        // The normal points from B toward A.
        const PhysicsBody* a = info.bodyA;
        EXPECT_NEAR(info.normal.z, a == upper ? 1.0f : -1.0f, 1e-5f);
        EXPECT_NEAR(info.worldPointB.z - info.worldPointA.z, a == upper ? 0.1f : -0.1f, 1e-5f);
    }
}

TEST(PhysicsContacts, ARigidBodyPressedFromAboveByAnAnimatedBodyIsMovedOutAtOnce) {
    SimulatorPtr sim = MakeSimulator(PhysicsSizeInfo{}, {0, 0, -25.8f, 0});
    PhysicsRigidBody* box = AddBox(*sim, {0, 0, 0, 0});
    box->SetMass(2.0f);
    AddAnimatedBox(*sim, {0, 0, 0.8f, 0}, {4, 4, 1, 0});
    sim->Simulate(kStep, 1, nullptr);
    // 0.2 down at once, then one step of falling from rest.
    const float fall = 0.5f * 25.8f * kStep * kStep * 3;  // h·v + ½h²a with v = h·a
    // The push and the fall both move the box downward.
    EXPECT_NEAR(box->GetPos().z, -0.2f - fall, 1e-5f);
    // The box records that it was pushed in this step.
    EXPECT_EQ(box->pushedLastStep, 1);
}

TEST(PhysicsContacts, AParticleStruckByABodyIsMovedBackByTheWholeDepth) {
    SimulatorPtr sim = MakeSimulator(PhysicsSizeInfo{}, {0, 0, 0, 0});
    PhysicsRigidBody* body = AddBox(*sim, {0, 0, 0, 0});
    // With a mass of 1000, the body stays put and the particle takes the whole correction.
    body->SetMass(1000.0f);
    PhysicsRigidBody* particle = sim->CreateRigidParticle();
    particle->AddGeometry()->SetBox(0.2f, 0.2f, 0.2f);
    particle->UpdateBoundingInfo();
    particle->SetPos({0, 0, 0.55f, 0});
    sim->Simulate(kStep, 1, nullptr);
    // The particle rises from 0.55 to 0.6, moved back by the full depth of 0.05.
    EXPECT_NEAR(particle->GetPos().z, 0.6f, 1e-5f);
    EXPECT_NEAR(body->GetPos().z, 0.0f, 1e-6f);
}

TEST(PhysicsContacts, BodiesWithMoreShapesThanTheCandidateListsHoldAreTestedWhole) {
    PhysicsSizeInfo sizes;
    // There is room for the 300 boxes of the two bodies.
    sizes.geometriesCount = 400;
    SimulatorPtr sim = MakeSimulator(sizes, {0, 0, 0, 0});
    PhysicsRigidBody* a = sim->CreateRigidBody();
    PhysicsRigidBody* b = sim->CreateRigidBody();
    // 150 boxes in a row on each body; the rows overlap by 0.01, except at the 140th box by 0.05.
    for (int i = 0; i < 150; ++i) {
        PhysicsTransform place;
        // Lowering box 140 by 0.04 makes the overlap 0.05 there.
        place.position = {static_cast<float>(i), 0, i == 140 ? -0.04f : 0.0f, 1};
        PhysicsGeometry* upper = a->AddGeometry();
        upper->SetBox(0.5f, 0.5f, 0.5f);
        upper->SetLocalTransform(place);
        place.position.z = 0;
        PhysicsGeometry* lower = b->AddGeometry();
        lower->SetBox(0.5f, 0.5f, 0.5f);
        lower->SetLocalTransform(place);
    }
    a->UpdateBoundingInfo();
    b->UpdateBoundingInfo();
    a->SetPos({0, 0, 0.49f, 0});
    PhysicsCollisionResult contact;
    // The deepest overlap is at box 140, far past the others, and it must still be found.
    PhysicsCollideBodies(contact, *a, *b);
    ASSERT_TRUE(contact.valid);
    EXPECT_NEAR(contact.depth, 0.05f, 1e-5f);
    EXPECT_NEAR(contact.worldPointA.x, 140.0f, 0.3f);
    // The normal points from B toward A, which here is +z.
    EXPECT_NEAR(contact.normal.z, 1.0f, 1e-5f);
}

TEST(PhysicsContacts, ABodyWithOneShapeIsTestedWithThatShapeNotItsCollisionBox) {
    SimulatorPtr sim = MakeSimulator(PhysicsSizeInfo{}, {0, 0, 0, 0});
    // A thin capsule lying diagonally in the x-y plane: its collision box is a square around it.
    PhysicsRigidBody* rod = sim->CreateRigidBody();
    PhysicsGeometry* capsule = rod->AddGeometry();
    capsule->SetCylinder(0.2f, 2.0f);
    PhysicsTransform diagonal;
    diagonal.axes = AxesFromQuaternion({0, 0, 0.38268343f, 0.92387953f});  // Y turned 45° toward -x
    capsule->SetLocalTransform(diagonal);
    rod->UpdateBoundingInfo();
    PhysicsRigidBody* box = AddBox(*sim, {0.9f, 0.9f, 0, 0}, {0.4f, 0.4f, 0.4f, 0});
    // The box sits in a corner of the rod's collision box, far from the rod itself.
    PhysicsTestResult boxes;
    int32_t material = 0;
    // Tested against the rod's collision box, the small box overlaps, which would be a false
    // contact.
    ASSERT_TRUE(PhysicsCollideGeometries(
        boxes, material, rod->collisionBox, Compose(rod->GetTransform(), rod->collisionBox.localTransform),
        *box->geometries.head, Compose(box->GetTransform(), box->geometries.head->localTransform)));
    PhysicsCollisionResult contact;
    PhysicsCollideBodies(contact, *rod, *box);
    // The body test uses the single capsule, so there is no contact.
    EXPECT_FALSE(contact.valid);
    // Moved onto the rod's line, it touches.
    box->SetPos({-0.5f, 0.5f, 0, 0});
    PhysicsCollideBodies(contact, *rod, *box);
    EXPECT_TRUE(contact.valid);
    // The contact names the capsule itself as A's shape.
    EXPECT_EQ(contact.geometryA, capsule);
}

}  // namespace
