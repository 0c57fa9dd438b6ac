/*
 * Builds and walks a binary bounding-volume tree over the level's objects. On each node,
 * SetObjects fills the bounds and the mesh and other lists, and Build then splits the objects and
 * recurses, so SetObjects must come before Build. A node's mesh and other lists hold everything
 * collected from its objects, while m_objects holds only the objects handed to that node.
 * UpdateActive keeps the m_active flags in step with the player's range and adds leaf objects to
 * the world as they come near. CollectVisible, CrossRay and the sphere queries skip every node
 * whose bounds miss, and they act on objects only at leaves.
 */
#include "game/PLevelBranch.h"

#include <cmath>

#include "Render/PGameObject.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"
#include "physics/PPhysicData.h"

namespace {

// The task priority of the level's objects in the world.
constexpr int32_t kObjectPriority = 200;

// A box whose min.x exceeds max.x counts as empty: no bounds were merged into it.
bool IsEmpty(const CPBoundingBox& box) { return box.min.x > box.max.x; }

float Axis(const PVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

bool IsPlainStaticMesh(const CPGameObject& object) {
    return object.GetKind() == CPGameObject::kMesh && object.IsStatic();
}

}  // namespace

// Both bounds are merged before the single Recompute. A point box keeps an object that has neither
// bounds in the tree, so its node can still be culled and split.
CPBoundingBox LevelTreeBounds(const CPGameObject& object) {
    CPBoundingBox box;
    box.MergeNoRecompute(object.GetVisualBounds());
    box.MergeNoRecompute(object.GetPartBounds());
    if (IsEmpty(box)) {
        const PMatrix& world = object.GetWorld();
        // The world matrix's fourth row holds the translation.
        box.min = box.max = {world.m[3][0], world.m[3][1], world.m[3][2]};
    }
    // Merges skip the derived fields. Build and UpdateActive read centre and halfExtents, so this
    // call must run after the last merge.
    box.Recompute();
    return box;
}

void CPLevelBranch::SetObjects(const Objects& objects) {
    m_objects = objects;
    m_bounds = CPBoundingBox();
    // The node box encloses each object's visual and part bounds, so culling and the ray and
    // sphere walks can rely on it.
    for (const TPtr<CPGameObject>& object : objects) m_bounds.MergeNoRecompute(LevelTreeBounds(*object));
    m_bounds.Recompute();
    Objects subtree;
    // The lists cover everything CollectObjects gathers from this node's objects. An inner node
    // can therefore deactivate or reserve for its whole subtree without recursing.
    for (const TPtr<CPGameObject>& object : objects) object->CollectObjects(subtree);
    for (const TPtr<CPGameObject>& object : subtree) {
        if (object->GetKind() == CPGameObject::kNothing) continue;
        (IsPlainStaticMesh(*object) ? m_meshObjects : m_otherObjects).push_back(object);
    }
}

void CPLevelBranch::Build(int32_t depth) {
    // A node with fewer than two objects, or one at kMaxDepth, stays a leaf holding all its
    // objects.
    if (m_objects.size() < 2 || depth >= kMaxDepth) return;
    std::vector<PVector3> centres;
    centres.reserve(m_objects.size());
    CPBoundingBox centreBox;
    for (const TPtr<CPGameObject>& object : m_objects) {
        centres.push_back(LevelTreeBounds(*object).centre);
        CPBoundingBox point;
        point.min = point.max = centres.back();
        centreBox.MergeNoRecompute(point);
    }
    centreBox.Recompute();
    const PVector3 extent = centreBox.max - centreBox.min;
    // Ties pick x before y before z. For example, a centre extent of (4, 10, 1) splits along y.
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    // The split is the midpoint of the extreme centres, not their median, so the two halves can
    // differ greatly in size.
    const float split = Axis(centreBox.centre, axis);
    Objects greater, other;
    // A centre exactly on the split goes to the second half.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        (Axis(centres[i], axis) > split ? greater : other).push_back(m_objects[i]);
    }
    // When every centre has the same coordinate on the axis (for example, two objects centred at
    // one point), nothing can be separated and the node stays a leaf.
    if (greater.empty() || other.empty()) return;
    m_first = new CPLevelBranch();
    m_second = new CPLevelBranch();
    m_first->SetObjects(greater);
    m_first->Build(depth + 1);
    m_second->SetObjects(other);
    m_second->Build(depth + 1);
}

void CPLevelBranch::UpdateActive(float x, float y, float radius) {
    // The test uses x and y only and compares against a square, with strict inequalities. With a
    // centre x of 100, a half extent of 10 and a radius of 50, x must lie strictly between 40 and
    // 160.
    const bool inRange = std::fabs(y - m_bounds.centre.y) < radius + m_bounds.halfExtents.y &&
                         std::fabs(x - m_bounds.centre.x) < radius + m_bounds.halfExtents.x;
    if (inRange) {
        if (IsLeaf()) {
            // An already active leaf is left alone, so its objects are not added to the world
            // twice.
            if (!m_active) ActivateLeaf();
        } else {
            m_first->UpdateActive(x, y, radius);
            m_second->UpdateActive(x, y, radius);
        }
        // An inner node counts as active once it has passed its range test, even if none of its
        // leaves did.
        m_active = true;
    } else if (m_active) {
        if (IsLeaf()) {
            DeactivateLeaf();
        } else {
            // Each child's other list covers its whole subtree, so this deactivates every non-mesh
            // object below. ClearActive then resets every flag below.
            m_first->RemoveObjectsFromWorld();
            m_second->RemoveObjectsFromWorld();
            ClearActive();
        }
    }
}

void CPLevelBranch::ActivateLeaf() {
    for (const TPtr<CPGameObject>& object : m_objects) {
        // Only objects with collision get their physics body added, but every object is activated
        // at priority 200.
        if (CPPhysicData* data = PhysicDataOf(*object); data && object->HasCollision()) data->AddToWorld();
        object->Activate(kObjectPriority);
    }
}

void CPLevelBranch::DeactivateLeaf() {
    for (const TPtr<CPGameObject>& object : m_objects) {
        // Removal is attempted for every object that has physics data, whatever its collision
        // flag.
        if (CPPhysicData* data = PhysicDataOf(*object)) data->RemoveFromWorld();
        object->Deactivate();
    }
    m_active = false;
}

void CPLevelBranch::ClearActive() {
    m_active = false;
    if (IsLeaf()) return;
    m_first->ClearActive();
    m_second->ClearActive();
}

void CPLevelBranch::RemoveObjectsFromWorld() {
    for (const TPtr<CPGameObject>& object : m_otherObjects) object->Deactivate();
}

void CPLevelBranch::CollectVisible(const CPPerspectiveCamera& camera) {
    // A subtree whose box the camera does not see is skipped whole.
    if (!camera.TestBox(m_bounds.min, m_bounds.max)) return;
    if (IsLeaf()) {
        SubmitObjects();
        return;
    }
    m_first->CollectVisible(camera);
    m_second->CollectVisible(camera);
}

void CPLevelBranch::SubmitObjects() {
    CPRender* render = GetRender();
    // Nothing is submitted without a renderer or a render block.
    if (!render) return;
    const TPtr<CPRenderBlock> block = render->GetRenderBlock();
    if (!block) return;
    for (const TPtr<CPGameObject>& object : m_otherObjects) block->AddObject(object);
    for (const TPtr<CPGameObject>& object : m_meshObjects) {
        block->AddObject(object);
        // A shadow-casting mesh with a shadow material is submitted a second time with that
        // material.
        if (object->CastsShadow() && object->GetShadowMaterial()) {
            block->AddObjectWithMaterial(object->GetShadowMaterial(), object);
        }
    }
}

void CPLevelBranch::ReserveBatches(CPRenderBlock& block) const {
    // The reservation uses this node's lists, which span its subtree, plus kObjectsBeside.
    block.ReserveFor(m_otherObjects, m_meshObjects, kObjectsBeside);
}

bool CPLevelBranch::CrossRay(SPRayQuery& query) {
    if (!m_bounds.IntersectsSegment(query.origin, query.direction, query.distance)) return false;
    if (!IsLeaf()) {
        // Both children are always walked, because combining the calls with || would skip the
        // second child and could miss a nearer hit kept in the query.
        const bool first = m_first->CrossRay(query);
        const bool second = m_second->CrossRay(query);
        return first || second;
    }
    bool hit = false;
    for (const TPtr<CPGameObject>& object : m_objects) {
        // Every object is tested, without stopping at the first hit, so the query ends with the
        // nearest hit.
        if (object->RayHit(query)) hit = true;
    }
    return hit;
}

void CPLevelBranch::QuerySphere(const PVector3& centre, float radius, Objects& out) const {
    QuerySphere(centre, radius, false, out);
}

void CPLevelBranch::QuerySphereExceptLand(const PVector3& centre, float radius, Objects& out) const {
    QuerySphere(centre, radius, true, out);
}

void CPLevelBranch::QuerySphere(const PVector3& centre, float radius, bool exceptLand, Objects& out) const {
    if (!m_bounds.IntersectsSphere(centre, radius)) return;
    if (!IsLeaf()) {
        m_first->QuerySphere(centre, radius, exceptLand, out);
        m_second->QuerySphere(centre, radius, exceptLand, out);
        return;
    }
    for (const TPtr<CPGameObject>& object : m_objects) {
        if (exceptLand && object->GetName() == "land") continue;
        // Leaf objects are tested by part bounds only, which can be smaller than the node box that
        // also holds the visual bounds.
        if (object->GetPartBounds().IntersectsSphere(centre, radius)) out.push_back(object);
    }
}
