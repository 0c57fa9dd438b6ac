// The level tree answers segment tests and sphere queries exactly as a scan of its objects does,
// splits as designed, stops splitting at its depth limit, activates its leaves by distance and
// sizes the render block's batches for all it hands over.
#include <gtest/gtest.h>

#include "Render/PMaterial.h"
#include "Render/PRenderBlock.h"
#include "Render/PRenderObject.h"
#include "Render/ShadowProjection.h"
#include "core/PMMObject.h"
#include "game/PLevelBranch.h"
#include "level_objects.h"
#include "support/AllocationCounter.h"

namespace {

using namespace levelobjects;

// Every tree in these tests is built the same way: the objects are set first, then Build is called
// from the root with 0.
TPtr<CPLevelBranch> Tree(const Objects& objects) {
    TPtr<CPLevelBranch> root(new CPLevelBranch());
    root->SetObjects(objects);
    root->Build(0);
    return root;
}

// Counts edges on the longest path from this node down to a leaf. A lone leaf gives 0 and a root
// over two leaves gives 1, the unit kMaxDepth is compared in below.
int32_t Depth(const CPLevelBranch& node) {
    if (node.IsLeaf()) return 0;
    return 1 + std::max(Depth(*node.GetFirst()), Depth(*node.GetSecond()));
}

// Counts only objects held in leaves, so a total equal to the input size is what the tests expect
// when every object ends up in one leaf.
size_t LeafObjectCount(const CPLevelBranch& node) {
    if (node.IsLeaf()) return node.GetObjects().size();
    return LeafObjectCount(*node.GetFirst()) + LeafObjectCount(*node.GetSecond());
}

class LevelTreeTest : public ::testing::Test {
protected:
    // The boxes' shadows, part of their drawn boxes, fall as before any level set its light.
    void SetUp() override { g_shadowProjection = MatrixIdentity(); }
    void TearDown() override { CollectGarbage(); }
};

TEST_F(LevelTreeTest, SegmentsAndSpheresFindWhatAScanFinds) {
    // Five fixed seeds, each with 300 boxes and 300 queries. The seed and index in each message
    // make any failure reproducible.
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::mt19937 random(seed);
        const Objects boxes = RandomBoxes(random, 300, 100.0f);
        const TPtr<CPLevelBranch> tree = Tree(boxes);
        EXPECT_EQ(LeafObjectCount(*tree), boxes.size());
        for (int i = 0; i < 300; ++i) {
            SPRayQuery byTree = RandomSegment(random, 100.0f);
            // The scan gets its own copy of the same segment; CrossRay and ScanRay each write
            // distance and hitObject into their own copy, and the two are compared below.
            SPRayQuery byScan = byTree;
            // ASSERT, so that a disagreement on whether anything was hit stops the test before the
            // hit's distance and object are compared.
            ASSERT_EQ(tree->CrossRay(byTree), ScanRay(boxes, byScan)) << seed << " " << i;
            EXPECT_EQ(byTree.distance, byScan.distance) << seed << " " << i;
            EXPECT_EQ(byTree.hitObject, byScan.hitObject) << seed << " " << i;

            // Sphere centres reach 110 either way and radii run from 0 to 20; z is fixed at 1.
            std::uniform_real_distribution<float> place(-110.0f, 110.0f), radius(0.0f, 20.0f);
            const PVector3 centre{place(random), place(random), 1.0f};
            const float r = radius(random);
            Objects found;
            tree->QuerySphere(centre, r, found);
            // Both sides are sorted because the tree need not return objects in the scan's order.
            EXPECT_EQ(Sorted(found), Sorted(ScanSphere(boxes, centre, r))) << seed << " " << i;
        }
    }
}

TEST_F(LevelTreeTest, SplitsAtTheMiddleOfTheCentresAndKeepsInseparableObjectsTogether) {
    // A single object gives nothing to split, so the root stays a leaf.
    const TPtr<CPLevelBranch> single = Tree({Box("a", {0, 0, 0}, {1, 1, 1})});
    EXPECT_TRUE(single->IsLeaf());

    // Both centres are (3,3,0), so no split at the middle of centres can separate them; they stay
    // together despite their different sizes.
    const TPtr<CPLevelBranch> same = Tree({Box("a", {3, 3, 0}, {1, 1, 1}), Box("b", {3, 3, 0}, {2, 2, 2})});
    EXPECT_TRUE(same->IsLeaf());
    EXPECT_EQ(same->GetObjects().size(), 2u);

    // Centres 0, 5 and 10 along x: 5 lies on the split point and goes to second with 0.
    const TPtr<CPGameObject> left = Box("left", {0, 0, 0}, {1, 1, 1});
    const TPtr<CPGameObject> middle = Box("middle", {5, 0, 0}, {1, 1, 1});
    const TPtr<CPGameObject> right = Box("right", {10, 0, 0}, {1, 1, 1});
    // The middle of centres 0 to 10 is 5. Only right, at 10, lies above it and goes to first; left
    // and middle, at 5, go to second.
    const TPtr<CPLevelBranch> tree = Tree({left, middle, right});
    ASSERT_FALSE(tree->IsLeaf());
    ASSERT_EQ(tree->GetFirst()->GetObjects().size(), 1u);
    EXPECT_EQ(tree->GetFirst()->GetObjects()[0], right);
    EXPECT_EQ(tree->GetSecond()->GetObjects().size(), 2u);
}

TEST_F(LevelTreeTest, ItStopsSplittingAtItsDepthLimit) {
    // Centres at 2^-i: every split separates only the farthest, so the chain would be as deep as
    // there are objects.
    Objects chain;
    // Centres at 1000 * 2^-i: 1000, 500, 250 and so on. Each box is 0.001 thick in x, so the boxes
    // never overlap.
    for (int i = 0; i < 100; ++i) chain.push_back(Box("link", {std::ldexp(1000.0f, -i), 0, 0}, {0.001f, 1, 1}));
    const TPtr<CPLevelBranch> tree = Tree(chain);
    // The chain would go 99 levels deep, but the tree stops at exactly kMaxDepth and the deepest
    // leaves keep every object left over.
    EXPECT_EQ(Depth(*tree), CPLevelBranch::kMaxDepth);
    EXPECT_EQ(LeafObjectCount(*tree), chain.size());
    SPRayQuery query;
    query.origin = {-1.0f, 0.0f, 0.0f};
    query.direction = {1.0f, 0.0f, 0.0f};
    // The segment runs from x -1 along +x for 2000, past the farthest link at 1000, so it crosses
    // the chain's boxes.
    query.distance = 2000.0f;
    EXPECT_TRUE(tree->CrossRay(query));
}

TEST_F(LevelTreeTest, LandIsLeftOutOnlyWhenAsked) {
    const TPtr<CPGameObject> land = Box("land", {0, 0, 0}, {5, 5, 0.1f});
    const TPtr<CPGameObject> landmark = Box("landmark", {1, 0, 0}, {1, 1, 1});
    // Both boxes lie within 2 of the origin, so the plain query must find both, and the other
    // query only the landmark.
    const TPtr<CPLevelBranch> tree = Tree({land, landmark});
    Objects all, exceptLand;
    tree->QuerySphere({0, 0, 0}, 2.0f, all);
    tree->QuerySphereExceptLand({0, 0, 0}, 2.0f, exceptLand);
    EXPECT_EQ(all.size(), 2u);
    ASSERT_EQ(exceptLand.size(), 1u);
    EXPECT_EQ(exceptLand[0], landmark);
}

TEST_F(LevelTreeTest, LeavesActivateOnceAndAgainAfterThePlayerReturns) {
    const TPtr<CPGameObject> near = Box("near", {0, 0, 0}, {1, 1, 1});
    const TPtr<CPGameObject> far = Box("far", {500, 0, 0}, {1, 1, 1});
    const TPtr<CPGameObject> farther = Box("farther", {520, 0, 0}, {1, 1, 1});
    const TPtr<CPLevelBranch> tree = Tree({near, far, farther});
    // From (0,0) with 160, near activates and the boxes at 500 and 520 do not; the same call a
    // second time leaves near active.
    tree->UpdateActive(0.0f, 0.0f, 160.0f);
    EXPECT_TRUE(near->IsActive());
    EXPECT_FALSE(far->IsActive());
    tree->UpdateActive(0.0f, 0.0f, 160.0f);
    EXPECT_TRUE(near->IsActive());

    // From (510,0), far and farther are each 10 away and activate, while near, 510 away, goes
    // inactive.
    tree->UpdateActive(510.0f, 0.0f, 160.0f);
    EXPECT_FALSE(near->IsActive());
    EXPECT_TRUE(far->IsActive());
    EXPECT_TRUE(farther->IsActive());
    tree->UpdateActive(0.0f, 0.0f, 160.0f);
    EXPECT_TRUE(near->IsActive());
    EXPECT_FALSE(far->IsActive()) << "the far subtree left the range: its objects leave the world";
    tree->UpdateActive(510.0f, 0.0f, 160.0f);
    EXPECT_TRUE(far->IsActive()) << "and come back with the player";
}

// A mesh object drawn with the material; static ones are the level's plain static meshes.
TPtr<CPGameObject> MeshObject(const TPtr<CPMaterial>& material, bool isStatic, const TPtr<CPMaterial>& shadow) {
    // The mesh attachment carries the drawing material; a non-null shadow material also sets the
    // shadow flag, and a null one clears it.
    TPtr<CPGameObject> object(new CPGameObject("mesh"));
    TPtr<CPRenderObject> mesh(new CPRenderObject(object.Get()));
    mesh->SetMaterial(material);
    object->SetAttachment(CPGameObject::kMesh, mesh);
    object->SetStatic(isStatic);
    object->SetShadow(shadow != nullptr);
    object->SetShadowMaterial(shadow);
    return object;
}

TEST_F(LevelTreeTest, AFrameHandingOverAllItsObjectsGrowsNoListOfTheRenderBlock) {
    // Three mesh materials plus one shadow material make the four distinct materials behind the 4
    // batches expected at the end.
    const TPtr<CPMaterial> materials[] = {TPtr<CPMaterial>(new CPMaterial(20, nullptr, nullptr)),
                                          TPtr<CPMaterial>(new CPMaterial(20, nullptr, nullptr)),
                                          TPtr<CPMaterial>(new CPMaterial(18, nullptr, nullptr))};
    const TPtr<CPMaterial> shadow(new CPMaterial(16, nullptr, nullptr));
    Objects level;
    for (int i = 0; i < 150; ++i) {
        // Material by i % 3; odd i get the shadow material, so 75 of the 150 objects cast shadows.
        level.push_back(MeshObject(materials[i % 3], true, i % 2 ? shadow : nullptr));
        level.back()->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        level.back()->UpdateTransform();
    }
    // Enemies and the car, drawn with the level's materials and shadows.
    Objects beside;
    // kObjectsBeside objects outside the tree, each added with a shadow, standing for what a frame
    // adds besides the level.
    for (size_t i = 0; i < CPLevelBranch::kObjectsBeside; ++i) {
        beside.push_back(MeshObject(materials[i % 3], false, shadow));
    }
    const TPtr<CPLevelBranch> tree = Tree(level);
    TPtr<CPRenderBlock> block(new CPRenderBlock);
    // Reserves before counting starts; the reservation must also cover the objects beside the
    // tree.
    tree->ReserveBatches(*block);

    // Only allocations between here and the switch-off are counted: the adds of a whole frame must
    // make none.
    testsupport::ResetCountedAllocations();
    testsupport::SetCountingAllocations(true);
    for (const TPtr<CPGameObject>& object : beside) {
        block->AddObject(object);
        block->AddObjectWithMaterial(shadow, object);
    }
    for (const TPtr<CPGameObject>& object : tree->GetMeshObjects()) {
        block->AddObject(object);
        if (object->CastsShadow()) block->AddObjectWithMaterial(object->GetShadowMaterial(), object);
    }
    testsupport::SetCountingAllocations(false);
    EXPECT_EQ(testsupport::CountedAllocations(), 0);
    EXPECT_EQ(block->CountFrameBatches(), 4);
    block->EndFrame();
}

}  // namespace
