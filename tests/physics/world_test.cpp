// The physics world task: fixed steps, bodies of scene objects, motion copied back, parking.
#include <cmath>
#include <set>

#include "Render/PRenderObject.h"
#include "Render/PVertex.h"
#include "game/PLevel.h"
#include "physics/PhysicsConversions.h"
#include "physics/engine/PhysicsRigidBody.h"
#include "world_fixture.h"

namespace {

// A "land" object lifted by 2 with a square of side 20 as its mesh, and one stray index.
TPtr<CPGameObject> LandObject(TPtr<CPRenderObject>& mesh) {
    // The land sits at z = 2, so its mesh's vertices, given at z = 0, belong at z = 2 in world
    // space.
    TPtr<CPGameObject> land(new CPGameObject("land"));
    land->SetPosition({0.0f, 0.0f, 2.0f});
    land->UpdateTransform();
    mesh = new CPRenderObject(land.Get());
    std::vector<SPVertex> vertices(4);
    const float corners[4][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    for (int i = 0; i < 4; ++i) vertices[i].position = {corners[i][0], corners[i][1], 0.0f};
    // Seven indices: triangles (0, 1, 2) and (0, 2, 3), then a lone 1 that forms no triangle.
    mesh->SetGeometry(std::move(vertices), {0, 1, 2, 0, 2, 3, 1});
    land->SetAttachment(CPGameObject::kMesh, mesh);
    return land;
}

TEST(PhysicsTerrainTest, TheLandMeshBecomesTheTerrainInWorldSpace) {
    TPtr<CPPhysics> physics(new CPPhysics);
    TPtr<CPRenderObject> mesh;
    const TPtr<CPGameObject> land = LandObject(mesh);
    // The mesh is registered before Init, which builds the terrain tree from the registered
    // meshes.
    physics->AddTerrainObject(mesh);
    physics->Init();
    ASSERT_TRUE(physics->GetSimulator());
    const PhysicsTerrainTree& tree = physics->GetSimulator()->Region().TerrainTree();
    EXPECT_EQ(tree.TriangleCount(), 2) << "the stray index makes no triangle";
    // Vertex 2 is the local corner (10, 10, 0), so its world position is (10, 10, 2).
    EXPECT_FLOAT_EQ(tree.Vertices()[2].z, 2.0f) << "placed by the land object's world matrix";
    EXPECT_FLOAT_EQ(tree.Vertices()[2].x, 10.0f);
    EXPECT_EQ(mesh->GetRefCount(), 2) << "the terrain list lets go of the mesh";
    physics = nullptr;
    CollectGarbage();
}

TEST(PhysicsTerrainTest, ALandObjectFreedBeforeInitStillPlacesItsMesh) {
    TPtr<CPPhysics> physics(new CPPhysics);
    TPtr<CPRenderObject> mesh;
    TPtr<CPGameObject> land = LandObject(mesh);
    physics->AddTerrainObject(mesh);
    // Both test references go and garbage is collected before Init, yet Init is still expected to
    // place the vertices at z = 2.
    mesh = nullptr;
    land = nullptr;
    CollectGarbage();
    physics->Init();
    const PhysicsTerrainTree& tree = physics->GetSimulator()->Region().TerrainTree();
    ASSERT_EQ(tree.TriangleCount(), 2);
    EXPECT_FLOAT_EQ(tree.Vertices()[2].z, 2.0f);
    physics = nullptr;
    CollectGarbage();
}

TEST(PhysicsTerrainTest, ASecondInitBuildsTheMeshesAddedForIt) {
    TPtr<CPPhysics> physics(new CPPhysics);
    // The first Init has no registered mesh; the second builds the one added after it; the third
    // finds the list empty and builds no triangle.
    physics->Init();
    TPtr<CPRenderObject> mesh;
    const TPtr<CPGameObject> land = LandObject(mesh);
    physics->AddTerrainObject(mesh);
    physics->Init();
    EXPECT_EQ(physics->GetSimulator()->Region().TerrainTree().TriangleCount(), 2);
    physics->Init();
    EXPECT_EQ(physics->GetSimulator()->Region().TerrainTree().TriangleCount(), 0) << "each mesh is built once";
    physics = nullptr;
    CollectGarbage();
}

TEST_F(PhysicsWorldTest, ATrackedBoxFallsAndItsObjectFollows) {
    const TPtr<CPGameObject> box = TrackedBox({3.0f, 4.0f, 10.0f});
    PhysicsRigidBody* body = PhysicDataOf(*box)->rigidBody;
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetUserData(), box.Get());
    // A tracked box gets collision class 1; PlayerCarBox sets class 2 instead.
    EXPECT_EQ(body->GetCollisionClass(), 1);
    EXPECT_FLOAT_EQ(body->GetPos().z, 10.0f) << "the body starts where the object is";

    for (int frame = 0; frame < 10; ++frame) Frame(0.04f);  // 0.06 s each: 9 steps
    const int32_t steps = Simulator().GetStepCounter();
    // Ten frames of 9 steps each make 90, with one step of slack for the accumulator's remainder.
    EXPECT_NEAR(steps, 90, 1);
    // Under 25.8 units/s², slowed by the damping of 1 % a step, never faster than a free fall.
    const float seconds = steps * CPPhysics::kStepLength;
    const float z = box->GetPosition().z;
    EXPECT_LT(z, 10.0f - 3.0f);
    // A free fall from rest covers 0.5 * 25.8 * t², so the box must stay above that height;
    // damping only slows it further.
    EXPECT_GT(z, 10.0f - 0.5f * 25.8f * seconds * seconds);
    // The object shows the body's fall, at most a step behind it.
    EXPECT_GE(z, body->GetPos().z);
    // The object may lag the body by no more than one step of travel at the fastest fall speed.
    EXPECT_LT(z - body->GetPos().z, 25.8f * seconds * CPPhysics::kStepLength);
    EXPECT_FLOAT_EQ(box->GetPosition().x, 3.0f);
    // Row 3 of the world matrix holds the translation, so its z must match the copied position.
    EXPECT_FLOAT_EQ(box->GetWorld().m[3][2], z) << "and its transforms are refreshed";
    // A falling box with no spin keeps the identity rotation, whose w is 1.
    EXPECT_FLOAT_EQ(box->GetRotation().w, 1.0f);
}

// A body at rest leaves its object as it is (no new transform, so its mesh's world vertices are
// not made again every frame), and still takes the object back when the game moves it.
TEST_F(PhysicsWorldTest, AnObjectWhoseBodyRestsIsLeftAsItIs) {
    TPtr<CPRenderObject> mesh;
    const TPtr<CPGameObject> land = LandObject(mesh);
    // Clears the fixture's world so that the next Init builds the land mesh as its terrain.
    Physics().Clear();
    Physics().AddTerrainObject(mesh);
    Physics().Init();
    // A unit box at z = 2.6 has its bottom at 2.1, just above the land at z = 2, so it settles
    // quickly.
    const TPtr<CPGameObject> box = TrackedBox({3.0f, -4.0f, 2.6f});
    PhysicsRigidBody* body = PhysicDataOf(*box)->rigidBody;
    ASSERT_TRUE(body);
    // Runs up to 100 frames, stopping as soon as the body reports rest.
    for (int frame = 0; frame < 100 && !body->IsAtRest(); ++frame) Frame(0.04f);
    ASSERT_TRUE(body->IsAtRest());
    Frame(0.04f);
    box->SetMoved(false);  // as its mesh does once it has transformed its vertices
    const PMatrix world = box->GetWorld();
    // A frame with the body at rest must neither set the moved flag nor change the world matrix.
    Frame(0.04f);
    EXPECT_FALSE(box->IsMoved());
    EXPECT_EQ(box->GetWorld(), world);

    box->SetPosition({4.0f, 0.0f, 6.0f});
    Frame(0.04f);
    // The object's new position is handed to the body, and the object then shows the body's x.
    EXPECT_EQ(box->GetPosition().x, body->GetPos().x) << "the body drives the object";
    EXPECT_EQ(box->GetWorld(), world);
    EXPECT_TRUE(box->IsMoved());
}

// The steps are fixed, the frames are not: a frame of 1/60 s holds 3 or 4 steps. The object is
// shown between the body's poses before and after the frame's last step, as far as the frame's
// time reaches, so a body moving steadily moves its object the same way every frame, at any
// frame rate (at 60 frames a second it went 4, 4, 4, 3 steps' worth: the view juddered).
TEST_F(PhysicsWorldTest, ABodyMovingSteadilyMovesItsObjectEvenlyEveryFrame) {
    constexpr float kSpeed = 10.0f;  // units a second of physics time
    constexpr int kFrames = 12;
    for (const float frame : {1.0f / 20.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        SCOPED_TRACE(frame);
        const TPtr<CPGameObject> box = TrackedBox({0.0f, 0.0f, 500.0f});
        PhysicsRigidBody* body = PhysicDataOf(*box)->rigidBody;
        ASSERT_TRUE(body);
        // Zero damping keeps the velocity and spin constant, so every frame should show the same
        // motion.
        body->SetLinearDamping(0.0f);
        body->SetAngularDamping(0.0f);
        body->SetVelocity({kSpeed, 0.0f, 0.0f, 0.0f});
        body->SetAngularMomentum({0.0f, 0.0f, 0.1f, 0.0f});  // a steady spin about z
        // One frame before measuring, so each measured frame starts from a settled accumulator.
        Frame(frame);
        float moved[kFrames];
        float turned[kFrames];
        for (int i = 0; i < kFrames; ++i) {
            const PVector3 before = box->GetPosition();
            // The heading about z is read from the quaternion as 2 * atan2(z, w).
            const float headingBefore = 2.0f * std::atan2(box->GetRotation().z, box->GetRotation().w);
            Frame(frame);
            moved[i] = box->GetPosition().x - before.x;
            turned[i] = 2.0f * std::atan2(box->GetRotation().z, box->GetRotation().w) - headingBefore;
        }
        // The expected move per frame is speed × frame length × kTimeFactor; at 1/60 s that is 10
        // × 1/60 × 1.5 = 0.25.
        const float step = kSpeed * frame * CPPhysics::kTimeFactor;
        float turn = 0.0f;
        // The turn has no stated rate, so each frame is measured against the average turn.
        for (const float t : turned) turn += t / kFrames;
        for (int i = 0; i < kFrames; ++i) {
            // A tolerance of 1 % catches uneven steps: at 1/60 s a frame holds 3.75 steps, so
            // whole steps would give 0.2 or 0.267 against 0.25.
            EXPECT_NEAR(moved[i], step, 0.01f * step) << "frame " << i;
            EXPECT_NEAR(turned[i], turn, 0.02f * turn) << "frame " << i;
        }
        // Takes the box out so the next frame length starts with a fresh box.
        PhysicDataOf(*box)->RemoveFromWorld();
    }
}

TEST_F(PhysicsWorldTest, FramesAreCutIntoFixedStepsAndALongFrameIsCapped) {
    Frame(0.01f);  // 0.015 s
    // 0.01 s scaled to 0.015 s gives two steps and leaves 1/600 s, which implies a step of (0.015
    // - 1/600) / 2 = 1/150 s.
    EXPECT_EQ(Simulator().GetStepCounter(), 2);
    EXPECT_NEAR(Physics().GetStepAccumulator(), 1.0f / 600.0f, 1e-6f);
    Frame(0.0f);
    EXPECT_EQ(Simulator().GetStepCounter(), 2);

    Frame(5.0f);  // after a pause: at most 0.1 s is simulated, the rest dropped
    // The long frame runs exactly kMaxStepsPerUpdate steps, and what remains in the accumulator is
    // less than one step.
    EXPECT_EQ(Simulator().GetStepCounter(), 2 + CPPhysics::kMaxStepsPerUpdate);
    EXPECT_LT(Physics().GetStepAccumulator(), CPPhysics::kStepLength);
    Frame(0.01f);
    // After the cap the next 0.01 s frame adds at most three steps.
    EXPECT_LE(Simulator().GetStepCounter(), 2 + CPPhysics::kMaxStepsPerUpdate + 3);
}

// Every frame the frame timer counts, up to its longest, is stepped whole: over many frames the
// steps run add up to 1.5 times the frames' time, none of it dropped, so the world keeps pace
// with the game's clock at any frame rate.
TEST_F(PhysicsWorldTest, EveryFrameUpToTheTimersLongestIsSteppedWhole) {
    constexpr int kFrames = 60;
    for (const float frame : {0.05f, 0.06f, CPGlobalTimer::kLongestFrame}) {
        SCOPED_TRACE(frame);
        const int32_t before = Simulator().GetStepCounter();
        for (int i = 0; i < kFrames; ++i) Frame(frame);
        // Expected steps equal frames × frame length × kTimeFactor / kStepLength; for 0.05 s that
        // is 60 × 0.075 × 150 = 675.
        const float steps = kFrames * frame * CPPhysics::kTimeFactor / CPPhysics::kStepLength;
        EXPECT_NEAR(static_cast<float>(Simulator().GetStepCounter() - before), steps, 1.0f);
    }
}

TEST_F(PhysicsWorldTest, WhileTheTimerIsStoppedNothingRunsOrIsMade) {
    CPGlobalTimer timer;
    timer.Stop();
    const TPtr<CPGameObject> box = ShapeObject({0.0f, 0.0f, 5.0f}, 1.0f);
    // The object is added and tracked while the timer is stopped; the frame that follows must
    // create no body, keep no tracking and run no step.
    Physics().AddObject(box, true);
    Physics().TrackObject(box);
    Frame(0.1f);
    EXPECT_FALSE(PhysicDataOf(*box)->GetBody());
    EXPECT_FALSE(Physics().IsTracked(box.Get()));
    EXPECT_EQ(Simulator().GetStepCounter(), 0);
    EXPECT_EQ(Simulator().RigidPool().UsedCount(), 0);
}

TEST_F(PhysicsWorldTest, AnEmptyPoolLeavesTheObjectWithoutABody) {
    // Takes rigid bodies until the pool runs out, so the next body request fails.
    while (Simulator().CreateRigidBody()) {}
    const int32_t used = Simulator().RigidPool().UsedCount();
    const TPtr<CPGameObject> box = ShapeObject({0.0f, 0.0f, 5.0f}, 1.0f);
    PhysicDataOf(*box)->AddToWorld();
    Physics().TrackObject(box);
    Frame(0.02f);
    EXPECT_FALSE(PhysicDataOf(*box)->GetBody());
    EXPECT_EQ(Simulator().GeometryPool().UsedCount(), 0) << "no geometry taken for a body never made";
    EXPECT_FLOAT_EQ(box->GetPosition().z, 5.0f) << "a tracked object without a body stays where it is";
    // The failed request leaves the pool's count where the loop left it.
    EXPECT_EQ(Simulator().RigidPool().UsedCount(), used);
}

TEST_F(PhysicsWorldTest, DeactivatingStopsTrackingAndSendsTheBodyToSleep) {
    const TPtr<CPGameObject> bodiless = ShapeObject({0.0f, 0.0f, 5.0f}, 1.0f);
    // An object without a body can still be tracked; deactivating it drops the tracking and clears
    // its active flag.
    Physics().TrackObject(bodiless);
    Physics().DeactivateObject(bodiless);
    EXPECT_FALSE(Physics().IsTracked(bodiless.Get()));
    EXPECT_FALSE(PhysicDataOf(*bodiless)->active);
    // An object with no physics binding must be accepted without effect.
    Physics().DeactivateObject(TPtr<CPGameObject>(new CPGameObject("no physics")));

    const TPtr<CPGameObject> box = TrackedBox({0.0f, 0.0f, 5.0f});
    EXPECT_TRUE(PhysicDataOf(*box)->active);
    Physics().DeactivateObject(box);
    EXPECT_FALSE(PhysicDataOf(*box)->rigidBody->IsActive());
    Frame(0.1f);
    // The deactivated body does not fall during a 0.1 s frame, so the object stays at z = 5.
    EXPECT_FLOAT_EQ(box->GetPosition().z, 5.0f);
}

TEST_F(PhysicsWorldTest, ARemovedBodyIsParkedThenFreedAndTheBindingCanComeBack) {
    const TPtr<CPGameObject> box = TrackedBox({0.0f, 0.0f, 5.0f});
    CPPhysicData& data = *PhysicDataOf(*box);
    Physics().DeactivateObject(box);
    PhysicsRigidBody* body = data.rigidBody;
    data.RemoveFromWorld();
    EXPECT_FALSE(data.GetBody());
    // Removal moves the body to the park height instead of freeing it at once.
    EXPECT_FLOAT_EQ(body->GetPos().z, CPPhysics::kInitialParkHeight);
    EXPECT_FALSE(body->IsActive()) << "a parked rigid body is always deactivated";
    // Four updates later the body is still pending and held in the pool.
    for (int update = 0; update < 4; ++update) Frame(0.01f);
    EXPECT_EQ(Physics().GetPendingRemovalCount(), 1u);
    EXPECT_TRUE(Simulator().RigidPool().IsInUse(body));
    Frame(0.01f);
    EXPECT_EQ(Physics().GetPendingRemovalCount(), 0u) << "freed in the fifth update";
    EXPECT_EQ(Simulator().RigidPool().UsedCount(), 0);

    // The binding takes a new body placed at the object's position and active again.
    data.AddToWorld();
    ASSERT_TRUE(data.rigidBody);
    EXPECT_FLOAT_EQ(data.rigidBody->GetPos().z, 5.0f) << "back where the object is";
    EXPECT_TRUE(data.rigidBody->IsActive());
}

TEST_F(PhysicsWorldTest, AnAnimatedBodyIsParkedAwakeAndParkHeightsCycle) {
    // A negative mass makes the binding create an animated body instead of a rigid one.
    const TPtr<CPGameObject> wall = ShapeObject({1.0f, 2.0f, 3.0f}, -1.0f);
    CPPhysicData& data = *PhysicDataOf(*wall);
    data.AddToWorld();
    PhysicsAnimatedBody* animated = data.animatedBody;
    ASSERT_TRUE(animated);
    data.RemoveFromWorld();
    EXPECT_TRUE(animated->IsActive());
    // The animated body is parked at -1000 but stays active, unlike a parked rigid body.
    EXPECT_FLOAT_EQ(animated->GetPos().z, -1000.0f);

    std::set<float> heights{animated->GetPos().z};
    const TPtr<CPGameObject> box = ShapeObject({0.0f, 0.0f, 0.0f}, 1.0f);
    for (int removal = 1; removal < 199; ++removal) {
        PhysicDataOf(*box)->AddToWorld();
        PhysicsRigidBody* body = PhysicDataOf(*box)->rigidBody;
        PhysicDataOf(*box)->RemoveFromWorld();
        heights.insert(body->GetPos().z);
    }
    // The animated body and 198 rigid removals give 199 distinct heights, the lowest at -100000.
    EXPECT_EQ(heights.size(), 199u);
    EXPECT_FLOAT_EQ(*heights.begin(), -100000.0f);
    EXPECT_FLOAT_EQ(Physics().GetParkHeight(), -1000.0f) << "the 200th goes back to the top";
    // Five updates free every parked body, rigid and animated.
    for (int update = 0; update < 5; ++update) Frame(0.01f);
    EXPECT_EQ(Simulator().RigidPool().UsedCount() + Simulator().AnimatedPool().UsedCount(), 0);
}

TEST_F(PhysicsWorldTest, ADestroyedBindingTakesItsBodyOutOfTheWorld) {
    TPtr<CPGameObject> box = TrackedBox({0.0f, 0.0f, 5.0f});
    // Requesting a controller before SetupBody gives the body a controller, whose callback must be
    // cleared once the object is freed.
    PhysicDataOf(*box)->controllerRequest = true;
    PhysicDataOf(*box)->SetupBody();
    PhysicsRigidBody* body = PhysicDataOf(*box)->rigidBody;
    CPGameObject* freed = box.Get();
    box = nullptr;
    CollectGarbage();
    EXPECT_FALSE(Physics().IsTracked(freed));
    EXPECT_EQ(body->GetUserData(), nullptr) << "no body points at the freed object";
    EXPECT_EQ(body->controllers.head->callback, nullptr);
    // The body goes through the same five-update parking before it leaves the pool.
    for (int update = 0; update < 5; ++update) Frame(0.01f);
    EXPECT_EQ(Simulator().RigidPool().UsedCount(), 0);
}

TEST_F(PhysicsWorldTest, ABindingThatOutlivesItsObjectLeavesNoBodyPointingAtIt) {
    CPLevel level;
    // The player car keeps one more body in the world alongside the freed box.
    level.Scene().SetPlayerCar(PlayerCarBox({0.0f, 0.0f, 5.0f}));
    TPtr<CPGameObject> box = TrackedBox({0.5f, 0.0f, 5.0f});
    const TPtr<CPPhysicData> kept = PhysicDataOf(*box);
    PhysicsRigidBody* body = kept->rigidBody;
    CPGameObject* freed = box.Get();
    box = nullptr;
    CollectGarbage();
    EXPECT_EQ(kept->GetOwner(), nullptr);
    EXPECT_FALSE(Physics().IsTracked(freed));
    EXPECT_EQ(body->GetUserData(), nullptr) << "no body points at the freed object";
    EXPECT_FALSE(kept->GetBody()) << "an object's body leaves the world with it";
    for (int update = 0; update < 5; ++update) Frame(0.01f);  // syncs and collisions touch no freed object
    // The one body still in use is the player car's; the freed box's body has left the pool.
    EXPECT_EQ(Simulator().RigidPool().UsedCount(), 1);
    // Neither call may create a body once the binding has lost its owner.
    kept->AddToWorld();
    kept->SetupBody();
    EXPECT_FALSE(kept->GetBody()) << "a binding without an object stays out of the world";
    level.Scene().SetPlayerCar(nullptr);
}

TEST_F(PhysicsWorldTest, ClearingTheWorldTakesTheBodiesFromTheirBindings) {
    TPtr<CPGameObject> box = TrackedBox({0.0f, 0.0f, 5.0f});
    // Stop destroys the simulator and detaches bodies and tracking from every binding.
    Physics().Stop();
    EXPECT_FALSE(Physics().GetSimulator());
    EXPECT_FALSE(PhysicDataOf(*box)->GetBody());
    EXPECT_FALSE(Physics().IsTracked(box.Get()));
    box = nullptr;
    CollectGarbage();  // nothing to remove any more
    // A second Stop with nothing left must run without failing.
    Physics().Stop();
}

}  // namespace
