/*
 * Tests the camera-facing quad a sprite writes: four corners at the sprite's size about its
 * owner's position, turned by the sprite's angle in the plane facing the published view camera,
 * with colour, texture rectangle and two clockwise triangles offset by the base. The fixture
 * clears the published camera and sets a 640×480 screen, so a sprite written with no camera set
 * faces the fallback camera, whose inverse view is the identity. A parameterised test checks the
 * quad in view space from five camera poses. Other tests cover how long a published camera is kept
 * and the sprite's fixed type and counts.
 */
#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "Render/PGameObject.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PSprite.h"
#include "Render/PVertex.h"
#include "Render/ViewCamera.h"
#include "core/PSmartPointer.h"
#include "core/SettingsVariables.h"
#include "math/PMath.h"

namespace {

constexpr float kEps = 1e-4f;

// Compares each component on its own, so a failure names the label and the axis that differs.
void ExpectNear(const PVector3& expected, const PVector3& actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, kEps) << what;
    EXPECT_NEAR(expected.y, actual.y, kEps) << what;
    EXPECT_NEAR(expected.z, actual.z, kEps) << what;
}

// Every test starts and ends with no published view camera.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears any camera an earlier test published, so GetViewCamera starts as the fallback.
        SetViewCamera(nullptr);
        g_screenWidth = 640;
        g_screenHeight = 480;
    }
    void TearDown() override {
        // Unpublishes before collecting, so the view-camera slot does not keep a camera from this
        // test alive.
        SetViewCamera(nullptr);
        CollectGarbage();
    }

    // Writes the sprite at base 0 into m_vertices and m_indices.
    void Write(CPSprite& sprite, uint16_t base = 0) { sprite.WriteGeometry(m_vertices, m_indices, base); }

    // One quad: four vertices and the six indices of two triangles.
    SPVertex m_vertices[4] = {};
    uint16_t m_indices[6] = {};
};

TEST_F(SpriteTest, DefaultCameraGivesTheQuadInTheWorldXYPlane) {
    TPtr<CPGameObject> owner(new CPGameObject("spark"));
    owner->UpdateTransform();
    TPtr<CPSprite> sprite(new CPSprite(1.0f));
    sprite->SetOwner(owner.Get());
    Write(*sprite, 7);

    // Size 1 puts the corners at ±1, counter-clockwise from (-1,-1), with texture corners in the
    // same order.
    const PVector3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const PVector2 tex[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        ExpectNear(corners[i], m_vertices[i].position, "corner");
        EXPECT_EQ(m_vertices[i].tex0, tex[i]) << i;
        EXPECT_EQ(m_vertices[i].diffuse, 0xFFFFFFFFu) << i;
        EXPECT_EQ(m_vertices[i].normal, (PVector3{0, 0, 0})) << i;
    }
    // Base 7: the triangles (0,2,1) and (0,3,2), each index shifted by 7.
    const uint16_t expected[6] = {7, 9, 8, 7, 10, 9};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(m_indices[k], expected[k]) << k;
}

TEST_F(SpriteTest, AngleColourAndTextureRectangleShow) {
    TPtr<CPGameObject> owner(new CPGameObject("spark"));
    owner->SetPosition({5.0f, -2.0f, 3.0f});
    owner->UpdateTransform();
    TPtr<CPSprite> sprite(new CPSprite(2.0f));
    sprite->SetOwner(owner.Get());
    sprite->SetAngle(kPi * 0.5f);
    sprite->SetColour(0x80FF0000u);
    sprite->SetTextureRect(0.25f, 0.5f, 0.5f, 0.75f);
    Write(*sprite);

    // A quarter turn carries x onto y: corner (-2, -2) lands at (2, -2) about the centre.
    const PVector3 corners[4] = {{7, -4, 3}, {7, 0, 3}, {3, 0, 3}, {3, -4, 3}};
    // SetTextureRect's arguments act as u0, v0, u1, v1, and the corners take (u0,v0), (u1,v0),
    // (u1,v1), (u0,v1).
    const PVector2 tex[4] = {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.75f}, {0.25f, 0.75f}};
    // Adding the centre (5,-2,3) to the turned corners: (-2,-2)→(2,-2) gives (7,-4,3),
    // (2,-2)→(2,2) gives (7,0,3), (2,2)→(-2,2) gives (3,0,3) and (-2,2)→(-2,-2) gives (3,-4,3).
    for (int i = 0; i < 4; ++i) {
        ExpectNear(corners[i], m_vertices[i].position, "corner");
        EXPECT_EQ(m_vertices[i].tex0, tex[i]) << i;
        EXPECT_EQ(m_vertices[i].diffuse, 0x80FF0000u) << i;
    }
}

// One camera pose (eye, target, up) and the sprite angle to test from it; name labels the
// instance.
struct CameraCase {
    const char* name;
    PVector3 eye;
    PVector3 target;
    PVector3 up;
    float angle;
};

// gtest prints parameters through PrintTo, so a failure shows the case name instead of raw bytes.
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class SpriteFacingTest : public SpriteTest, public ::testing::WithParamInterface<CameraCase> {};

// Seen from the camera, the quad is the square of the sprite's size about the owner, turned by
// the angle, with both triangles wound clockwise (the side Direct3D-style culling keeps),
// however the owner itself is turned.
TEST_P(SpriteFacingTest, CornersFaceTheCamera) {
    const CameraCase& c = GetParam();
    TPtr<CPPerspectiveCamera> camera(new CPPerspectiveCamera);
    camera->SetEye(c.eye);
    camera->SetTarget(c.target);
    camera->SetUp(c.up);
    camera->SetFieldOfView(1.0471976f);
    camera->SetNearClip(1.0f);
    camera->SetFarClip(500.0f);
    camera->UpdateMatrices();
    SetViewCamera(camera);

    TPtr<CPGameObject> owner(new CPGameObject("flare"));
    const PVector3 centre{4.0f, -3.0f, 2.5f};
    owner->SetPosition(centre);
    // The owner is turned on all three axes, so the test shows that the owner's rotation does not
    // turn the quad.
    owner->SetRotation(QuaternionRotationYawPitchRoll(0.7f, -0.4f, 1.1f));
    owner->UpdateTransform();

    const float size = 1.5f;
    TPtr<CPSprite> sprite(new CPSprite(size));
    sprite->SetOwner(owner.Get());
    sprite->SetAngle(c.angle);
    Write(*sprite);

    const PMatrix& view = camera->GetView();
    // Corners are measured from the owner's centre in view space, where the quad must lie flat (z
    // 0) as the size square turned by the angle.
    const PVector3 viewCentre = Vec3TransformCoord(centre, view);
    const float cs = std::cos(c.angle);
    const float sn = std::sin(c.angle);
    const float xs[4] = {-size, size, size, -size};
    const float ys[4] = {-size, -size, size, size};
    PVector3 seen[4];
    for (int i = 0; i < 4; ++i) {
        seen[i] = Vec3TransformCoord(m_vertices[i].position, view) - viewCentre;
        // Corner i turned by the angle: (x cos − y sin, x sin + y cos).
        const PVector3 expected{xs[i] * cs - ys[i] * sn, xs[i] * sn + ys[i] * cs, 0.0f};
        ExpectNear(expected, seen[i], "corner in view space");
    }
    for (int t = 0; t < 2; ++t) {
        const PVector3& a = seen[m_indices[3 * t]];
        const PVector3& b = seen[m_indices[3 * t + 1]];
        const PVector3& d = seen[m_indices[3 * t + 2]];
        // The z of (b − a) × (d − a) in view space; a negative value means a clockwise turn from a
        // through b to d, with x right and y up.
        const float cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        EXPECT_LT(cross, 0.0f) << "triangle " << t << " is wound clockwise on screen";
    }
}

// Five poses, including looking down, looking up and rolled up vectors; each case's name becomes
// the test name.
INSTANTIATE_TEST_SUITE_P(Orientations, SpriteFacingTest,
                         ::testing::Values(CameraCase{"FromAboveLookingDown", {4, -3, 40}, {4, -3, 0}, {0, 1, 0}, 0.0f},
                                           CameraCase{"ChaseBehind", {-10, -20, 8}, {4, -3, 2.5f}, {0, 0, 1}, 0.3f},
                                           CameraCase{
                                               "LevelFromTheSide", {30, -3, 2.5f}, {0, -3, 2.5f}, {0, 0, 1}, 0.0f},
                                           CameraCase{"TiltedAndRolled", {-5, 12, -7}, {1, 0, 3}, {1, 1, 0}, 2.0f},
                                           CameraCase{"FromBelow", {4, -3, -30}, {4, -3, 0}, {1, 0, 0}, -1.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, ViewCameraIsNeverLeftDangling) {
    // With nothing published, the fallback camera has an identity inverse view and its eye at the
    // origin.
    CPPerspectiveCamera& fallback = GetViewCamera();
    EXPECT_EQ(fallback.GetInverseView(), MatrixIdentity());
    EXPECT_EQ(fallback.GetEye(), (PVector3{0, 0, 0}));

    TPtr<CPPerspectiveCamera> camera(new CPPerspectiveCamera);
    camera->SetEye({0, 0, -10});
    camera->SetTarget({0, 0, 0});
    camera->SetUp({0, 1, 0});
    camera->UpdateMatrices();
    // The raw pointer and handle are kept to check the camera's identity now and, at the end, that
    // it was freed.
    CPPerspectiveCamera* published = camera.Get();
    const uint64_t publishedHandle = camera->GetHandle();
    SetViewCamera(camera);

    // The chase camera that published it goes away: the view camera is still a live camera.
    camera.Reset();
    CollectGarbage();
    // SetViewCamera keeps its own reference, so the camera outlives the test's pointer and a
    // collection.
    EXPECT_EQ(&GetViewCamera(), published);
    EXPECT_EQ(GetViewCamera().GetEye(), (PVector3{0, 0, -10}));

    SetViewCamera(nullptr);
    EXPECT_EQ(&GetViewCamera(), &fallback);
    // Once the camera is unpublished and collected, no object answers to its handle.
    CollectGarbage();
    EXPECT_EQ(IPMMObject::FindByHandle(publishedHandle), nullptr) << "letting go of the camera frees it";
}

TEST_F(SpriteTest, ASpriteIsAlwaysDynamicAndWithoutOwnerSitsOnTheOrigin) {
    TPtr<CPSprite> sprite(new CPSprite(3.0f));
    // The type setter does not take: a sprite stays Dynamic.
    sprite->SetType(CPRenderObjectBase::Static);
    EXPECT_EQ(sprite->GetType(), CPRenderObjectBase::Dynamic);
    EXPECT_EQ(sprite->GetVertexCount(), 4);
    EXPECT_EQ(sprite->GetIndexCount(), 6);
    EXPECT_FLOAT_EQ(sprite->GetSpriteSize(), 3.0f);
    EXPECT_EQ(sprite->GetClassName(), "CPSprite");

    // Without an owner the quad sits on the origin.
    Write(*sprite);
    // Corner 2 is (+size, +size) about the origin: (3,3,0).
    ExpectNear({3, 3, 0}, m_vertices[2].position, "unowned corner");
}

}  // namespace
