// The layered queue and the render block: what is handed over in a frame is batched per
// material and drawn in layer order, in that frame only.
#include <gtest/gtest.h>

#include "Render/PGameObject.h"
#include "Render/PIVBlock.h"
#include "Render/PLight.h"
#include "Render/PSprite.h"
#include "platform/gfx/Effect.h"
#include "renderer_fixture.h"
#include "support/AllocationCounter.h"

namespace rendertest {
namespace {

// Renderer fixture with two extra builders for scene objects that carry a mesh or a light.
class RenderQueueTest : public RendererTest {
protected:
    // A scene object showing a full-screen quad of that colour on the material.
    static TPtr<CPGameObject> QuadObject(const std::string& name, const TPtr<CPMaterial>& material, uint32_t colour) {
        TPtr<CPGameObject> object(new CPGameObject(name));
        // The quad is the object's mesh attachment, so handing the object over queues the quad.
        object->SetAttachment(CPGameObject::kMesh, FullScreenQuad(material, colour));
        return object;
    }

    // A scene object carrying a directional light along +z whose colour has only the given red.
    static TPtr<CPGameObject> LightObject(float red) {
        TPtr<CPLight> light(new CPLight);
        platform::gfx::Light record{};
        record.type = platform::gfx::LightType::Directional;
        record.diffuse = {red, 0.0f, 0.0f, 1.0f};
        record.direction = {0.0f, 0.0f, 1.0f};
        light->SetLight(record);
        TPtr<CPGameObject> object(new CPGameObject("light"));
        object->SetAttachment(CPGameObject::kLight, light);
        return object;
    }
};

// One submission order: whether the layer-10 quad is handed over before the layer-300 quad.
struct LayerOrderCase {
    const char* name;
    bool lowLayerFirst;
};

class LayerOrderTest : public RenderQueueTest, public ::testing::WithParamInterface<LayerOrderCase> {};

TEST_P(LayerOrderTest, Layer10IsDrawnBeforeLayer300WhateverTheSubmissionOrder) {
    // Layer 10 holds a full-screen red quad and layer 300 a green left half. Green on the left and
    // red on the right in both orders shows layer 300 drawn later, on top.
    Render().SetLayerCamera(10, PixelCamera());
    TPtr<CPRenderObject> low = FullScreenQuad(Material(10), kRed);
    TPtr<CPRenderObject> high = Quad(Material(300), 0.0f, 0.0f, kWidth / 2, kHeight, kGreen);
    const CapturedFrame frame = Drawn([&] {
        if (GetParam().lowLayerFirst) Block().AddRenderObject(low);
        Block().AddRenderObject(high);
        if (!GetParam().lowLayerFirst) Block().AddRenderObject(low);
    });
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(ColourNear(kGreen, frame.Pixel(kWidth / 4, kMiddleY)));
    EXPECT_TRUE(ColourNear(kRed, frame.Pixel(3 * kWidth / 4, kMiddleY)));
}

// Runs the layer test once per submission order, named after the case.
INSTANTIATE_TEST_SUITE_P(SubmissionOrders, LayerOrderTest,
                         ::testing::Values(LayerOrderCase{"LowFirst", true}, LayerOrderCase{"HighFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderQueueTest, AnObjectNotHandedOverAgainDisappearsInTheNextFrame) {
    TPtr<CPRenderObject> quad = FullScreenQuad(Material(200), kWhite);
    const CapturedFrame shown = Drawn([&] { Block().AddRenderObject(quad); });
    ASSERT_FALSE(shown.pixels.empty());
    EXPECT_TRUE(ColourNear(kWhite, shown.Pixel(kWidth / 2, kMiddleY)));

    // Nothing is handed over in this frame, so the quad from the last frame is gone.
    const CapturedFrame next = Frame();
    ASSERT_FALSE(next.pixels.empty());
    EXPECT_TRUE(ColourNear(kBlack, next.Pixel(kWidth / 2, kMiddleY)));
    // Only the test still holds the quad.
    EXPECT_EQ(quad->GetRefCount(), 1) << "the frame let go of the object";
}

// A script may give back the last reference to a scene object after it was handed over and
// before the frame is drawn: the frame keeps it until the frame ends, as the sprite reads its
// owner's place while its geometry is written.
TEST_F(RenderQueueTest, ASceneObjectReleasedAfterItWasHandedOverIsDrawnAndLetGoAfterTheFrame) {
    Frame([&] { Block().AddRenderObject(FullScreenQuad(Material(200), kBlack)); });  // makes the batch
    // A size-8 sprite on material 200, attached to spark. It reaches spark only through a raw
    // owner pointer, so spark must outlive the frame's geometry write.
    TPtr<CPSprite> sprite(new CPSprite(8.0f));
    sprite->SetMaterial(Material(200));
    TPtr<CPGameObject> spark(new CPGameObject("spark"));
    spark->SetAttachment(CPGameObject::kSprite, sprite);
    sprite->SetOwner(spark.Get());
    spark->SetPosition({kMiddleX, kMiddleY, 0.5f});
    spark->UpdateTransform();

    Block().AddObject(spark);
    // The test gives up its last reference; only the hand-over keeps spark alive through the next
    // frame.
    spark = nullptr;
    CollectGarbage();
    const CapturedFrame frame = Frame();
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(ColourNear(kWhite, frame.Pixel(kMiddleX, kMiddleY))) << "drawn where its owner stood";
    // After the frame and a collection, spark is freed, and with it its hold on the sprite.
    CollectGarbage();
    EXPECT_EQ(sprite->GetRefCount(), 1) << "the owner was freed once the frame ended";
}

TEST_F(RenderQueueTest, ObjectsOfOneMaterialShareOneDrawCall) {
    TPtr<CPMaterial> material = Material(200);
    TPtr<CPRenderObject> left = Quad(material, 0.0f, 0.0f, kWidth / 2, kHeight, kRed);
    TPtr<CPRenderObject> right = Quad(material, kWidth / 2, 0.0f, kWidth, kHeight, kBlue);
    const CapturedFrame frame = Drawn([&] {
        Block().AddRenderObject(left);
        Block().AddRenderObject(right);
    });
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(ColourNear(kRed, frame.Pixel(kWidth / 4, kMiddleY)));
    EXPECT_TRUE(ColourNear(kBlue, frame.Pixel(3 * kWidth / 4, kMiddleY)));
    EXPECT_EQ(Render().GetDrawCalls(), 1);
    // Two quads of two triangles each: four triangles in the one call.
    EXPECT_EQ(Render().GetTrianglesDrawn(), 4);
}

TEST_F(RenderQueueTest, AHiddenObjectIsNotDrawnNorAreItsChildrenThroughTheTree) {
    TPtr<CPGameObject> parent = QuadObject("parent", Material(200), kRed);
    TPtr<CPGameObject> child = QuadObject("child", Material(201), kGreen);
    ASSERT_TRUE(parent->AddChild(child));
    // A disabled parent with an enabled child. The tree walk draws neither, since the child's own
    // flag does not bring it back.
    parent->SetEnabled(false);
    child->SetEnabled(true);

    const CapturedFrame hidden = Drawn([&] { Block().AddObjectTree(parent); });
    ASSERT_FALSE(hidden.pixels.empty());
    EXPECT_TRUE(ColourNear(kBlack, hidden.Pixel(kWidth / 2, kMiddleY)));

    parent->SetEnabled(true);
    const CapturedFrame shown = Drawn([&] { Block().AddObjectTree(parent); });
    ASSERT_FALSE(shown.pixels.empty());
    EXPECT_TRUE(ColourNear(kGreen, shown.Pixel(kWidth / 2, kMiddleY))) << "the child, on the later layer, on top";
}

TEST_F(RenderQueueTest, AnObjectIsDrawnWithAGivenMaterialOnlyWhenItCastsAShadow) {
    TPtr<CPMaterial> own = Material(10);
    TPtr<CPMaterial> shadow = Material(250);
    TPtr<CPGameObject> object(new CPGameObject("caster"));
    object->SetAttachment(CPGameObject::kMesh, Quad(own, 0.0f, 0.0f, kWidth / 2, kHeight, kBlue));
    // AddObjectTreeWithMaterial passes over an object whose shadow flag is off, so nothing reaches
    // the screen.
    object->SetShadow(false);

    const CapturedFrame without = Drawn([&] { Block().AddObjectTreeWithMaterial(shadow, object); });
    ASSERT_FALSE(without.pixels.empty());
    EXPECT_TRUE(ColourNear(kBlack, without.Pixel(kWidth / 4, kMiddleY)));

    object->SetShadow(true);
    const CapturedFrame with = Drawn([&] { Block().AddObjectTreeWithMaterial(shadow, object); });
    ASSERT_FALSE(with.pixels.empty());
    EXPECT_TRUE(ColourNear(kBlue, with.Pixel(kWidth / 4, kMiddleY)));
}

TEST_F(RenderQueueTest, ThirtyLightsAreTakenInAFrameAndTheThirtyFirstIsIgnored) {
    TPtr<CPGameObject> light = LightObject(1.0f);
    // The same light object is handed over kMaxLights times, and each hand-over counts as one
    // light.
    for (int32_t i = 0; i < CPRender::kMaxLights; ++i) Block().AddObject(light);
    EXPECT_EQ(Render().GetLightCount(), CPRender::kMaxLights);
    // One more past the limit is ignored, not counted.
    Block().AddObject(light);
    EXPECT_EQ(Render().GetLightCount(), CPRender::kMaxLights);
    // Drawing a frame empties the light list.
    Frame();
    EXPECT_EQ(Render().GetLightCount(), 0) << "lights last one frame";
}

TEST_F(RenderQueueTest, StaticMeshesAreDrawnWithTheirWorldTimesTheLayerWorldAndLetGoAfterTheFrame) {
    // A 16×16 tile at depth 0.5 in model space with one corner at the origin.
    const SPVertex corners[4] = {
        {{0.0f, 0.0f, 0.5f}, {}, kWhite, 0, {}, {}},
        {{16.0f, 0.0f, 0.5f}, {}, kWhite, 0, {}, {}},
        {{16.0f, 16.0f, 0.5f}, {}, kWhite, 0, {}, {}},
        {{0.0f, 16.0f, 0.5f}, {}, kWhite, 0, {}, {}},
    };
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    // The renderer builds buffers from the arrays: four vertices, six indices.
    SPMeshBuffers* mesh = Render().GetMeshBuffers("Tile", corners, indices, 4, 6);
    ASSERT_NE(mesh, nullptr);
    TPtr<CPRenderObject> tile(new CPRenderObject(nullptr));
    tile->SetType(CPRenderObjectBase::Static);
    tile->SetMeshBuffers("tile", mesh);
    tile->SetMaterial(Material(30));
    // Own world (32,16) plus layer world (0,8) puts the tile over x 32 to 48 and y 24 to 40. So
    // (40,32) is inside, (40,20) is above the tile and (8,8) is where the unmoved tile would sit.
    tile->SetWorld(MatrixTranslation(32.0f, 16.0f, 0.0f));
    Render().SetLayerCamera(30, PixelCamera());
    Render().SetLayerWorldMatrix(MatrixTranslation(0.0f, 8.0f, 0.0f), 30);

    const CapturedFrame frame = Drawn([&] { Block().AddRenderObject(tile); });
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(ColourNear(kWhite, frame.Pixel(40, 32)));
    EXPECT_TRUE(ColourNear(kBlack, frame.Pixel(40, 20))) << "moved by the layer's world matrix";
    EXPECT_TRUE(ColourNear(kBlack, frame.Pixel(8, 8))) << "placed by its own world matrix";
    EXPECT_EQ(Render().GetDrawCalls(), 0) << "static draws are not counted";
    EXPECT_EQ(tile->GetRefCount(), 1) << "the finished frame keeps no static object alive";
}

TEST_F(RenderQueueTest, AGroupWhoseEffectCannotBeginIsSkippedAndItsMaterialsKeepNoBatches) {
    TPtr<CPMaterial> material = Material(200);
    TPtr<CPRenderObject> quad = FullScreenQuad(material, kWhite);
    // One drawn frame first, so material 200 has a batch before its effect is held.
    Drawn([&] { Block().AddRenderObject(quad); });

    platform::gfx::Effect& effect = *material->GetEffect()->GetEffect();
    uint32_t passes = 0;
    ASSERT_TRUE(effect.Begin(passes));  // a second Begin now fails
    // While the effect stays begun, the group is skipped in each of three frames: nothing is
    // drawn, and the draw list is emptied each time instead of growing.
    for (int frame = 0; frame < 3; ++frame) {
        const CapturedFrame skipped = Frame([&] { Block().AddRenderObject(quad); });
        ASSERT_FALSE(skipped.pixels.empty());
        EXPECT_TRUE(ColourNear(kBlack, skipped.Pixel(kWidth / 2, kMiddleY)));
        EXPECT_TRUE(material->GetDrawList().empty()) << "frame " << frame;
    }
    // Ending the test's Begin lets the renderer's Begin succeed again.
    effect.End();

    const CapturedFrame again = Frame([&] { Block().AddRenderObject(quad); });
    ASSERT_FALSE(again.pixels.empty());
    EXPECT_TRUE(ColourNear(kWhite, again.Pixel(kWidth / 2, kMiddleY)));
    EXPECT_EQ(Render().GetDrawCalls(), 1) << "drawn once, not once per skipped frame";
}

TEST_F(RenderQueueTest, AMaterialIdleForMoreThanTenFramesLeavesTheQueueAndComesBackWhenQueued) {
    TPtr<CPMaterial> material = Material(200);
    TPtr<CPRenderObject> quad = FullScreenQuad(material, kWhite);
    Drawn([&] { Block().AddRenderObject(quad); });
    EXPECT_TRUE(material->IsRegistered());

    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_TRUE(material->IsRegistered()) << "ten idle frames keep the entry";
    Frame();
    EXPECT_FALSE(material->IsRegistered()) << "the eleventh drops it";
    // Leaving the queue also gives up the queue's reference to the material.
    EXPECT_EQ(material->GetRefCount(), 2) << "held by the test and the quad, no more by the queue";

    // Handing the quad over again registers the material anew and draws it.
    const CapturedFrame back = Drawn([&] { Block().AddRenderObject(quad); });
    ASSERT_FALSE(back.pixels.empty());
    EXPECT_TRUE(material->IsRegistered());
    EXPECT_TRUE(ColourNear(kWhite, back.Pixel(kWidth / 2, kMiddleY)));
}

// Explosions' materials come and go all through a fight: one that comes back after leaving the
// queue takes the place an entry left, and entering the queue again allocates nothing.
TEST_F(RenderQueueTest, AMaterialComingBackAfterLeavingTheQueueEntersItWithoutAllocating) {
    // A texture file for the second layer-200 material, which is built from red.tga.
    WriteTexture("red.tga", kRed);
    Render().SetLayerCamera(200, PixelCamera());
    TPtr<CPMaterial> kept = Material(200);
    TPtr<CPMaterial> returning = GetMaterialManager()->GetMaterial(200, kVertexColour, {"red.tga"});
    TPtr<CPRenderObject> keptQuad = Quad(kept, 0.0f, 0.0f, kWidth / 2, kHeight, kWhite);
    TPtr<CPRenderObject> returningQuad = Quad(returning, kWidth / 2, 0.0f, kWidth, kHeight, kWhite);
    Frame([&] {
        Block().AddRenderObject(keptQuad);
        Block().AddRenderObject(returningQuad);
    });
    // Eleven frames with only the kept quad: returning idles past ten frames and leaves the queue,
    // while kept stays.
    for (int frame = 0; frame < 11; ++frame) Frame([&] { Block().AddRenderObject(keptQuad); });
    ASSERT_FALSE(returning->IsRegistered());

    // Counts heap allocations made only while the returning material re-enters the queue, which
    // must reuse the place a departed entry left.
    testsupport::ResetCountedAllocations();
    testsupport::SetCountingAllocations(true);
    Render().AddToRenderQueue(returning.Get());
    testsupport::SetCountingAllocations(false);
    returning->SetRegistered(true);  // as queuing its batch does
    EXPECT_EQ(testsupport::CountedAllocations(), 0);

    const CapturedFrame frame = Drawn([&] {
        Block().AddRenderObject(keptQuad);
        Block().AddRenderObject(returningQuad);
    });
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(ColourNear(kWhite, frame.Pixel(kWidth / 4, kMiddleY)));
    EXPECT_TRUE(ColourNear(kWhite, frame.Pixel(3 * kWidth / 4, kMiddleY))) << "the returning material is drawn";
}

TEST_F(RenderQueueTest, TheFirstFrameOfANewBlockDrawsNoDynamicGeometry) {
    TPtr<CPRenderObject> quad = FullScreenQuad(Material(200), kWhite);
    // A fresh block draws nothing dynamic in its first frame but does in the second, which is why
    // the released-scene-object test draws one unchecked frame first.
    const CapturedFrame first = Frame([&] { Block().AddRenderObject(quad); });
    ASSERT_FALSE(first.pixels.empty());
    EXPECT_TRUE(ColourNear(kBlack, first.Pixel(kWidth / 2, kMiddleY)));
    const CapturedFrame second = Frame([&] { Block().AddRenderObject(quad); });
    ASSERT_FALSE(second.pixels.empty());
    EXPECT_TRUE(ColourNear(kWhite, second.Pixel(kWidth / 2, kMiddleY)));
}

}  // namespace
}  // namespace rendertest
