// The scene object tree: children by name, lookups, roots, subtree flags, a new object's state
// and what its destruction leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PMMObject.h"
#include "Render/PGameObject.h"
#include "script/PLuaScript.h"

namespace {

// Keeps every object made through Make alive in m_objects for the whole test. Tests can then
// compare raw pointers from Get() without any of those objects being collected mid-test.
class TreeTest : public ::testing::Test {
protected:
    // The fixture's references are dropped before CollectGarbage runs. This way the objects made
    // here are collected inside the same test and do not skew a later test's live-object counts.
    void TearDown() override {
        m_objects.clear();
        CollectGarbage();
    }

    // The new object is stored in m_objects before it is returned, so it stays referenced even
    // when the caller throws the result away, as Add(a, "a1") does in the pre-order test.
    TPtr<CPGameObject> Make(const std::string& name) {
        m_objects.emplace_back(new CPGameObject(name));
        return m_objects.back();
    }

    // parent gets a new child of that name; returns the child.
    TPtr<CPGameObject> Add(const TPtr<CPGameObject>& parent, const std::string& name) {
        // EXPECT_TRUE records a failure without stopping the test, so a refused AddChild still
        // hands back the unattached child.
        TPtr<CPGameObject> child = Make(name);
        EXPECT_TRUE(parent->AddChild(child));
        return child;
    }

    // One owning reference per Make call, released in TearDown.
    std::vector<TPtr<CPGameObject>> m_objects;
};

// Checks each default a freshly made object reports. GetClassName is "CPGameObject - " followed by
// the name, and an object with no parent is its own root.
TEST_F(TreeTest, ANewObjectIsAnInactiveVisibleGroupNodeThatTakesNoDamage) {
    TPtr<CPGameObject> object = Make("crate");
    EXPECT_EQ(object->GetKind(), CPGameObject::kNothing);
    EXPECT_FALSE(object->GetAttachment());
    EXPECT_NE(object->GetDamageClass(), CPGameObject::kDestructible);
    EXPECT_EQ(object->GetFlameIndex(), -1);
    EXPECT_EQ(object->GetCheckPoint(), CPGameObject::kNoCheckPoint);
    EXPECT_FALSE(object->IsActive());
    EXPECT_TRUE(object->IsVisible());
    EXPECT_TRUE(object->IsStatic());
    EXPECT_TRUE(object->HasCollision());
    EXPECT_TRUE(object->CastsShadow());
    EXPECT_TRUE(object->IsMoved());
    EXPECT_EQ(object->GetClassName(), "CPGameObject - crate");
    EXPECT_FALSE(object->GetParent());
    EXPECT_EQ(object->GetRoot().Get(), object.Get());
}

// A derived object (weapons and interface screens are) keeps the scene object's size.
class DerivedObject : public CPGameObject {
public:
    // The eight doubles make the derived type 64 bytes larger, so a size taken from the dynamic
    // type would differ from sizeof(CPGameObject).
    DerivedObject() : CPGameObject("derived") {}
    double extra[8] = {};
};

TEST_F(TreeTest, EverySceneObjectReportsTheSizeOfTheSceneObject) {
    TPtr<CPGameObject> derived(new DerivedObject);
    EXPECT_EQ(derived->GetSize(), static_cast<int32_t>(sizeof(CPGameObject)));
}

// Duplicate names are all kept, in insertion order. GetChild and FindChild both return the later
// child. Both children still follow the parent: after the root moves to x = 1 and UpdateTransform
// runs, m[3][0] of each child's world matrix is expected to be 1.
TEST_F(TreeTest, ChildrenOfTheSameNameAreAllKeptAndTheLaterOneIsFound) {
    TPtr<CPGameObject> root = Make("root");
    TPtr<CPGameObject> first = Add(root, "wheel");
    TPtr<CPGameObject> second = Add(root, "wheel");

    ASSERT_EQ(root->GetChildren().size(), 2u);
    EXPECT_EQ(root->GetChildren()[0].Get(), first.Get());
    EXPECT_EQ(root->GetChild("wheel").Get(), second.Get());
    EXPECT_EQ(root->FindChild("wheel").Get(), second.Get());

    root->SetPosition({1.0f, 0.0f, 0.0f});
    root->UpdateTransform();
    EXPECT_FLOAT_EQ(first->GetWorld().m[3][0], 1.0f);
    EXPECT_FLOAT_EQ(second->GetWorld().m[3][0], 1.0f);
}

// The failing GetChild is repeated to check that a remembered miss does not later stop FindChild
// from reaching the grandchild under body.
TEST_F(TreeTest, AMissedGetChildDoesNotHideADeeperMatch) {
    TPtr<CPGameObject> root = Make("root");
    TPtr<CPGameObject> body = Add(root, "body");
    TPtr<CPGameObject> glass = Add(body, "glass");

    EXPECT_FALSE(root->GetChild("glass"));
    EXPECT_FALSE(root->GetChild("glass"));
    EXPECT_EQ(root->FindChild("glass").Get(), glass.Get());
}

TEST_F(TreeTest, FindChildSearchesOwnChildrenThenEachSubtreeInOrder) {
    TPtr<CPGameObject> root = Make("root");
    TPtr<CPGameObject> a = Add(root, "a");
    TPtr<CPGameObject> b = Add(root, "b");
    TPtr<CPGameObject> deep = Add(Add(a, "a1"), "gun");
    TPtr<CPGameObject> shallow = Add(b, "gun");
    // own is added to b after shallow. b->FindChild("a1") must still return own, because b's
    // direct children come before anything deeper.
    TPtr<CPGameObject> own = Add(b, "a1");

    EXPECT_EQ(root->FindChild("gun").Get(), deep.Get());  // a's subtree comes first, however deep
    EXPECT_EQ(b->FindChild("a1").Get(), own.Get());
    EXPECT_EQ(root->FindChild("root").Get(), nullptr);  // an object is not its own child
    EXPECT_EQ(root->FindChild("missing").Get(), nullptr);
    EXPECT_EQ(root->GetChild("gun").Get(), nullptr);  // GetChild looks at direct children only
    (void)shallow;
}

// CollectObjects appends rather than replaces, so the entry already in the vector stays first. The
// tree follows in pre-order: a node, then each child's whole subtree before the next sibling.
TEST_F(TreeTest, CollectObjectsListsTheTreeInPreOrder) {
    TPtr<CPGameObject> root = Make("root");
    TPtr<CPGameObject> a = Add(root, "a");
    Add(a, "a1");
    Add(a, "a2");
    Add(root, "b");

    std::vector<TPtr<CPGameObject>> objects;
    objects.emplace_back(Make("already there"));
    root->CollectObjects(objects);
    std::vector<std::string> names;
    for (const TPtr<CPGameObject>& object : objects) names.push_back(object->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"already there", "root", "a", "a1", "a2", "b"}));
}

// AddChild refuses the object itself, any of its ancestors and null. Every refused call leaves the
// child lists and parent links as they were.
TEST_F(TreeTest, AChildThatWouldCloseACycleIsRefused) {
    TPtr<CPGameObject> root = Make("root");
    TPtr<CPGameObject> child = Add(root, "child");
    TPtr<CPGameObject> grandchild = Add(child, "grandchild");

    EXPECT_FALSE(root->AddChild(root));
    EXPECT_FALSE(grandchild->AddChild(root));
    EXPECT_FALSE(grandchild->AddChild(child));
    EXPECT_FALSE(root->AddChild(nullptr));
    EXPECT_TRUE(grandchild->GetChildren().empty());
    EXPECT_EQ(root->GetParent().Get(), nullptr);
}

// GetRoot walks up from the object, counting the object itself, and stops at the first one with a
// script. With no script on the path it returns the topmost ancestor. A child does not report its
// ancestor's script from GetScript.
TEST_F(TreeTest, TheRootIsTheNearestScriptedAncestorOrTheTop) {
    TPtr<CPGameObject> top = Make("top");
    TPtr<CPGameObject> scripted = Add(top, "scripted");
    TPtr<CPGameObject> leaf = Add(Add(scripted, "middle"), "leaf");
    EXPECT_EQ(leaf->GetRoot().Get(), top.Get());

    TPtr<CPLuaScript> script(new CPLuaScript);
    scripted->SetScript(script);
    EXPECT_EQ(leaf->GetRoot().Get(), scripted.Get());
    EXPECT_EQ(scripted->GetRoot().Get(), scripted.Get());
    EXPECT_EQ(top->GetRoot().Get(), top.Get());
    EXPECT_EQ(scripted->GetScript().Get(), script.Get());
    EXPECT_EQ(leaf->GetScript().Get(), nullptr);
}

// Disabling child hides it and everything below it but not its parent. Setting a script likewise
// clears IsStatic only for that subtree.
TEST_F(TreeTest, SubtreeFlags) {
    TPtr<CPGameObject> root = Make("root");
    TPtr<CPGameObject> child = Add(root, "child");
    TPtr<CPGameObject> grandchild = Add(child, "grandchild");

    child->SetEnabled(false);
    EXPECT_TRUE(root->IsVisible());
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(grandchild->IsVisible());

    // A script makes the subtree dynamic: it may move any of it. The script is not counted.
    TPtr<CPLuaScript> script(new CPLuaScript);
    const int32_t references = script->GetRefCount();
    child->SetScript(script);
    EXPECT_EQ(script->GetRefCount(), references);
    EXPECT_TRUE(root->IsStatic());
    EXPECT_FALSE(child->IsStatic());
    EXPECT_FALSE(grandchild->IsStatic());
}

// The parent's only reference goes at the end of the block, and the check comes after
// CollectGarbage. The child must then have no parent and count as its own root again.
TEST_F(TreeTest, ChildrenOfADestroyedParentHaveNoParent) {
    TPtr<CPGameObject> child = Make("child");
    {
        TPtr<CPGameObject> parent(new CPGameObject("parent"));
        parent->AddChild(child);
        EXPECT_EQ(child->GetParent().Get(), parent.Get());
    }
    CollectGarbage();
    EXPECT_EQ(child->GetParent().Get(), nullptr);
    EXPECT_EQ(child->GetRoot().Get(), child.Get());
}

TEST_F(TreeTest, TheTreeHoldsItsChildrenUntilItGoes) {
    // The baseline is read first because other live objects may already exist. The root plus two
    // children named "a" make three. The children are referenced only through the root's child
    // list.
    const int32_t before = IPMMObject::CountLiveObjects();
    {
        TPtr<CPGameObject> root(new CPGameObject("root"));
        root->AddChild(TPtr<CPGameObject>(new CPGameObject("a")));
        root->AddChild(TPtr<CPGameObject>(new CPGameObject("a")));
        // Collecting here must not free the two children, since the tree's own references are all
        // that keep them alive.
        CollectGarbage();
        EXPECT_EQ(IPMMObject::CountLiveObjects(), before + 3);
    }
    // Once the root is gone, collection must return the count to the baseline and leave nothing
    // pending.
    CollectGarbage();
    EXPECT_EQ(IPMMObject::CountLiveObjects(), before);
    EXPECT_EQ(IPMMObject::CountPendingObjects(), 0);
}

}  // namespace
