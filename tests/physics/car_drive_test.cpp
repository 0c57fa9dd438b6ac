// The car on the terrain, run by the world's steps: it lands, settles and drives.
#include <algorithm>
#include <cmath>

#include "Render/PRenderObject.h"
#include "Render/PVertex.h"
#include "physics/PCar.h"
#include "world_fixture.h"

namespace {

constexpr float kMass = 12.0f;
// Where the springs carry the weight: the sensor line ends 2.3 below the centre.
constexpr float kRestHeight = 2.3f - kMass * 25.8f / (4 * 500.0f);

// A car of 1.8 × 3.6 × 1.1 with its wheels at (±0.8, ±1.2) standing over a flat terrain.
class CarDriveTest : public ::testing::Test {
protected:
    // The terrain is registered before Init, and the car is added to the world and tracked only
    // after Init.
    void SetUp() override {
        m_physics = new CPPhysics;
        m_land = new CPGameObject("land");
        m_land->UpdateTransform();
        TPtr<CPRenderObject> mesh(new CPRenderObject(m_land.Get()));
        std::vector<SPVertex> vertices(4);
        const float corners[4][2] = {{-500, -500}, {500, -500}, {500, 500}, {-500, 500}};
        for (int i = 0; i < 4; ++i) vertices[i].position = {corners[i][0], corners[i][1], 0.0f};
        // These are two triangles over the ±500 square, wound counter-clockwise when seen from +z,
        // so the ground is flat at z = 0.
        mesh->SetGeometry(std::move(vertices), {0, 1, 2, 0, 2, 3});
        m_physics->AddTerrainObject(mesh);
        m_physics->Init();

        m_car = new CPGameObject("car");
        TPtr<CPPhysicData> data(new CPPhysicData(m_car.Get()));
        data->mass = kMass;
        data->mainSizes = {1.1f, 1.8f, 3.6f};
        CPPhysicShape shape;
        shape.s0 = 1.8f;
        shape.s1 = 1.1f;
        shape.s2 = 3.6f;
        data->shapes.push_back(shape);
        m_car->SetBodyBinding(data);
        // The wheels at y = -1.2 are the front ones, because the car drives along the body's -y.
        const PVector3 wheels[4] = {{0.8f, -1.2f, 0.0f}, {-0.8f, -1.2f, 0.0f}, {0.8f, 1.2f, 0.0f}, {-0.8f, 1.2f, 0.0f}};
        const char* names[4] = {"fr", "lf", "rr", "lr"};
        for (int i = 0; i < 4; ++i) {
            TPtr<CPGameObject> wheel(new CPGameObject(names[i]));
            wheel->SetPosition(wheels[i]);
            m_car->AddChild(wheel);
        }
        // The car starts 1 unit above its rest height, so every test begins with a fall onto the
        // springs.
        m_car->SetPosition({0.0f, 0.0f, kRestHeight + 1.0f});
        data->AddToWorld();
        m_physics->TrackObject(m_car);
        // CreateCar works on the body that AddToWorld made, and the assertion below stops the test
        // if there is none.
        m_physics->CreateCar(m_car);
        ASSERT_TRUE(Body());
    }
    // The simulation is stopped before the references are dropped, and CollectGarbage then frees
    // the released objects.
    void TearDown() override {
        m_physics->Stop();
        m_car = m_land = nullptr;
        m_physics = nullptr;
        CollectGarbage();
    }

    PhysicsRigidBody* Body() { return PhysicDataOf(*m_car)->rigidBody; }
    void Run(float seconds) {
        // The number of steps is seconds × 150, truncated, so Run(1.0f) is 150 steps and Run(3.0f)
        // is 450.
        for (int step = 0; step < static_cast<int>(seconds * 150.0f); ++step) {
            m_physics->GetSimulator()->Simulate(CPPhysics::kStepLength, 1, nullptr);
        }
    }

    TPtr<CPPhysics> m_physics;
    TPtr<CPGameObject> m_land;
    TPtr<CPGameObject> m_car;
};

// Dropped 1 unit, a car of each mass lands on its springs, settles within a second and stays
// upright: the damper never throws a light car back.
TEST_F(CarDriveTest, DroppedOneUnitItLandsOnItsSpringsAndSettlesWithinASecond) {
    // The same car is reused for every mass: it is repositioned, given the new mass through
    // SetupBody and has its velocity zeroed before each drop.
    for (const float mass : {3.0f, kMass, 30.0f}) {
        // For mass 3 this gives 2.261, and for mass 30 it gives 1.913.
        const float rest = 2.3f - mass * 25.8f / (4 * 500.0f);
        m_car->SetPosition({0.0f, 0.0f, rest + 1.0f});
        PhysicDataOf(*m_car)->mass = mass;
        PhysicDataOf(*m_car)->SetupBody();
        Body()->SetVelocity({});
        float lowest = 100.0f;
        float settled = 0.0f;  // the last time it was more than 1 cm from rest
        // The loop takes 300 single steps, which is 2 s. `settled` ends as the time of the last
        // step that was still more than 1 cm from rest.
        for (int step = 1; step <= 150 * 2; ++step) {
            Run(1.0f / 150.0f);
            lowest = std::min(lowest, Body()->GetPos().z);
            if (std::fabs(Body()->GetPos().z - rest) > 0.01f) settled = step / 150.0f;
        }
        // The car may sink no more than 0.3 below rest while the springs catch it.
        EXPECT_GT(lowest, rest - 0.3f) << "mass " << mass << ": the springs catch it";
        EXPECT_LT(settled, 1.0f) << "mass " << mass;
        EXPECT_LT(std::fabs(Body()->GetVelocity().z), 0.05f) << "mass " << mass;
        // The body's z axis must still point almost straight up.
        EXPECT_GT(Body()->GetTransform().axes.row[2].z, 0.999f) << "mass " << mass << ": upright";
    }
}

TEST_F(CarDriveTest, FullThrottleDrivesItStraightForwardToItsTopSpeed) {
    // The car is left to settle for a second before throttle is applied.
    Run(1.0f);
    m_physics->SetCarControl(m_car, 1.0f, 0.0f);
    Run(3.0f);
    EXPECT_LT(Body()->GetPos().y, -15.0f) << "forward is the body's -y";
    EXPECT_NEAR(Body()->GetPos().x, 0.0f, 0.01f);
    // The car's speed value must agree with the length of the body's velocity.
    EXPECT_NEAR(CarOf(*m_car)->speed, Length(Body()->GetVelocity()), 1e-3f);
    EXPECT_NEAR(CarOf(*m_car)->speed, 10.0f, 1.0f) << "near its top speed after 3 s";
    Run(3.0f);
    EXPECT_NEAR(CarOf(*m_car)->speed, 10.0f, 0.5f) << "and no faster later";
    EXPECT_GT(Body()->GetTransform().axes.row[2].z, 0.999f);
}

// Heading of the car's forward direction (-y of the body) in the ground plane.
float Heading(const PhysicsRigidBody& body) {
    const PhysicsVector& yb = body.GetTransform().axes.row[1];
    // For an unrotated body, row 1 is (0, 1, 0), which gives atan2(-1, -0) = -π/2.
    return std::atan2(-yb.y, -yb.x);
}

TEST_F(CarDriveTest, SteeringAtFullThrottleDrivesACircleOfAFewCarLengthsThatCloses) {
    Run(1.0f);
    m_physics->SetCarControl(m_car, 1.0f, 0.5f);
    Run(3.0f);
    const PhysicsVector start = Body()->GetPos();
    float turned = 0.0f;
    float previous = Heading(*Body());
    float diameter = 0.0f;
    int steps = 0;
    // The loop stops after one full turn, or after 3000 steps (20 s) if the car never completes
    // one.
    for (; std::fabs(turned) < 2.0f * 3.14159265f && steps < 150 * 20; ++steps) {
        Run(1.0f / 150.0f);
        const float heading = Heading(*Body());
        // The heading difference is wrapped into [-π, π], so crossing ±π counts as a small turn.
        // For example, 3.1 to -3.1 gives remainder(-6.2, 2π) ≈ 0.083.
        turned += std::remainder(heading - previous, 2.0f * 3.14159265f);
        previous = heading;
        // On a circle, the largest distance from the starting point is its diameter.
        diameter = std::max(diameter, Length(Body()->GetPos() - start));
    }
    const float carLength = 3.6f;
    // The bounds 2 and 6 car lengths mean a diameter between 7.2 and 21.6.
    EXPECT_GT(diameter, 2.0f * carLength);
    EXPECT_LT(diameter, 6.0f * carLength);
    EXPECT_LT(Length(Body()->GetPos() - start), 1.0f) << "the circle closes";
    EXPECT_LT(steps / 150.0f, 10.0f) << "one turn in " << steps / 150.0f << " s";
    EXPECT_GT(Body()->GetTransform().axes.row[2].z, 0.99f);
}

}  // namespace
