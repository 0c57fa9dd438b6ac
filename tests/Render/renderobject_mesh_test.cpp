/*
 * Tests how a dynamic render object writes its mesh into caller buffers. Each vertex is carried
 * into its owner's world once and then reused from a cache until the owner moves or the geometry
 * or owner changes. Indices are offset by the base, and an index past the last vertex becomes the
 * first vertex. Vertex effects run on each write over the written copy, never the cached world
 * list. The fixture zeroes the global frame delta so effects stand still unless a test sets it,
 * and it fills the destination with markers before each write. Other tests cover non-dynamic
 * types, ownerless meshes, CopyFrom and a light that follows a scene object.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Render/PAnimTexModifier.h"
#include "Render/PFadeModifier.h"
#include "Render/PGameObject.h"
#include "Render/PLight.h"
#include "Render/PMaterial.h"
#include "Render/PMovingTexModifier.h"
#include "Render/PRenderObject.h"
#include "Render/PVertex.h"
#include "core/PGlobalTimer.h"
#include "core/PSmartPointer.h"
#include "math/PMath.h"
#include "platform/Random.h"

namespace {

// Tolerance for float comparisons, since a quaternion rotation leaves small rounding in components
// that should be zero.
constexpr float kEps = 1e-4f;

// Checks each component on its own, so a failure names the label, the vertex index and the axis
// that differs.
void ExpectNear(const PVector3& expected, const PVector3& actual, const char* what, int i) {
    EXPECT_NEAR(expected.x, actual.x, kEps) << what << " " << i;
    EXPECT_NEAR(expected.y, actual.y, kEps) << what << " " << i;
    EXPECT_NEAR(expected.z, actual.z, kEps) << what << " " << i;
}

// Every model vertex has the same grey diffuse and black specular, so a written diffuse that
// differs can only come from an effect.
SPVertex MakeVertex(PVector3 position, PVector3 normal, PVector2 tex0) {
    SPVertex v{};
    v.position = position;
    v.normal = normal;
    v.diffuse = 0xFF808080u;
    v.specular = 0xFF000000u;
    v.tex0 = tex0;
    return v;
}

// A triangle of three vertices and a mesh owned by a scene object; the destination buffers are
// larger than the mesh and filled with a marker, so anything written past the counts shows.
class MeshTest : public ::testing::Test {
protected:
    // Room for eight slots, more than any mesh here, so slots past the written counts keep their
    // markers.
    static constexpr int kRoom = 8;
    // Index marker: any index slot still holding it was not written.
    static constexpr uint16_t kMarker = 0xBEEF;

    // Saves g_frameDelta and sets it to zero, so effects run during a write advance by nothing
    // unless a test sets a delta itself.
    void SetUp() override {
        m_savedDelta = g_frameDelta;
        g_frameDelta = 0.0f;
        m_owner = TPtr<CPGameObject>(new CPGameObject("hull"));
        m_mesh = TPtr<CPRenderObject>(new CPRenderObject(m_owner.Get()));
        // Each vertex lies on a different axis at distance 1, 2 or 3, so each rotated result is
        // easy to tell apart; the indices are 0, 1, 2.
        m_mesh->SetGeometry({MakeVertex({1, 0, 0}, {0, 0, 1}, {0, 0}), MakeVertex({0, 2, 0}, {1, 0, 0}, {1, 0}),
                             MakeVertex({0, 0, 3}, {0, 1, 0}, {0, 1})},
                            {0, 1, 2});
        m_owner->SetAttachment(CPGameObject::kMesh, m_mesh);
    }

    // Restores the saved delta, then drops both references and collects, so no object lives on
    // into the next test.
    void TearDown() override {
        g_frameDelta = m_savedDelta;
        m_mesh.Reset();
        m_owner.Reset();
        CollectGarbage();
    }

    // Marks every slot first (position -99, index kMarker), so any slot the write leaves alone can
    // be seen, then writes with the given base.
    void Write(CPRenderObject& mesh, uint16_t base = 0) {
        for (SPVertex& v : m_vertices) v = MakeVertex({-99, -99, -99}, {}, {});
        for (uint16_t& i : m_indices) i = kMarker;
        mesh.WriteGeometry(m_vertices, m_indices, base);
    }

    // Places the owner and updates its transforms: turned a quarter about z, then moved.
    void PlaceOwner(const PVector3& position) {
        // A quarter turn (kHalfPi) about z, applied before the translation.
        m_owner->SetRotation(QuaternionRotationAxis({0, 0, 1}, kHalfPi));
        m_owner->SetPosition(position);
        m_owner->UpdateTransform();
    }

    TPtr<CPGameObject> m_owner;
    TPtr<CPRenderObject> m_mesh;
    // Destination buffers shared by every Write; each has kRoom slots against the mesh's three.
    SPVertex m_vertices[kRoom] = {};
    uint16_t m_indices[kRoom] = {};

private:
    float m_savedDelta = 0.0f;
};

TEST_F(MeshTest, DynamicMeshIsWrittenInTheOwnersWorld) {
    PlaceOwner({10, 20, 30});
    Write(*m_mesh, 100);

    // A quarter turn about z carries x to y and y to -x; then the translation.
    const PVector3 positions[3] = {{10, 21, 30}, {8, 20, 30}, {10, 20, 33}};
    // Traced: (1,0,0) turns to (0,1,0) and moves to (10,21,30); (0,2,0) turns to (-2,0,0), giving
    // (8,20,30); (0,0,3) only moves. Normals turn but are not moved.
    const PVector3 normals[3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        ExpectNear(positions[i], m_vertices[i].position, "position", i);
        ExpectNear(normals[i], m_vertices[i].normal, "normal", i);
        EXPECT_EQ(m_vertices[i].diffuse, 0xFF808080u);
    }
    EXPECT_EQ(m_vertices[3].position.x, -99.0f) << "nothing past the vertex count";
    // Each written index is the model index plus the base 100.
    EXPECT_EQ(m_indices[0], 100);
    EXPECT_EQ(m_indices[1], 101);
    EXPECT_EQ(m_indices[2], 102);
    EXPECT_EQ(m_indices[3], kMarker) << "nothing past the index count";
    // After the write the owner no longer reports a move, so later writes reuse the cached world
    // vertices until it moves again.
    EXPECT_FALSE(m_owner->IsMoved()) << "the mesh took the move";
}

TEST_F(MeshTest, NothingIsTransformedAgainUntilTheOwnerMoves) {
    PlaceOwner({10, 20, 30});
    Write(*m_mesh);

    // Change the model without moving: the cached world vertices are written as they were.
    m_mesh->GetVertices()[0].position = {5, 0, 0};
    // The owner has not moved, so the edited model vertex (5,0,0) is not transformed again.
    Write(*m_mesh);
    ExpectNear({10, 21, 30}, m_vertices[0].position, "cached", 0);

    // Updating without a change keeps the cache too.
    m_owner->UpdateTransform();
    Write(*m_mesh);
    ExpectNear({10, 21, 30}, m_vertices[0].position, "still cached", 0);

    PlaceOwner({0, 0, 0});
    Write(*m_mesh);
    // Moving the owner, here back to the origin, makes the write transform again: the edited
    // (5,0,0) turns a quarter to (0,5,0).
    ExpectNear({0, 5, 0}, m_vertices[0].position, "moved", 0);
}

TEST_F(MeshTest, NewGeometryOrANewOwnerIsPlacedAtTheNextWrite) {
    PlaceOwner({10, 20, 30});
    Write(*m_mesh);

    // Replacing the geometry alone makes the cache stale with no move: one vertex, three zero
    // indices, and (2,0,0) turns to (0,2,0) plus (10,20,30).
    m_mesh->SetGeometry({MakeVertex({2, 0, 0}, {0, 0, 1}, {0, 0})}, {0, 0, 0});
    Write(*m_mesh);
    ExpectNear({10, 22, 30}, m_vertices[0].position, "new geometry", 0);

    TPtr<CPGameObject> other(new CPGameObject("other"));
    other->SetPosition({-1, -1, -1});
    other->UpdateTransform();
    Write(*m_mesh);  // the first owner has not moved: still there
    // A new owner also makes the cache stale. The new owner has no rotation, so (2,0,0) +
    // (-1,-1,-1) = (1,-1,-1).
    m_mesh->SetOwner(other.Get());
    Write(*m_mesh);
    ExpectNear({1, -1, -1}, m_vertices[0].position, "new owner", 0);
}

TEST_F(MeshTest, MeshesThatAreNotDynamicWriteNothing) {
    // The owner is moved in every round, so the write skips these meshes because of their type,
    // not for lack of a move.
    for (int32_t type : {CPRenderObjectBase::Static, CPRenderObjectBase::Animated}) {
        m_mesh->SetType(type);
        PlaceOwner({1, 2, 3});
        Write(*m_mesh);
        EXPECT_EQ(m_vertices[0].position.x, -99.0f) << "type " << type;
        EXPECT_EQ(m_indices[0], kMarker) << "type " << type;
        EXPECT_EQ(m_mesh->GetVertexCount(), 3) << "the counts are still the lists'";
        EXPECT_EQ(m_mesh->GetIndexCount(), 3);
    }
}

TEST_F(MeshTest, WithoutAnOwnerTheModelIsTheWorld) {
    // With no owner, the write puts out the model vertex (1,2,3) unchanged.
    TPtr<CPRenderObject> mesh(new CPRenderObject(nullptr));
    mesh->SetGeometry({MakeVertex({1, 2, 3}, {0, 0, 1}, {0, 0})}, {0});
    Write(*mesh);
    ExpectNear({1, 2, 3}, m_vertices[0].position, "unowned", 0);
}

TEST_F(MeshTest, BrokenListsNeverWriteBeyondTheirCounts) {
    PlaceOwner({0, 0, 0});
    // An index past the last vertex is drawn as the first vertex instead.
    m_mesh->GetIndices() = {0, 2, 7, 65535};
    // A world list of the wrong length: the written count is still the vertex count.
    m_mesh->GetWorldVertices().resize(6);
    Write(*m_mesh, 10);
    // Base 10: indices 0 and 2 give 10 and 12, while 7 and 65535 lie past vertex 2, so each
    // becomes base + 0 = 10.
    const uint16_t expected[4] = {10, 12, 10, 10};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(m_indices[k], expected[k]) << k;
    EXPECT_EQ(m_indices[4], kMarker);
    // The world list is rebuilt to exactly three vertices: (1,0,0) turned a quarter at the origin
    // is (0,1,0).
    ExpectNear({0, 1, 0}, m_vertices[0].position, "re-placed", 0);
    EXPECT_EQ(m_vertices[3].position.x, -99.0f);
    EXPECT_EQ(m_mesh->GetWorldVertices().size(), 3u);
}

TEST_F(MeshTest, VertexEffectsRunInOrderOverTheWorldVertices) {
    PlaceOwner({0, 0, 0});
    // Atlas first (two columns, cell 0), then a scroll: u × 0.5 + offset, not (u + offset) × 0.5.
    m_mesh->AddVertexEffect(std::make_unique<CPAnimTexModifier>(2, 1, 0.0f));
    // Seeds and draws the value the scroll's phase is expected to start from, then seeds again so
    // that constructing the modifier replays the same draw.
    platform::Srand(5);
    const float phase = static_cast<float>(platform::Rand());
    platform::Srand(5);
    m_mesh->AddVertexEffect(std::make_unique<CPMovingTexModifier>(0.3f, 0.0f));
    m_mesh->AddVertexEffect(std::make_unique<CPFadeModifier>(100.0f));
    // A null effect is not kept, so only three effects are listed.
    m_mesh->AddVertexEffect(nullptr);
    EXPECT_EQ(m_mesh->GetVertexEffects().size(), 3u);

    // One second of frame time for the next write.
    g_frameDelta = 1.0f;
    Write(*m_mesh);
    // Scroll after one second at 0.3 per second from the random phase, wrapped. The assert keeps
    // the offset clear of zero so a missing scroll cannot pass.
    const float offset = WrapTextureOffset(phase * 0.3f + 0.3f);
    ASSERT_GT(offset, 0.01f);
    // World u 1.0 becomes 0.5 in the atlas's first of two columns, and the scroll then adds the
    // offset.
    EXPECT_FLOAT_EQ(m_vertices[1].tex0.x, 0.5f + offset);
    // The fade runs at 100 per second for one second, so alpha is 255 - 100 = 155 = 0x9B; the
    // colour bits are expected white.
    EXPECT_EQ(m_vertices[1].diffuse, 0x9BFFFFFFu);
    ExpectNear({-2, 0, 0}, m_vertices[1].position, "placed", 1);
    // The world vertices themselves are untouched by the effects.
    EXPECT_EQ(m_mesh->GetWorldVertices()[1].diffuse, 0xFF808080u);
    EXPECT_EQ(m_mesh->GetWorldVertices()[1].tex0.x, 1.0f);

    // Each write is one frame of every effect: the fade goes on from where it was.
    Write(*m_mesh);
    // The delta is still 1.0, so the fade takes another 100: 155 - 100 = 55 = 0x37.
    EXPECT_EQ(m_vertices[0].diffuse, 0x37FFFFFFu);
}

TEST_F(MeshTest, CopiesShareNoEffectsAndKeepTheirType) {
    m_mesh->AddVertexEffect(std::make_unique<CPFadeModifier>(100.0f));
    m_mesh->AddVertexEffect(std::make_unique<CPAnimTexModifier>(4, 2, 8.0f));
    // Buffers named "hull" with no buffer object. A dynamic copy drops the name and a static copy
    // keeps it, as checked below.
    m_mesh->SetMeshBuffers("hull", nullptr);
    TPtr<CPMaterial> material(new CPMaterial(20, nullptr, nullptr));
    m_mesh->SetMaterial(material);

    TPtr<CPRenderObject> copy(new CPRenderObject(nullptr));
    copy->CopyFrom(m_mesh);
    EXPECT_EQ(copy->GetMaterial(), material) << "the material is shared";
    // Three holders of the material: the test, the source mesh and the copy.
    EXPECT_EQ(material->GetRefCount(), 3);
    // CopyFrom also takes the source's owner, though the copy was built without one.
    EXPECT_EQ(copy->GetOwner(), m_owner.Get());
    EXPECT_EQ(copy->GetType(), CPRenderObjectBase::Dynamic);
    EXPECT_EQ(copy->GetVertexCount(), 3);
    EXPECT_EQ(copy->GetIndexCount(), 3);
    EXPECT_TRUE(copy->GetMeshName().empty()) << "a dynamic mesh has no prebuilt buffers";
    ASSERT_EQ(copy->GetVertexEffects().size(), 2u);
    // Each effect is cloned, so the copy shares no effect pointer with the source.
    for (size_t i = 0; i < 2; ++i) EXPECT_NE(copy->GetVertexEffects()[i].get(), m_mesh->GetVertexEffects()[i].get());

    // Advances only the copy's fade by one second: 255 - 100 = 155 in the copy, while the source's
    // stays at 255.
    copy->GetVertexEffects()[0]->Update(1.0f);
    EXPECT_FLOAT_EQ(static_cast<CPFadeModifier*>(copy->GetVertexEffects()[0].get())->GetAlpha(), 155.0f);
    EXPECT_FLOAT_EQ(static_cast<CPFadeModifier*>(m_mesh->GetVertexEffects()[0].get())->GetAlpha(), 255.0f);
    // The vertex lists are separate too: editing the copy leaves the source's (1,0,0) in place.
    copy->GetVertices()[0].position = {7, 7, 7};
    EXPECT_EQ(m_mesh->GetVertices()[0].position, (PVector3{1, 0, 0}));

    m_mesh->SetType(CPRenderObjectBase::Static);
    TPtr<CPRenderObject> staticCopy(new CPRenderObject(nullptr));
    // An effect already on the target is dropped by CopyFrom, so only the source's two remain.
    staticCopy->AddVertexEffect(std::make_unique<CPFadeModifier>(1.0f));
    staticCopy->CopyFrom(m_mesh);
    EXPECT_EQ(staticCopy->GetType(), CPRenderObjectBase::Static);
    EXPECT_EQ(staticCopy->GetMeshName(), "hull");
    EXPECT_EQ(staticCopy->GetVertexEffects().size(), 2u) << "a copy's effects are the source's only";
    EXPECT_EQ(staticCopy->GetClassName(), "CPRenderObject");
}

TEST_F(MeshTest, ALightFollowsItsObject) {
    TPtr<CPLight> light(new CPLight);
    EXPECT_EQ(light->GetLight().position, (PVector3{0, 0, 0}));
    platform::gfx::Light record{};
    record.type = platform::gfx::LightType::Point;
    record.diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    record.range = 40.0f;
    record.attenuation1 = 0.1f;
    light->SetLight(record);
    // Once the followed owner is placed, GetLight reports the owner's position and keeps the other
    // fields of the record as set.
    light->SetFollowed(m_owner.Get());

    PlaceOwner({3, 4, 5});
    const platform::gfx::Light& lit = light->GetLight();
    EXPECT_EQ(lit.position, (PVector3{3, 4, 5}));
    EXPECT_EQ(lit.type, platform::gfx::LightType::Point);
    EXPECT_EQ(lit.diffuse, record.diffuse);
    EXPECT_EQ(lit.range, 40.0f);
    EXPECT_EQ(lit.attenuation1, 0.1f);

    PlaceOwner({-1, 0, 2});
    EXPECT_EQ(light->GetLight().position, (PVector3{-1, 0, 2}));
    EXPECT_EQ(light->GetClassName(), "CPLight");
}

}  // namespace
