// The object loader: vertex-animated descriptions, part animations and what happens when
// files are missing or damaged.
#include <gtest/gtest.h>

#include "Render/PAnimatedObject.h"
#include "Render/PAnimation.h"
#include "Render/PPartAnimation.h"
#include "core/PFileWriter.h"
#include "core/Result.h"
#include "objectloader_fixture.h"
#include "support/LogCapture.h"

namespace {

using namespace modeltest;
using loadertest::ObjectLoaderTest;

// Returns null both for a null object and for an attachment that is not a CPAnimatedObject, so one
// ASSERT_TRUE on the result covers both.
CPAnimatedObject* Animated(const TPtr<CPGameObject>& object) {
    return object ? object->GetAttachment().Get<CPAnimatedObject>() : nullptr;
}

// The two files give their roots different names, and only the first file's tree is built. The
// sprite line is ignored, which leaves the root with its single child, leg.
TEST_F(ObjectLoaderTest, EveryNodeGetsOneAnimationPerFile) {
    WriteAnimation("first", AnimatedFile(AnimatedNode("Body", {AnimatedNode("leg")})));
    WriteAnimation("second", AnimatedFile(AnimatedNode("whatever", {AnimatedNode("leg")})));
    WriteDescription(
        "walker.rdf",
        "x = anim;run,first;walk,second\nspeed = 2\nsprite = glow,0,0,0,1,\n[leg]\ntexturefile1 = error.tga\n");
    const TPtr<CPGameObject> root = Load("walker.rdf");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "body") << "the first file fixes the tree";
    EXPECT_EQ(root->GetChildren().size(), 1u) << "no sprites, lights or emitters on a vertex-animated model";
    const TPtr<CPGameObject> leg = root->GetChild("leg");
    ASSERT_TRUE(Animated(root) && Animated(leg));
    // Every node gets an animation from each file. The current one is the first listed ("run"),
    // and the description's speed of 2 reaches each node.
    for (CPAnimatedObject* animated : {Animated(root), Animated(leg)}) {
        EXPECT_TRUE(animated->GetAnimation("run"));
        EXPECT_TRUE(animated->GetAnimation("walk"));
        EXPECT_EQ(animated->GetCurrent(), animated->GetAnimation("run"));
        EXPECT_FLOAT_EQ(animated->speed, 2.0f);
        EXPECT_EQ(animated->GetType(), CPRenderObjectBase::Animated);
    }
    // An animation is named after its node and its file, joined by "&".
    EXPECT_EQ(Animated(leg)->GetAnimation("run")->GetName(), "leg&first");
    EXPECT_EQ(Animated(leg)->GetAnimation("walk")->GetName(), "leg&second");
    const TPtr<CPAnimation> run = Animated(leg)->GetAnimation("run");
    EXPECT_EQ(run->GetFrameCount(), 2);
    EXPECT_FLOAT_EQ(run->GetFrameTime(), 1.0f / 15.0f);
    ASSERT_TRUE(run->GetFrames()[1].meshBuffers);
    // Frame names add the frame index to the animation's name: "leg&first" plus 1.
    EXPECT_EQ(run->GetFrames()[1].name, "leg&first1");
    EXPECT_TRUE(run->GetFrames()[1].vertices.empty()) << "uploaded, no copy kept";
    ASSERT_TRUE(Animated(leg)->GetMaterial());
    EXPECT_EQ(Animated(leg)->GetMaterial()->GetLayer(), 20);
}

TEST_F(ObjectLoaderTest, ANodeOfALaterFileWithoutItsObjectIsSkippedWhole) {
    WriteAnimation("first", AnimatedFile(AnimatedNode("body", {AnimatedNode("arm"), AnimatedNode("leg")})));
    // "tail" has no object: it and its child are passed over, and "leg" after it still gets its
    // animation from the right place in the file.
    SPAnimatedNode leg = AnimatedNode("leg");
    // Giving leg three frames, against the first file's two, makes the frame count show which
    // record of the second file was read.
    leg.animation.frames.resize(3, leg.animation.frames[0]);
    // In the second file "tail" sits before "leg", and the loaded tree has no tail. Its record,
    // together with its child "arm", has to be stepped over for "leg" to be found.
    WriteAnimation("second", AnimatedFile(AnimatedNode("body", {AnimatedNode("tail", {AnimatedNode("arm")}), leg})));
    WriteDescription("odd.rdf", "x = anim;run,first;walk,second\n");
    const TPtr<CPGameObject> root = Load("odd.rdf");
    ASSERT_TRUE(root);
    // The "arm" under the unknown tail is not matched to the tree's real arm, so arm gets no
    // "walk".
    EXPECT_FALSE(Animated(root->GetChild("arm"))->GetAnimation("walk"));
    ASSERT_TRUE(Animated(root->GetChild("leg"))->GetAnimation("walk"));
    EXPECT_EQ(Animated(root->GetChild("leg"))->GetAnimation("walk")->GetFrameCount(), 3);
}

TEST_F(ObjectLoaderTest, UnreadableAnimationFilesAreSkipped) {
    WriteAnimation("good", AnimatedFile(AnimatedNode("body")));
    std::vector<uint8_t> broken = WriteAnimatedFile(AnimatedFile(AnimatedNode("body")));
    // Halving the bytes cuts the file partway, so reading it fails.
    broken.resize(broken.size() / 2);
    WriteFile("data/meshes/broken", broken);
    // "a" names no file, "b" is cut short and "c" is whole. Only "c" becomes an animation, and the
    // load still succeeds.
    WriteDescription("skips.rdf", "x = anim;a,missing;b,broken;c,good\n");
    const TPtr<CPGameObject> root = Load("skips.rdf");
    ASSERT_TRUE(root);
    EXPECT_TRUE(Animated(root)->GetAnimation("c"));
    EXPECT_EQ(Animated(root)->GetAnimationCount(), 1u);
    WriteDescription("none.rdf", "x = anim;a,missing;b,broken\n");
    // With no readable animation file at all, the load yields null.
    EXPECT_FALSE(Load("none.rdf"));
}

TEST_F(ObjectLoaderTest, PartAnimationsGoToTheNodesTheyName) {
    // The part animation file holds a part count, then for each part a name and a key count, and
    // for each key one float followed by twelve more.
    CPFileWriter file("data/animations/turret.pan");
    file.WriteInt(2);
    // "Turret" is matched to the node "turret" despite its case. "nothing" matches no node and is
    // dropped.
    for (const char* part : {"Turret", "nothing"}) {
        file.WriteString(part);
        file.WriteInt(3);
        for (int key = 0; key < 3; ++key) {
            file.WriteFloat(1.0f);
            // Adding the key index makes each key different: the twelve values of key 1 run from 1
            // to 12.
            for (int value = 0; value < 12; ++value) file.WriteFloat(static_cast<float>(value + key));
        }
    }
    ASSERT_EQ(file.Save(), S_OK);
    WriteMesh("tank.msh", MeshFile(false, {Node("tank", {Node("turret")})}));
    // The animation line sits in the "[tank]" section, yet the parts land on the node the file
    // names. "missing.pan" cannot be read, which leaves two animations.
    WriteDescription("tank.rdf", "m = tank.msh\n[tank]\nanimation = idle,turret.pan;aim,turret.pan;gone,missing.pan\n");
    const TPtr<CPGameObject> root = Load("tank.rdf");
    ASSERT_TRUE(root);
    const TPtr<CPGameObject> turret = root->GetChild("turret");
    ASSERT_EQ(turret->GetPartAnimations().size(), 2u);
    // The update task is the first animation listed, idle.
    const TPtr<CPPartAnimation>& idle = turret->GetUpdateTask();
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->GetTarget(), turret.Get());
    ASSERT_EQ(idle->GetKeys().size(), 3u);
    // Stored column by column: _11, _21, _31, _41, then _12 ...
    EXPECT_EQ(idle->GetKeys()[1].m[1][0], 2.0f);
    EXPECT_EQ(idle->GetKeys()[1].m[0][1], 5.0f);
    EXPECT_EQ(idle->GetKeys()[1].m[3][3], 1.0f);
    // The root gets no part animation, even though the line was written in its section.
    EXPECT_TRUE(root->GetPartAnimations().empty());
}

TEST_F(ObjectLoaderTest, PartsWithFewerThanThreeKeysAreLeftOut) {
    CPFileWriter file("data/animations/fan.pan");
    file.WriteInt(3);
    // Each part's keys are written as thirteen floats. A part with 2 keys and a part with 0 keys
    // are both refused.
    for (const int keyCount : {2, 3, 0}) {
        file.WriteString("blade" + std::to_string(keyCount));
        file.WriteInt(keyCount);
        for (int key = 0; key < keyCount; ++key) {
            for (int value = 0; value < 13; ++value) file.WriteFloat(1.0f);
        }
    }
    ASSERT_EQ(file.Save(), S_OK);
    CPObjectLoader::PartAnimations parts;
    // Calls LoadPartAnimations on the loader directly, with no description involved.
    const std::string log = testsupport::LogOf([&] { Loader().LoadPartAnimations("fan.pan", parts); });
    ASSERT_EQ(parts.size(), 1u);
    // blade3 is read correctly only if the refused blade2's floats are still consumed first.
    EXPECT_EQ(parts.count("blade3"), 1u) << "the parts after a refused one are still read in place";
    EXPECT_NE(log.find("blade2"), std::string::npos) << log;
}

TEST_F(ObjectLoaderTest, AMissingDescriptionGivesTheFallbackObject) {
    WriteMesh("wrong.msh", MeshFile(false, {Node("wrong")}));
    WriteDescription("wrong.rdf", "m = wrong.msh\n");
    TPtr<CPGameObject> object;
    const std::string log = testsupport::LogOf([&] { object = Load("nosuch.rdf"); });
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetName(), "wrong");
    EXPECT_NE(log.find("nosuch.rdf"), std::string::npos) << log;
}

TEST_F(ObjectLoaderTest, AnUnreadableFallbackGivesNullOnce) {
    TPtr<CPGameObject> object = Load("x.rdf");
    const std::string log = testsupport::LogOf([&] { object = Load("nosuch.rdf"); });
    EXPECT_FALSE(object);
    EXPECT_NE(log.find("wrong.rdf cannot be read and nothing stands in"), std::string::npos) << log;
}

TEST_F(ObjectLoaderTest, ADamagedMeshFileGivesNullAndTheLogSaysWhy) {
    std::vector<uint8_t> bytes = WriteMeshFile(MeshFile(false, {Node("crate")}));
    // Dropping the last byte makes the data end early. The whole load fails, even though a sprite
    // line is present.
    bytes.pop_back();
    WriteFile("data/meshes/crate.msh", bytes);
    WriteDescription("crate.rdf", "m = crate.msh\nsprite = glow,0,0,0,1,\n");
    TPtr<CPGameObject> object;
    const std::string log = testsupport::LogOf([&] { object = Load("crate.rdf"); });
    EXPECT_FALSE(object);
    EXPECT_NE(log.find("crate.msh cannot be read: the data ends early"), std::string::npos) << log;
}

}  // namespace
