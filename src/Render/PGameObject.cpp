/*
 * Implements the scene object tree: building and searching children, transform updates that push
 * each parent's world matrix and bounds through its subtree, entering and leaving the kernel's
 * tasks with script events, deep copying, ray tests against part boxes, and damage, flame and
 * explosion effects. Setters only mark state dirty, so UpdateTransform must run before world
 * matrices, boxes or bounds are read. Activate and Leave walk the subtree together with the kernel
 * and the script manager. CopyFrom deactivates the object and empties it before rebuilding it from
 * the source.
 */
#include "Render/PGameObject.h"

#include <algorithm>
#include <cstdint>

#include "core/PKernel.h"
#include "core/TextHelpers.h"
#include "platform/Random.h"
#include "Render/IBodyBinding.h"
#include "Render/IExplosionSpawner.h"
#include "Render/ISceneEntity.h"
#include "Render/ISceneGameRules.h"
#include "Render/PAnimatedObject.h"
#include "Render/PLight.h"
#include "Render/PMaterial.h"
#include "Render/PParticlesManager.h"
#include "Render/PPartAnimation.h"
#include "Render/PRenderObject.h"
#include "Render/PSprite.h"
#include "Render/ShadowProjection.h"
#include "script/PLuaScript.h"
#include "script/PScriptManager.h"
#include "script/ScriptHandles.h"

namespace {

// Buckets each name map asks for at construction.
constexpr size_t kMapBuckets = 100;

}  // namespace

// All four matrices start as identity, so an object that was never updated still has a usable
// world matrix.
CPGameObject::CPGameObject(const std::string& name)
    : m_partAnimations(kMapBuckets),
      m_parentWorld(MatrixIdentity()),
      m_local(MatrixIdentity()),
      m_animationMatrix(MatrixIdentity()),
      m_world(MatrixIdentity()),
      m_childByName(kMapBuckets),
      m_name(name) {}

CPGameObject::~CPGameObject() {
    // No "delete_object": the handle would name an object that is being freed.
    Leave(false);
    // Children that other holders keep alive must not point at the parent being freed.
    for (const TPtr<CPGameObject>& child : m_children) child->m_parent = nullptr;
    // A binding whose owner is now another object is left alone.
    if (m_bodyBinding && m_bodyBinding->GetOwner() == this) m_bodyBinding->DetachOwner();
    // Leave returns early for an inactive object, so this also stops the emitter of one that was
    // never activated.
    if (m_kind == kEmitter) {
        if (IPTask* emitter = GetEmitter()) emitter->Stop();
    }
}

int32_t CPGameObject::GetSize() const { return static_cast<int32_t>(sizeof(CPGameObject)); }

std::string CPGameObject::GetClassName() const { return "CPGameObject - " + m_name; }

// ---------------------------------------------------------------------------------------------
// Tree

void CPGameObject::CollectObjects(std::vector<TPtr<CPGameObject>>& objects) {
    objects.emplace_back(this);
    for (const TPtr<CPGameObject>& child : m_children) child->CollectObjects(objects);
}

// Whether the child has no holder but this object (its place among the children and, when it
// is the one filed under its name, that entry).
bool CPGameObject::HoldsAlone(const CPGameObject& child) const {
    const auto named = m_childByName.find(child.m_name);
    const bool filed = named != m_childByName.end() && named->second.Get() == &child;
    // A child filed under its name is counted twice by this object (vector and map), so a count of
    // 2 means no other holder; a child shadowed in the map by a later child of the same name is
    // counted only by the vector, so 1.
    return child.GetRefCount() == (filed ? 2 : 1);
}

bool CPGameObject::IsSelfOrAncestor(const CPGameObject* object) const {
    // Walks up the parent pointers; AddChild and CopyFrom use this to refuse a cycle.
    for (const CPGameObject* node = this; node; node = node->m_parent) {
        if (node == object) return true;
    }
    return false;
}

bool CPGameObject::AddChild(TPtr<CPGameObject> child) {
    if (!child || IsSelfOrAncestor(child.Get())) return false;
    // The parent pointer is plain; the child is counted by the vector and the name map.
    child->m_parent = this;
    m_children.push_back(child);
    m_childByName[child->m_name] = child;
    return true;
}

TPtr<CPGameObject> CPGameObject::GetChild(const std::string& name) const {
    const auto found = m_childByName.find(name);
    return found == m_childByName.end() ? nullptr : found->second;
}

TPtr<CPGameObject> CPGameObject::FindChild(const std::string& name) const {
    if (TPtr<CPGameObject> child = GetChild(name)) return child;
    for (const TPtr<CPGameObject>& child : m_children) {
        if (TPtr<CPGameObject> found = child->FindChild(name)) return found;
    }
    return nullptr;
}

TPtr<CPGameObject> CPGameObject::GetParent() const { return m_parent; }

TPtr<CPGameObject> CPGameObject::GetRoot() {
    CPGameObject* node = this;
    while (!node->m_script && node->m_parent) node = node->m_parent;
    return node;
}

void CPGameObject::SetScript(TPtr<CPLuaScript> script) {
    // Clears static on the whole subtree, so none of it is batched as unchanging geometry.
    SetStaticInSubtree(false);
    m_script = script.Get();
}

TPtr<CPLuaScript> CPGameObject::GetScript() const { return m_script; }

void CPGameObject::SetStaticInSubtree(bool isStatic) {
    m_static = isStatic;
    for (const TPtr<CPGameObject>& child : m_children) child->SetStaticInSubtree(isStatic);
}

void CPGameObject::SetEnabled(bool enabled) {
    m_visible = enabled;
    for (const TPtr<CPGameObject>& child : m_children) child->SetEnabled(enabled);
}

void CPGameObject::SetAttachment(Kind kind, CPSmartPointer attachment) {
    m_kind = kind;
    m_attachment = std::move(attachment);
}

void CPGameObject::AddPartAnimation(const std::string& name, TPtr<CPPartAnimation> animation) {
    // A part animation moves the object through the animation matrix, so its geometry is no longer
    // static.
    m_static = false;
    if (name == "idle") {
        // This is the task Activate adds and Leave stops; a later "idle" replaces it, and a null
        // one clears it.
        m_updateTask = animation;
        if (animation) animation->SetLoop(true);
    }
    m_partAnimations[name] = std::move(animation);
}

// ---------------------------------------------------------------------------------------------
// Transforms

void CPGameObject::SetPosition(const PVector3& position) {
    m_position = position;
    // Only marks the object; several setters before one UpdateTransform cost a single rebuild.
    m_moved = false;
    m_dirty = true;
    m_localDirty = true;
    // The physics body is moved now, not on the next update.
    if (m_bodyBinding) m_bodyBinding->SetAnimatedBodyPosition(position);
}

void CPGameObject::SetRotation(const PQuaternion& rotation) {
    m_rotation = rotation;
    m_moved = false;
    m_dirty = true;
    m_localDirty = true;
    if (m_bodyBinding) m_bodyBinding->SetRotation(rotation);
}

void CPGameObject::SetAnimationMatrix(const PMatrix& matrix) {
    m_animationMatrix = matrix;
    m_moved = false;
    m_dirty = true;
    m_localDirty = true;
}

void CPGameObject::SetParentMatrix(const PMatrix& parentWorld) {
    m_parentWorld = parentWorld;
    m_moved = false;
    // Only the world depends on the parent, so m_localDirty stays as it was and the local matrix
    // is reused.
    m_dirty = true;
}

void CPGameObject::SetObb(const CPObb& box) {
    m_obb = box;
    // The visual bounds restart from this box alone; the children's bounds come back only on the
    // next UpdateTransform.
    m_visualBounds.SetFromObb(m_obb);
}

void CPGameObject::UpdateTransform() {
    // A clean object returns at once; UpdateChildren dirties every child, so a moved parent always
    // reaches its whole subtree.
    if (!m_dirty) return;
    if (m_localDirty) {
        m_local = m_animationMatrix * MatrixRotationQuaternion(m_rotation) *
                  MatrixTranslation(m_position.x, m_position.y, m_position.z);
        m_localDirty = false;
    }
    // The world is computed before UpdateChildren copies it into each child.
    m_world = m_local * m_parentWorld;
    // Own boxes go first so the children's bounds merge into fresh ones; Recompute comes last,
    // after the shadow and the merges, which MergeNoRecompute leaves pending.
    if (m_keepsBounds) UpdateBoxes();
    UpdateChildren();
    if (m_keepsBounds) {
        if (m_shadow) m_visualBounds.AddShadow(g_shadowProjection);
        m_visualBounds.Recompute();
    }
    // Set only after a real recompute; a mesh clears it once it has transformed its vertices.
    m_moved = true;
    m_dirty = false;
    // Only meshes and animated objects are handed the world matrix here.
    if (m_kind == kMesh) {
        if (CPRenderObject* mesh = m_attachment.Get<CPRenderObject>()) mesh->SetWorld(m_world);
    } else if (m_kind == kAnimated) {
        if (CPAnimatedObject* animated = m_attachment.Get<CPAnimatedObject>()) animated->SetWorld(m_world);
    }
}

void CPGameObject::UpdateBoxes() {
    for (CPObb& box : m_parts) {
        // Each part's world is its local matrix in the object's frame followed by the object's
        // world.
        box.SetWorld(box.GetLocal() * m_world);
        box.Update();
    }
    m_obb.SetWorld(m_obb.GetLocal() * m_world);
    m_obb.Update();
    // Both bounds restart from this object's own boxes, dropping earlier merges of children;
    // UpdateChildren adds the children back.
    m_visualBounds.SetFromObb(m_obb);
    m_partBounds.SetFromObbs(m_parts);
}

void CPGameObject::UpdateChildren() {
    for (const TPtr<CPGameObject>& child : m_children) {
        // Forces each child to recompute even if it is clean, with this object's new world as its
        // parent matrix.
        child->m_moved = false;
        child->m_parentWorld = m_world;
        child->m_dirty = true;
        child->UpdateTransform();
        // A parent that keeps no bounds still updates its children's transforms; it only skips the
        // merging.
        if (!m_keepsBounds) continue;
        m_partBounds.Merge(child->m_partBounds);
        m_visualBounds.MergeNoRecompute(child->m_visualBounds);
    }
}

void CPGameObject::SetKeepsBounds(bool keeps) {
    m_keepsBounds = keeps;
    for (const TPtr<CPGameObject>& child : m_children) child->SetKeepsBounds(keeps);
}

// ---------------------------------------------------------------------------------------------
// Activation and events

IPTask* CPGameObject::GetEmitter() const { return m_attachment.Get<IPTask>(); }

void CPGameObject::SendToScript(const char* command, const std::string& params) const {
    CPScriptManager* manager = GetScriptManager();
    if (!m_script || !manager) return;
    manager->SendCommandByObject(TPtr<CPLuaScript>(m_script), command, params);
}

void CPGameObject::Activate(int32_t priority) {
    // Repeated calls do nothing; m_active turns true before the subtree is walked, and even when
    // no kernel exists.
    if (m_active) return;
    m_active = true;
    CPKernel* kernel = GetKernel();
    if (IPTask* task = m_updateTask.Get<IPTask>(); task && kernel) {
        task->SetPriority(priority);
        kernel->AddTask(TPtr<IPTask>(task));
    }
    // Only a visible emitter-kind object whose emitter is not already running adds it, so a hidden
    // emitter is not started.
    if (IPTask* emitter = GetEmitter(); m_kind == kEmitter && m_visible && emitter && kernel && !emitter->IsRunning()) {
        emitter->SetPriority(priority);
        kernel->AddTask(TPtr<IPTask>(emitter));
    }
    // By index: a derived child's Activate may add children.
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Activate(priority);
    // The script comes after the children, so each child's "add_object" reaches its script before
    // the parent's.
    if (m_script) {
        m_script->SetPriority(priority);
        if (kernel) kernel->AddTask(TPtr<IPTask>(m_script));
        m_script->HoldReference(*this);  // the script's, given back through the script function Release
        SendToScript("add_object", HandleToString(this));
    }
}

void CPGameObject::Deactivate() { Leave(true); }

void CPGameObject::Leave(bool notify) {
    if (!m_active) return;
    // Stopped whenever an active emitter-kind object leaves, whether or not Activate started it.
    if (m_kind == kEmitter) {
        if (IPTask* emitter = GetEmitter()) emitter->Stop();
    }
    m_active = false;
    if (IPTask* task = m_updateTask.Get<IPTask>()) task->Stop();
    for (size_t i = 0; i < m_children.size(); ++i) {
        CPGameObject& child = *m_children[i];
        // While freeing, a child that only this object holds goes with it and leaves silently; a
        // child held elsewhere outlives it and leaves with its own "delete_object".
        if (!notify && HoldsAlone(child)) {
            child.Leave(false);
        } else {
            child.Deactivate();
        }
    }
    // Sent last, after every child has sent its own.
    if (notify) SendToScript("delete_object", HandleToString(this));
}

void CPGameObject::OnAnimationEnd() { SendToScript("animation_end", HandleToString(this)); }

void CPGameObject::PlayAnimation(const SPAnimationRequest& request, bool restart) {
    if (m_kind == kAnimated) {
        if (CPAnimatedObject* animated = m_attachment.Get<CPAnimatedObject>()) animated->Play(request, restart);
    }
    for (const TPtr<CPGameObject>& child : m_children) child->PlayAnimation(request, restart);
}

// ---------------------------------------------------------------------------------------------
// Copying

void CPGameObject::ClearContents() {
    // Parent pointers are cleared before letting go, since a child may still be held elsewhere.
    for (const TPtr<CPGameObject>& child : m_children) child->m_parent = nullptr;
    m_children.clear();
    m_childByName.clear();
    m_parts.clear();
    m_partAnimations.clear();
    m_updateTask.Reset();
    m_attachment.Reset();
}

void CPGameObject::CopyFrom(TPtr<CPGameObject> sourcePointer) {
    const CPGameObject* source = sourcePointer.Get();
    // Copying an ancestor would copy this object into its own subtree.
    if (!source || IsSelfOrAncestor(source)) return;
    // What the object held runs as tasks while it is in the world: it leaves first, so that no
    // task goes on moving a part or an emitter that the copy lets go of.
    Deactivate();
    ClearContents();
    // Set before CopyAttachment, which switches on the source's kind, so the kind and the new
    // attachment agree.
    m_kind = source->m_kind;
    CopyAttachment(*source);
    m_parts = source->m_parts;
    CopyPartAnimations(*source);
    CopyChildren(*source);
    m_shadowMaterial = source->m_shadowMaterial;
    m_damagedMaterial = source->m_damagedMaterial;
    m_flameIndex = source->m_flameIndex;
    m_damageClass = source->m_damageClass;
    m_health = source->m_health;
    m_reward = source->m_reward;
    m_position = source->m_position;
    m_rotation = source->m_rotation;
    m_parentWorld = source->m_parentWorld;
    m_local = source->m_local;
    m_animationMatrix = source->m_animationMatrix;
    m_world = source->m_world;
    m_visualBounds = source->m_visualBounds;
    m_obb = source->m_obb;
    // The dirty flags make UpdateTransform rebuild the local matrix from the copied position,
    // rotation and animation.
    m_moved = false;
    m_dirty = true;
    m_localDirty = true;
    m_name = source->m_name;
    m_visible = source->m_visible;
    m_static = source->m_static;
    m_shadow = source->m_shadow;
    m_keepsBounds = source->m_keepsBounds;
    m_script = source->m_script;
    // Without a binding in the source, the binding this object already had is kept.
    if (source->m_bodyBinding) m_bodyBinding = source->m_bodyBinding->CopyFor(this);
    // Updates at once so the world, boxes and bounds match the new contents, children included.
    UpdateTransform();
}

void CPGameObject::CopyAttachment(const CPGameObject& source) {
    switch (source.m_kind) {
        // Each kind builds a new attachment owned by this object; a null source attachment leaves
        // it empty after ClearContents.
        case kMesh:
            if (CPRenderObject* mesh = source.m_attachment.Get<CPRenderObject>()) {
                TPtr<CPRenderObject> copy(new CPRenderObject(this));
                copy->CopyFrom(TPtr<CPRenderObject>(mesh));
                copy->SetOwner(this);
                m_attachment = copy;
            }
            break;
        case kLight:
            if (CPLight* light = source.m_attachment.Get<CPLight>()) {
                TPtr<CPLight> copy(new CPLight);
                copy->SetFollowed(this);
                copy->SetLight(light->GetLight());
                m_attachment = copy;
            }
            break;
        case kSprite:
            if (const CPSprite* sprite = source.m_attachment.Get<CPSprite>()) {
                TPtr<CPSprite> copy(new CPSprite(sprite->GetSpriteSize()));
                copy->SetMaterial(sprite->GetMaterial());
                copy->SetAngle(sprite->GetAngle());
                copy->SetOwner(this);
                m_attachment = copy;
            }
            break;
        case kEmitter:
            // The cloned system is not added to the kernel until Activate.
            if (const CPParticleSystem* emitter = source.m_attachment.Get<CPParticleSystem>()) {
                TPtr<CPParticleSystem> copy = emitter->CloneSystem();
                copy->SetOwner(this);
                m_attachment = copy;
            }
            break;
        case kAnimated:
            if (CPAnimatedObject* animated = source.m_attachment.Get<CPAnimatedObject>()) {
                TPtr<CPAnimatedObject> copy(new CPAnimatedObject(this));
                copy->CopyFrom(TPtr<CPAnimatedObject>(animated));
                copy->SetOwner(this);
                m_attachment = copy;
            }
            break;
        default: break;
    }
}

void CPGameObject::CopyPartAnimations(const CPGameObject& source) {
    for (const auto& [name, animation] : source.m_partAnimations) {
        TPtr<CPPartAnimation> copy(new CPPartAnimation);
        copy->CopyFrom(animation.Get());
        copy->SetTarget(this);
        // AddPartAnimation also makes the "idle" copy the looping update task; the static flag it
        // clears is overwritten from the source later in CopyFrom.
        AddPartAnimation(name, copy);
    }
}

void CPGameObject::CopyChildren(const CPGameObject& source) {
    for (const TPtr<CPGameObject>& child : source.m_children) {
        TPtr<CPGameObject> copy(new CPGameObject(child->m_name));
        // Set before CopyFrom, so the copy's ancestor check walks up through this object.
        copy->m_parent = this;
        copy->CopyFrom(child);
        // Filed directly, not through AddChild, so duplicate names map to the last copy, as in the
        // source.
        m_children.push_back(copy);
        m_childByName[child->m_name] = copy;
    }
}

// ---------------------------------------------------------------------------------------------
// Ray queries

bool CPGameObject::RayHit(SPRayQuery& query) {
    if (!m_collision || query.skip == this) return false;
    // Part bounds cover the subtree, so a miss here rules out every descendant too.
    if (!m_partBounds.IntersectsSegment(query.origin, query.direction, query.distance)) return false;
    bool hit = false;
    for (const CPObb& box : m_parts) {
        // Every box is tested, not only up to the first hit.
        if (box.IntersectSegment(query.origin, query.direction, query.distance, query.hitPlane)) hit = true;
    }
    if (hit) {
        query.hitObject = this;
        query.hitOwner = GetRoot();
    }
    // Children are tested even after a hit here; a child that hits sets hitObject to itself
    // afterwards.
    for (const TPtr<CPGameObject>& child : m_children) {
        if (child->RayHit(query)) hit = true;
    }
    return hit;
}

// ---------------------------------------------------------------------------------------------
// Damage and destruction

void CPGameObject::Damage(const PVector3& position, const PVector3& direction, float amount, DamageKind kind) {
    // Silent damage skips the script event and OnHit but still reaches the enemy and the health.
    if (!kind.silent) {
        SendToScript("damage", FloatText(amount));
        if (amount > 0.0f) OnHit(position, direction);
    }
    const ISceneGameRules* rules = ISceneGameRules::Installed();
    // Without installed rules the factor is 1: an amount of 10 takes 10 health, and with a factor
    // of 0.5 it takes 5.
    const float factor = rules ? rules->GetDamageFactor() : 1.0f;
    if (m_entity && m_bodyBinding && m_entity->IsLiveEnemy()) {
        m_entity->OnDamage(position, direction, amount * factor, kind);
    }
    // A health that is not above 0, NaN included, stops here, so later hits on a destroyed object
    // change nothing.
    if (m_damageClass != kDestructible || !IsCurrentTarget() || !(m_health > 0.0f)) return;
    m_health -= amount * factor;
    // Every counted hit calls Explode; StartFlame sets the flame index to -1, so only the first
    // one lights a flame.
    Explode(0);
    // A "front" object's Explode sets health to 0, so its first counted hit always ends here in
    // Destroyed.
    if (m_health <= 0.0f) Destroyed();
}

bool CPGameObject::IsCurrentTarget() const {
    const ISceneGameRules* rules = ISceneGameRules::Installed();
    return rules && rules->IsCurrentTarget(*this, m_checkPoint);
}

void CPGameObject::StartFlame() {
    CPParticlesManager* particles = GetParticlesManager();
    // Returning here keeps m_flameIndex, so a later hit tries again.
    if (m_flameIndex < 0 || !particles) return;
    m_flame = particles->CloneFlame(m_flameIndex);
    if (m_flame) {
        m_flame->SetPriority(kFlamePriority);
        if (CPKernel* kernel = GetKernel()) kernel->AddTask(m_flame);
        // The flame gets its own emitter-kind child that owns it, so it moves with this object.
        TPtr<CPGameObject> holder(new CPGameObject("flame"));
        holder->SetAttachment(kEmitter, m_flame);
        m_flame->SetOwner(holder.Get());
        AddChild(holder);
        // Setting the same position only marks the object dirty (and moves an animated body), so
        // UpdateTransform places the new child at once.
        SetPosition(m_position);
        UpdateTransform();
    }
    // Cleared even when cloning failed, so the object tries its flame once.
    m_flameIndex = -1;
}

void CPGameObject::Destroyed() {
    IExplosionSpawner* spawner = IExplosionSpawner::Installed();
    if (m_name != "front" && spawner) spawner->PlayExplosionSound("big_exp");
    if (ISceneGameRules* rules = ISceneGameRules::Installed()) rules->OnTargetDestroyed(*this, m_reward);
    // A burning flame is told to burn out, not stopped.
    if (m_flame) m_flame->SetBurnOut(true);
}

void CPGameObject::Explode(int32_t /*strength*/) {
    if (m_name != "front") {
        StartFlame();
        return;
    }
    // A "front" object without a damaged material only has its health zeroed.
    if (m_damagedMaterial) {
        ShowDamagedMaterial();
        if (m_damageClass == kDestructible) SpawnExplosion("mine_exp2");
    }
    m_health = 0.0f;
}

void CPGameObject::SecondaryExplosion() {
    if (m_damagedMaterial) {
        ShowDamagedMaterial();
        if (m_damageClass == kDestructible) SpawnExplosion("rocket_exp3");
    }
    for (const TPtr<CPGameObject>& child : m_children) child->SecondaryExplosion();
}

void CPGameObject::ShowDamagedMaterial() {
    if (m_kind == kMesh) {
        if (CPRenderObject* mesh = m_attachment.Get<CPRenderObject>()) mesh->SetMaterial(m_damagedMaterial);
    } else if (m_kind == kAnimated) {
        if (CPAnimatedObject* animated = m_attachment.Get<CPAnimatedObject>()) animated->SetMaterial(m_damagedMaterial);
    }
}

void CPGameObject::SpawnExplosion(const char* name) const {
    const PVector3 h = m_partBounds.HalfExtentsOrZero();
    const float uz = platform::RandUnit();
    const float uy = platform::RandUnit();
    const float ux = platform::RandUnit();
    // The offset is from the position, not the bounds' centre: x is (u − 0.5)·h.x, y likewise, and
    // z is u·h.z/2, above only; half extents (4,2,2) with every u at 0.5 give (0,0,0.5).
    const PVector3 point = m_position + PVector3{ux * h.x - h.x / 2.0f, uy * h.y - h.y / 2.0f, uz * h.z / 2.0f};
    if (IExplosionSpawner* spawner = IExplosionSpawner::Installed()) spawner->SpawnExplosion(name, point);
}

void CPGameObject::Sink() {
    // Each angle is 0.025 − 0.05·u: u = 0 gives 0.025, u = 1 gives −0.025.
    const float pitch = 0.025f - 0.05f * platform::RandUnit();
    const float yaw = 0.025f - 0.05f * platform::RandUnit();
    // The random tilt is applied after the current rotation.
    const PMatrix tilted = MatrixRotationQuaternion(m_rotation) * MatrixRotationYawPitchRoll(yaw, pitch, 0.0f);
    m_rotation = QuaternionRotationMatrix(tilted);
    m_moved = false;
    m_dirty = true;
    m_localDirty = true;
    // The drop of 0.25·u lowers z; the dirty flags set above let UpdateTransform rebuild the local
    // matrix.
    m_position.z -= 0.25f * platform::RandUnit();
    UpdateTransform();
}

// ---------------------------------------------------------------------------------------------
// The enemy link

void CPGameObject::MaybeSetGibOnDeath(bool gib) {
    if (!m_entity) return;
    if (platform::Rand() % 2 == 1) m_entity->SetGibOnDeath(gib);
}

void CPGameObject::OnAnimationStopped() {
    if (m_entity) m_entity->OnAnimationStopped();
}

void CPGameObject::OnAnimationReport(float value) {
    if (m_entity) m_entity->OnAnimationReport(value);
}

void CPGameObject::OnAnimationMark(float value) {
    if (m_entity) m_entity->OnAnimationMark(value);
}
