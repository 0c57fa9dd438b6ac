// The object loader builds scene object trees from descriptions and mesh files.
#include <gtest/gtest.h>

#include "Render/PAnimatedObject.h"
#include "Render/PEffect.h"
#include "Render/PLight.h"
#include "Render/PMaterial.h"
#include "Render/PMeshBuffers.h"
#include "Render/PSprite.h"
#include "Render/PTexture.h"
#include "Render/PTextureBlock.h"
#include "core/PGlobalTimer.h"
#include "objectloader_fixture.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "physics/engine/PhysicsRigidBody.h"
#include "platform/PathResolver.h"
#include "support/LogCapture.h"

namespace {

using namespace modeltest;
using loadertest::ObjectLoaderTest;

// Gives "(none)" for a null material or a missing effect, so a failed expectation prints a
// readable value instead of crashing.
std::string EffectOf(const TPtr<CPMaterial>& material) {
    return material && material->GetEffect() ? material->GetEffect()->GetName() : "(none)";
}

// Reads only texture slot 0 of the block, and likewise gives "(none)" when the material, the block
// or the texture is missing.
std::string FirstTextureOf(const TPtr<CPMaterial>& material) {
    CPTextureBlock* block = material ? material->GetTextureBlock() : nullptr;
    CPTexture* texture = block ? block->GetTexture(0) : nullptr;
    return texture ? texture->GetName() : "(none)";
}

TEST_F(ObjectLoaderTest, TheRootIsTheOnlyNodeOrAGroupNamedAfterTheDescription) {
    struct Case {
        std::vector<SPMeshNode> nodes;
        const char* rootName;
        CPGameObject::Kind kind;
        size_t children;
    };
    // No nodes gives an empty group named exactly as passed to Load, "Group.rdf" with its case
    // kept. A single node becomes the root under its lower-cased name, and two nodes go under a
    // group.
    const Case cases[] = {
        {{}, "Group.rdf", CPGameObject::kNothing, 0},
        {{Node("Only", {Node("child")})}, "only", CPGameObject::kMesh, 1},
        {{Node("one"), Node("two")}, "Group.rdf", CPGameObject::kNothing, 2},
    };
    for (const Case& c : cases) {
        // The same two file names are rewritten for each case before loading.
        WriteMesh("group.msh", MeshFile(false, c.nodes));
        WriteDescription("group.rdf", "mesh = group.msh\n");
        const TPtr<CPGameObject> root = Load("Group.rdf");
        ASSERT_TRUE(root) << c.rootName;
        EXPECT_EQ(root->GetName(), c.rootName);
        EXPECT_EQ(root->GetKind(), c.kind) << c.rootName;
        EXPECT_EQ(root->GetChildren().size(), c.children) << c.rootName;
        // Every loaded root starts inactive.
        EXPECT_FALSE(root->IsActive());
    }
}

TEST_F(ObjectLoaderTest, NodePropertiesGiveMaterialsAndFlags) {
    WriteMesh("parts.msh", MeshFile(false, {Node("plain"), Node("tree"), Node("burner")}));
    // Keys and file names are given in mixed case and reach the objects lower-cased.
    WriteDescription("parts.rdf",
                     "Mesh = Parts.MSH\n"
                     "[Plain]\n"
                     "EffectFile = HOLEY.FX\n"
                     "TextureFile1 = Error.TGA\n"
                     "type = 3\n"
                     "shadow = 0\n"
                     "collision = 0\n"
                     "param = Gate\n"
                     "[tree]\n"
                     "effectfile = holey_tree.fx\n"
                     "texturefile1 = error.tga\n"
                     "[burner]\n"
                     "flametype = 5\n"
                     "visible = 0\n");
    // A layer base of 20 plus the "type = 3" of "plain" gives that material's layer of 23.
    const TPtr<CPGameObject> root = Load("parts.rdf", 20);
    ASSERT_TRUE(root);
    const TPtr<CPGameObject> plain = root->GetChild("plain");
    ASSERT_TRUE(plain && Mesh(plain));
    const TPtr<CPMaterial> material = Mesh(plain)->GetMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->GetLayer(), 23);
    EXPECT_EQ(EffectOf(material), "holey.fx");
    EXPECT_EQ(FirstTextureOf(material), "error.tga");
    EXPECT_FALSE(plain->CastsShadow());
    EXPECT_FALSE(plain->HasCollision());
    EXPECT_EQ(plain->GetParam(), "gate");
    // Even with "shadow = 0", a shadow material is chosen from the effect name: "holey.fx" leads
    // to "holey_shadow.fx" at layer 16.
    EXPECT_EQ(plain->GetShadowMaterial()->GetLayer(), 16) << "the shadow choice comes before the shadow flag";
    EXPECT_EQ(EffectOf(plain->GetShadowMaterial()), "holey_shadow.fx");

    const TPtr<CPGameObject> tree = root->GetChild("tree");
    // "holey_tree.fx" also maps to "holey_shadow.fx", and that shadow material keeps the node's
    // first texture.
    EXPECT_EQ(EffectOf(tree->GetShadowMaterial()), "holey_shadow.fx");
    EXPECT_EQ(FirstTextureOf(tree->GetShadowMaterial()), "error.tga");
    EXPECT_EQ(tree->GetShadowMaterial()->GetLayer(), 16);

    const TPtr<CPGameObject> burner = root->GetChild("burner");
    // "burner" names no effect file, so it shares the renderer's shadow material.
    EXPECT_EQ(burner->GetShadowMaterial(), Render().GetShadowMaterial()) << "any other effect: the renderer's";
    // The test expects "flametype = 5" to give flame index 3, damage class 3, and health and
    // reward of 5.
    EXPECT_EQ(burner->GetFlameIndex(), 3);
    EXPECT_EQ(burner->GetDamageClass(), 3);
    EXPECT_FLOAT_EQ(burner->GetHealth(), 5.0f);
    EXPECT_FLOAT_EQ(burner->GetReward(), 5.0f);
    EXPECT_FALSE(burner->IsVisible());
    // With no type, the layer stays at the base of 20.
    EXPECT_EQ(Mesh(burner)->GetMaterial()->GetLayer(), 20) << "no type: the layer base";
}

TEST_F(ObjectLoaderTest, ADamagedMaterialOnlyWhenTheFireTextureIsOnDisk) {
    // The loader looks for the fire texture on disk, so a sample texture is copied in under that
    // name. The listings are then invalidated so the new file is seen.
    std::filesystem::copy_file(std::filesystem::path(VX_SAMPLE_SOURCE) / "data/textures/error.tga",
                               "data/textures/wall_fire.tga");
    platform::InvalidateListings();
    WriteMesh("walls.msh", MeshFile(false, {Node("dotted"), Node("bare"), Node("rock")}));
    // "wall.tga" and the extension-less "wall" both lead to "wall_fire.tga". "rock.tga" has no
    // matching fire texture, so rock gets no damaged material.
    WriteDescription("walls.rdf",
                     "m = walls.msh\n[dotted]\ntexturefile1 = wall.tga\n[bare]\ntexturefile1 = wall\n"
                     "[rock]\ntexturefile1 = rock.tga\n");
    const TPtr<CPGameObject> root = Load("walls.rdf");
    ASSERT_TRUE(root);
    for (const char* name : {"dotted", "bare"}) {
        const TPtr<CPMaterial> damaged = root->GetChild(name)->GetDamagedMaterial();
        ASSERT_TRUE(damaged) << name;
        EXPECT_EQ(damaged->GetLayer(), 20);
        EXPECT_EQ(EffectOf(damaged), "holey.fx");
        EXPECT_EQ(FirstTextureOf(damaged), "wall_fire.tga");
    }
    EXPECT_FALSE(root->GetChild("rock")->GetDamagedMaterial());
}

TEST_F(ObjectLoaderTest, SpritesLightsAndEmittersFindTheirParents) {
    WriteMesh("lamp.msh", MeshFile(false, {Node("lamp", {Node("arm", {Node("tip")})})}));
    // A sprite line gives name, x, y, z, size and parent. Light and psystem lines give their
    // parent as the second field.
    WriteDescription("lamp.rdf",
                     "m = lamp.msh\n"
                     "sprite = glow,1,2,3,0.5,\n"
                     "sprite = spark,0,0,0,0.25,tip\n"
                     "sprite = lost,0,0,0,0.25,nowhere\n"
                     "light = bulb,arm,x,1,2,3,0.5,0.25,1,0.1,12\n"
                     "light = orphan,,x,0,0,0,1,1,1,0,1\n"
                     "psystem = smoke,arm,0,0,1,0.5,puff,soot\n"
                     "psystem = deep,tip,0,0,0,0.5,puff\n"
                     "[glow]\ntype = 1\n");
    // With base layer 20, the "[glow]" section's "type = 1" puts the sprite's material at layer
    // 21, just as a node's section would.
    const TPtr<CPGameObject> root = Load("lamp.rdf", 20);
    ASSERT_TRUE(root);
    const TPtr<CPGameObject> glow = root->GetChild("glow");
    // An empty parent field attaches the sprite to the root.
    ASSERT_TRUE(glow) << "an empty parent: the root";
    EXPECT_EQ(glow->GetKind(), CPGameObject::kSprite);
    EXPECT_FALSE(glow->CastsShadow());
    EXPECT_EQ(glow->GetPosition(), (PVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(glow->GetAttachment().Get<CPSprite>()->GetSpriteSize(), 0.5f);
    EXPECT_EQ(glow->GetAttachment().Get<CPSprite>()->GetMaterial()->GetLayer(), 21);
    // A sprite's parent is searched through the whole tree, so "tip", a grandchild, is found.
    EXPECT_TRUE(root->FindChild("tip")->GetChild("spark")) << "a sprite finds its parent anywhere";
    // A sprite whose parent is not found is dropped.
    EXPECT_FALSE(root->FindChild("lost"));

    const TPtr<CPGameObject> bulb = root->FindChild("arm")->GetChild("bulb");
    ASSERT_TRUE(bulb);
    const platform::gfx::Light& light = bulb->GetAttachment().Get<CPLight>()->GetLight();
    EXPECT_EQ(light.type, platform::gfx::LightType::Point);
    EXPECT_FLOAT_EQ(light.diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(light.ambient.r, 0.5f);
    EXPECT_FLOAT_EQ(light.attenuation1, 0.1f);
    EXPECT_FLOAT_EQ(light.range, 12.0f);
    // The light's bounding box uses the range as its half size: 12.
    EXPECT_FLOAT_EQ(bulb->GetObb().GetHalfSize().x, 12.0f);
    // "orphan" has an empty parent, and this root is named "lamp", so the light is dropped.
    EXPECT_FALSE(root->FindChild("orphan")) << "an empty parent attaches a light only to a root without a name";

    const TPtr<CPGameObject> smoke = root->GetChild("arm")->GetChild("smoke");
    ASSERT_TRUE(smoke) << "an emitter under a child of the root";
    EXPECT_EQ(smoke->GetKind(), CPGameObject::kEmitter);
    // "deep" names the grandchild "tip", so it is dropped, while "smoke" under the child "arm" is
    // kept.
    EXPECT_FALSE(root->FindChild("deep")) << "an emitter whose parent is a grandchild is discarded";
}

TEST_F(ObjectLoaderTest, SpritesLightsAndEmittersWithNumbersThatAreNotFiniteAreLeftOut) {
    WriteMesh("lamp.msh", MeshFile(false, {Node("lamp")}));
    // Each kind gets one valid line and one or two invalid lines. "1e39" overflows a float just as
    // "inf" and "nan" are not finite.
    WriteDescription("lamp.rdf",
                     "m = lamp.msh\n"
                     "sprite = glow,1,2,3,0.5,\n"
                     "sprite = hot,1,inf,3,0.5,\n"
                     "sprite = huge,0,0,0,1e39,\n"
                     "light = lit,lamp,x,0,0,0,1,1,1,0,1\n"
                     "light = dark,lamp,x,0,0,0,nan,1,1,0,1\n"
                     "psystem = steam,lamp,0,0,1,0.5,puff\n"
                     "psystem = smoke,lamp,0,0,1,-inf,puff\n");
    TPtr<CPGameObject> root;
    const std::string log = testsupport::LogOf([&] { root = Load("lamp.rdf"); });
    ASSERT_TRUE(root);
    for (const char* kept : {"glow", "lit", "steam"}) EXPECT_TRUE(root->GetChild(kept)) << kept;
    for (const char* left : {"hot", "huge", "dark", "smoke"}) {
        EXPECT_FALSE(root->GetChild(left)) << left;
        EXPECT_NE(log.find(std::string("\"") + left + "\" left out"), std::string::npos) << log;
    }
    // The log line names the description file and the kind of line refused.
    EXPECT_NE(log.find("lamp.rdf: the sprite \"hot\""), std::string::npos) << log;
}

// "speed = inf" is refused while parsing, so the animated object keeps the default speed of 1.
TEST_F(ObjectLoaderTest, AnInfiniteSpeedInTheDescriptionNeverReachesTheAnimation) {
    WriteAnimation("beast.ani", AnimatedFile(AnimatedNode("beast")));
    WriteDescription("beast.rdf", "x = anim;idle,beast.ani\nspeed = inf\n");
    const TPtr<CPGameObject> beast = Load("beast.rdf");
    ASSERT_TRUE(beast);
    CPAnimatedObject* animated = beast->GetAttachment().Get<CPAnimatedObject>();
    ASSERT_TRUE(animated);
    EXPECT_FLOAT_EQ(animated->speed, 1.0f);
}

TEST_F(ObjectLoaderTest, TheSameDescriptionTwiceGivesTwoTreesSharingTheirMeshes) {
    WriteMesh("crate.msh", MeshFile(false, {Node("crate")}));
    WriteDescription("crate.rdf", "m = crate.msh\n");
    const TPtr<CPGameObject> first = Load("crate.rdf");
    const TPtr<CPGameObject> second = Load("crate.rdf");
    ASSERT_TRUE(first && second);
    // The two loads build separate trees, but the second reuses the first's mesh buffers.
    EXPECT_NE(first.Get(), second.Get());
    ASSERT_TRUE(Mesh(first)->GetMeshBuffers());
    EXPECT_EQ(Mesh(first)->GetMeshBuffers(), Mesh(second)->GetMeshBuffers());
    EXPECT_EQ(Mesh(first)->GetType(), CPRenderObjectBase::Static);
    // The render object keeps no vertex copy, and the vertices stay in the shared buffers.
    EXPECT_EQ(Mesh(first)->GetVertexCount(), 0) << "no copy stays with the render object";
    EXPECT_EQ(Mesh(first)->GetMeshBuffers()->vertices.at(0).diffuse, 0xFFFFFFFFu) << "the loader's colour starts white";
}

TEST_F(ObjectLoaderTest, MeshKeysOfDifferentFilesNeverMeet) {
    // "ab.m" + "sh" and "ab.msh" + "" would make the same key if the names were only joined.
    SPMeshNode wide = Node("sh");
    // The "wide" node is reshaped by SetSquare, so if the two files ever shared buffers, the z
    // check on the second would catch it.
    SetSquare(wide.vertices, wide.indices, 5.0f);
    WriteMesh("ab.m", MeshFile(false, {wide}));
    WriteMesh("ab.msh", MeshFile(false, {Node("")}));
    WriteDescription("one.rdf", "m = ab.m\n");
    WriteDescription("two.rdf", "m = ab.msh\n");
    const TPtr<CPGameObject> one = Load("one.rdf");
    const TPtr<CPGameObject> two = Load("two.rdf");
    ASSERT_TRUE(one && two && Mesh(one)->GetMeshBuffers() && Mesh(two)->GetMeshBuffers());
    EXPECT_NE(Mesh(one)->GetMeshBuffers(), Mesh(two)->GetMeshBuffers());
    // "two" has its own node with an empty name, and its buffers hold their own unchanged
    // vertices.
    EXPECT_FLOAT_EQ(Mesh(two)->GetMeshBuffers()->vertices[0].position.z, 0.0f);
}

TEST_F(ObjectLoaderTest, LandKeepsItsGeometryAndVertexEffectsKeepAPartDynamic) {
    WriteMesh("ground.msh", MeshFile(false, {Node("land"), Node("water")}));
    // Vertex effects are separated by ";". "movingtex" is known, and "bogus" is skipped without
    // failing the load.
    WriteDescription("ground.rdf", "m = ground.msh\n[water]\nvertexeffect = movingtex 0.1,0;bogus 1\n");
    // The vertex colour has to be set before Load for the new vertices to carry it.
    Loader().SetVertexColour(0xFF102030u);
    const TPtr<CPGameObject> root = Load("ground.rdf");
    ASSERT_TRUE(root);
    // "land" and "water" are both dynamic and keep their four vertices, unlike the static crate
    // above.
    for (const char* name : {"land", "water"}) {
        CPRenderObject* mesh = Mesh(root->GetChild(name));
        EXPECT_EQ(mesh->GetType(), CPRenderObjectBase::Dynamic) << name;
        ASSERT_EQ(mesh->GetVertexCount(), 4) << name;
        EXPECT_EQ(mesh->GetVertices()[0].diffuse, 0xFF102030u);
    }
    EXPECT_EQ(Mesh(root->GetChild("water"))->GetVertexEffects().size(), 1u) << "an unknown keyword adds nothing";
    EXPECT_FALSE(root->GetChild("water")->IsStatic());
}

TEST_F(ObjectLoaderTest, PhysicsNodesCarryTheirBodyShapesAndTransform) {
    SPMeshNode car = Node("Car", {Node("fr")});
    car.transform.position = {1.0f, 2.0f, 3.0f};
    // The stored rotation is a quarter turn about z. The root gets its conjugate, with z negated.
    car.transform.rotation = {0.0f, 0.0f, 0.70710678f, 0.70710678f};
    car.body = Box(2.0f, 1.0f, 4.0f, {0.0f, 0.0f, 0.0f});
    // The mass of 150 is scaled by 0.01 to 1.5.
    car.body.mass = 150.0f;
    SPShapeRecord turned = Box(2.0f, 4.0f, 6.0f, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.70710678f, 0.70710678f});
    SPShapeRecord wheel = Box(0.0f, 0.5f, 0.0f, {1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.70710678f, 0.70710678f});
    wheel.type = kShapeCylinder;
    wheel.diameter = 0.8f;
    SPShapeRecord odd = Box(1.0f, 1.0f, 1.0f, {0.0f, 0.0f, 0.0f});
    odd.type = 7;
    car.shapes = {turned, wheel, odd};
    WriteMesh("car.p3d", MeshFile(true, {car}));
    WriteDescription("car.rdf", "m = CAR.P3D\n");

    const TPtr<CPGameObject> root = Load("car.rdf");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "car");
    EXPECT_EQ(root->GetPosition(), (PVector3{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(root->GetRotation().z, -0.70710678f) << "the conjugate of the stored rotation";
    const CPPhysicData* physics = PhysicDataOf(*root);
    ASSERT_TRUE(physics);
    EXPECT_FLOAT_EQ(physics->mass, 1.5f);
    // Box(2, 1, 4) reorders into mainSizes (1, 2, 4): height, sizeX, sizeY.
    EXPECT_EQ(physics->mainSizes, (PVector3{1.0f, 2.0f, 4.0f})) << "height, sizeX, sizeY";
    // The object's box comes from the vertices, not from the body record.
    EXPECT_EQ(root->GetObb().GetHalfSize().x, 1.0f) << "the box of the vertices";

    // The shape of type 7 is skipped, leaving the box and the cylinder.
    ASSERT_EQ(physics->shapes.size(), 2u) << "other shape types are skipped";
    const CPPhysicShape& box = physics->shapes[0];
    // The box sizes 2, 4, 6 pass straight to s0, s1 and s2.
    EXPECT_EQ(box.position, (PVector3{0.0f, 0.0f, 3.0f}));
    EXPECT_EQ(box.s0, 2.0f);
    EXPECT_EQ(box.s1, 4.0f);
    EXPECT_EQ(box.s2, 6.0f);
    EXPECT_FLOAT_EQ(box.rotation.z, 0.70710678f) << "a box shape keeps the stored rotation";
    EXPECT_FLOAT_EQ(box.mass, 1.0f);
    ASSERT_EQ(root->GetParts().size(), 1u) << "only boxes get part boxes";
    const CPObb& part = root->GetParts()[0];
    // The part half sizes 1, 3, 2 are halves of s0, s2 and s1, in that order.
    EXPECT_EQ(part.GetHalfSize().x, 1.0f);
    EXPECT_EQ(part.GetHalfSize().y, 3.0f);
    EXPECT_EQ(part.GetHalfSize().z, 2.0f);
    // The part box turns the other way: its local x axis goes to -y.
    const PVector3 axis = Vec3TransformNormal({1.0f, 0.0f, 0.0f}, part.GetLocal());
    EXPECT_NEAR(axis.y, -1.0f, 1e-5f);
    // The part's translation z of 3 matches the box shape's position.
    EXPECT_FLOAT_EQ(part.GetLocal().m[3][2], 3.0f);
    const CPPhysicShape& cylinder = physics->shapes[1];
    EXPECT_EQ(cylinder.type, CPPhysicShape::Cylinder);
    EXPECT_EQ(cylinder.position, (PVector3{1.0f, 1.0f, 0.0f}));
    // Unlike a box, a cylinder takes the conjugate of its stored rotation.
    EXPECT_FLOAT_EQ(cylinder.rotation.z, -0.70710678f);
    EXPECT_EQ(cylinder.s0, 5.0f);
    // The diameter goes to s3, while s0 reads 5 from this record.
    EXPECT_FLOAT_EQ(cylinder.s3, 0.8f);
    // Child nodes get their own physic data.
    EXPECT_TRUE(PhysicDataOf(*root->GetChild("fr")));
}

TEST_F(ObjectLoaderTest, AMatrixTableAfterTheNodesIsSkippedAndPlacesTheTree) {
    SPMeshNode car = Node("car", {Node("fr")});
    car.children[0].transform.position = {1.0f, 2.0f, 0.5f};
    SPMeshFile file = MeshFile(true, {car});
    WriteMesh("plain.p3d", file);
    // The same tree is written twice, once without and once with a matrix table after the nodes.
    // The table's single entry names "car".
    file.hasMatrixTable = true;
    file.matrices = {SPMatrixEntry{"car", {}}};
    WriteMesh("table.p3d", file);
    WriteDescription("plain.rdf", "m = plain.p3d\n");
    WriteDescription("table.rdf", "m = table.p3d\n");
    const TPtr<CPGameObject> placed = Load("table.rdf");
    const TPtr<CPGameObject> unplaced = Load("plain.rdf");
    ASSERT_TRUE(placed && unplaced);
    // With the table, world transforms are computed at load, so "fr" sits at y = 2.
    EXPECT_FLOAT_EQ(placed->GetChild("fr")->GetWorld().m[3][1], 2.0f) << "the tree's transforms are made";
    // Without the table, the world matrix stays unset for the caller to fill in.
    EXPECT_FLOAT_EQ(unplaced->GetChild("fr")->GetWorld().m[3][1], 0.0f) << "left to the caller";
}

TEST_F(ObjectLoaderTest, ScaleActsOnlyOnVertexAnimatedObjects) {
    SPMeshNode crate = Node("crate");
    crate.body = Box(1.0f, 2.0f, 1.0f, {0.0f, 0.0f, 0.0f});
    crate.shapes = {Box(1.0f, 2.0f, 1.0f, {0.0f, 0.0f, 0.0f})};
    WriteMesh("crate.p3d", MeshFile(true, {crate}));
    WriteDescription("big.rdf", "m = crate.p3d\nscale = 2\n");
    const TPtr<CPGameObject> stat = Load("big.rdf");
    ASSERT_TRUE(stat);
    // For a static mesh "scale = 2" changes nothing: Box(1, 2, 1) gives mainSizes (2, 1, 1), and
    // the part half z is 1.
    EXPECT_EQ(PhysicDataOf(*stat)->mainSizes, (PVector3{2.0f, 1.0f, 1.0f}));
    EXPECT_EQ(stat->GetParts()[0].GetHalfSize().z, 1.0f);

    SPAnimatedNode node = AnimatedNode("beast");
    node.body = Box(1.0f, 2.0f, 1.0f, {0.0f, 0.0f, 0.0f});
    node.bounds = Box(1.0f, 2.0f, 1.0f, {0.0f, 0.0f, 0.0f});
    node.body.mass = 300.0f;
    WriteAnimation("beast.ani", AnimatedFile(node));
    WriteDescription("beast.rdf", "x = anim;idle,beast.ani\nscale = 2\n");
    const TPtr<CPGameObject> beast = Load("beast.rdf");
    ASSERT_TRUE(beast);
    EXPECT_EQ(beast->GetKind(), CPGameObject::kAnimated);
    // The same box on an animated object is doubled, giving (4, 2, 2).
    EXPECT_EQ(PhysicDataOf(*beast)->mainSizes, (PVector3{4.0f, 2.0f, 2.0f}));
    // The mass of 300 becomes 3 through the 0.01 factor alone, with no scaling.
    EXPECT_FLOAT_EQ(PhysicDataOf(*beast)->mass, 3.0f) << "the mass is not scaled";
    const PVector4& half = beast->GetObb().GetHalfSize();
    // The object's box takes the full scaled sizes as half sizes, not their halves.
    EXPECT_EQ((PVector3{half.x, half.y, half.z}), (PVector3{2.0f, 2.0f, 4.0f})) << "the full scaled sizes";
    EXPECT_FLOAT_EQ(beast->GetObb().GetLocal().m[3][2], 2.0f);
}

TEST_F(ObjectLoaderTest, ACrateFromAPhysicsMeshFallsInThePhysicsWorld) {
    SPMeshNode crate = Node("crate");
    // The crate starts at z = 10 so that a fall shows up as a lower z.
    crate.transform.position = {0.0f, 0.0f, 10.0f};
    crate.body = Box(1.0f, 2.0f, 1.0f, {0.0f, 0.0f, 0.0f});
    crate.body.mass = 300.0f;
    crate.shapes = {Box(1.0f, 2.0f, 1.0f, {0.0f, 0.0f, 0.0f})};
    WriteMesh("crate.p3d", MeshFile(true, {crate}));
    WriteDescription("crate.rdf", "m = crate.p3d\n");
    const TPtr<CPGameObject> object = Load("crate.rdf");
    ASSERT_TRUE(object && PhysicDataOf(*object));

    TPtr<CPPhysics> physics(new CPPhysics);
    physics->Init();
    // The body is added to the world before the object is tracked, and the rigid body exists only
    // after that.
    PhysicDataOf(*object)->AddToWorld();
    physics->TrackObject(object);
    const PhysicsRigidBody* body = PhysicDataOf(*object)->rigidBody;
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->GetMass(), 3.0f) << "the stored mass × 0.01";
    const float before = g_frameDelta;
    // Ten steps of 0.04 s simulate 0.4 s. The global frame delta is restored afterwards so later
    // tests keep their own timing.
    for (int frame = 0; frame < 10; ++frame) {
        g_frameDelta = 0.04f;
        physics->Update();
    }
    g_frameDelta = before;
    EXPECT_LT(object->GetPosition().z, 7.0f) << "it fell";
    // Tracking copies the body's motion into both the position and the world matrix.
    EXPECT_FLOAT_EQ(object->GetWorld().m[3][2], object->GetPosition().z);
    // The physics world is stopped before it goes out of scope.
    physics->Stop();
}

}  // namespace
