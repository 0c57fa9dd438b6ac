// The weapons' quad streams: the quads of every mesh of one material are written as one piece,
// in the order they came, with the indices of two triangles each counted from the write's base.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Render/PMaterial.h"
#include "Render/PRenderBlock.h"
#include "Render/PRenderObject.h"
#include "weapons/QuadStream.h"
#include "weapons/WeaponQuad.h"

namespace {

// A quad mesh of the material whose corners lie along x from the given start.
TPtr<CPRenderObject> QuadMesh(const TPtr<CPMaterial>& material, float x) {
    TPtr<CPRenderObject> mesh(new CPRenderObject(nullptr));
    mesh->SetMaterial(material);
    BuildQuad(*mesh, {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}});
    std::vector<SPVertex>& vertices = mesh->GetVertices();
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i].position = {x + static_cast<float>(i), 0.0f, 0.0f};
    return mesh;
}

TEST(QuadStreamTest, WritesItsQuadsInOrderWithTwoTrianglesEachFromTheBase) {
    const TPtr<CPMaterial> material(new CPMaterial(20, nullptr, nullptr));
    QuadStream stream(material);
    const TPtr<CPRenderObject> first = QuadMesh(material, 0.0f);
    const TPtr<CPRenderObject> second = QuadMesh(material, 10.0f);
    ASSERT_TRUE(stream.Add(first->GetVertices().data()));
    ASSERT_TRUE(stream.Add(second->GetVertices().data()));
    ASSERT_EQ(stream.GetVertexCount(), 8);
    ASSERT_EQ(stream.GetIndexCount(), 12);
    std::array<SPVertex, 8> vertices{};
    std::array<uint16_t, 12> indices{};
    stream.WriteGeometry(vertices.data(), indices.data(), 100);
    const float xs[] = {0, 1, 2, 3, 10, 11, 12, 13};
    for (size_t i = 0; i < vertices.size(); ++i) EXPECT_EQ(vertices[i].position.x, xs[i]) << i;
    EXPECT_EQ(vertices[2].tex0.x, 1.0f);
    EXPECT_EQ(vertices[2].diffuse, 0xFFFFFFFFu);
    const std::array<uint16_t, 12> expected{100, 101, 102, 100, 102, 103, 104, 105, 106, 104, 106, 107};
    EXPECT_EQ(indices, expected);
}

TEST(QuadStreamTest, AFullStreamTakesNoMoreQuads) {
    QuadStream stream(TPtr<CPMaterial>(new CPMaterial(20, nullptr, nullptr)));
    const SPVertex quad[4] = {};
    for (int32_t i = 0; i < QuadStream::kMaxQuads; ++i) ASSERT_TRUE(stream.Add(quad));
    EXPECT_FALSE(stream.Add(quad));
    EXPECT_EQ(stream.GetVertexCount(), 4 * QuadStream::kMaxQuads);
    stream.Clear();
    EXPECT_TRUE(stream.IsEmpty());
}

TEST(QuadStreamTest, TheStreamsHandOverOnePieceForEachMaterialThatHasQuadsInTheFrame) {
    const TPtr<CPMaterial> bright(new CPMaterial(20, nullptr, nullptr));
    const TPtr<CPMaterial> dark(new CPMaterial(20, nullptr, nullptr));
    TPtr<CPRenderBlock> block(new CPRenderBlock);
    QuadStreams streams;
    for (int i = 0; i < 5; ++i) streams.Add(*QuadMesh(bright, static_cast<float>(i)));
    streams.Add(*QuadMesh(dark, 0.0f));
    // Meshes without a material or that are no quad are not drawn.
    streams.Add(*QuadMesh(nullptr, 0.0f));
    TPtr<CPRenderObject> triangle = QuadMesh(dark, 0.0f);
    triangle->GetVertices().pop_back();
    streams.Add(*triangle);
    streams.HandOver(*block);
    EXPECT_EQ(block->CountFrameBatches(), 2);
    block->EndFrame();

    // The next frame starts empty; only what it adds is handed over.
    streams.Clear();
    streams.HandOver(*block);
    EXPECT_EQ(block->CountFrameBatches(), 0);
    streams.Add(*QuadMesh(dark, 0.0f));
    streams.HandOver(*block);
    EXPECT_EQ(block->CountFrameBatches(), 1);
    block->EndFrame();
}

}  // namespace
