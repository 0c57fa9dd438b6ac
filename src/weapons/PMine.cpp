/*
 * Implements a physics mine. SetParams looks up the trigger radius through the installed game,
 * loads "<name>.rdf" and stores the explosion name and timer mode. Launch sets the mine at rest
 * with identity rotation and throws it into the physics world. Each Update then ages it, draws its
 * shadow and queries the objects around it. When it is triggered or its time ends, it spawns its
 * explosion where required, leaves the physics world and returns false.
 */
#include "weapons/PMine.h"

#include <algorithm>
#include <optional>

#include "core/FieldNumbers.h"
#include "core/PGlobalTimer.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"
#include "weapons/FoundObjects.h"
#include "weapons/IWeaponsGame.h"
#include "weapons/WeaponWorld.h"

namespace {

// The throw: this many times the launch direction, as an impulse.
constexpr float kThrow = 15.0f;

}  // namespace

bool CPMine::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    CPFieldNumbers numbers(fields);
    definition->lifetime = numbers.Float(1);
    if (!AllNumbersFinite(numbers)) return false;
    const IWeaponsGame* game = IWeaponsGame::Installed();
    // With no installed game the lookup counts as not found, so the line is refused.
    const std::optional<float> triggerRadius = game ? game->FindMineTriggerRadius(GetName()) : std::nullopt;
    if (!triggerRadius) return RefuseDefinition("no mine layer of that name in m_info.dat");
    definition->triggerRadius = *triggerRadius;
    if (!LoadPhysicalModel(GetName() + ".rdf")) return false;
    definition->explosion = fields[0];
    // Only the exact text "timer" turns timer mode on.
    definition->timerMode = fields[2] == "timer";
    m_definition = std::move(definition);
    return CPWeaponObject::SetParams(fields);
}

TPtr<CPWeaponObject> CPMine::Clone() {
    TPtr<CPMine> clone(new CPMine(GetName()));
    CopySoundTo(*clone);
    clone->CopyFrom(TPtr<CPGameObject>(this));
    clone->AdoptCopiedRenderObject();
    clone->m_definition = m_definition;
    return clone;
}

void CPMine::Launch(const PVector3& position, const PVector3& direction, float, CPSmartPointer, void*, bool) {
    SetPosition(position);
    SetRotation(QuaternionIdentity());
    UpdateTransform();
    m_elapsed = 0.0f;
    CPPhysicData* physics = PhysicDataOf(*this);
    // Without physics data the mine is placed but not thrown; its Update still runs the timer and
    // the trigger.
    if (!physics) return;
    physics->AddToWorld();
    if (CPPhysics* world = GetPhysics()) world->TrackObject(TPtr<CPGameObject>(this));
    PushObject(*this, direction * kThrow, position);
}

bool CPMine::Update() {
    // Checked before aging, so with a lifetime of 0 the first Update already ends the mine.
    if (m_elapsed >= m_definition->lifetime) {
        // The timed blast points straight up; the triggered one below uses the longer upward
        // vector (0, 0, 5).
        if (m_definition->timerMode) Explode({0.0f, 0.0f, 1.0f});
        LeaveWorld();
        return false;
    }
    m_elapsed += g_frameDelta;
    // The shadow is queued every frame the mine stays armed, and only when it is visible, casts
    // shadows and has a shadow material.
    DrawShadow();
    if (EnemyWithinReach()) {
        Explode({0.0f, 0.0f, 5.0f});
        LeaveWorld();
        return false;
    }
    return true;
}

void CPMine::DrawShadow() {
    if (!IsVisible() || !CastsShadow() || !GetShadowMaterial()) return;
    CPRender* render = GetRender();
    const TPtr<CPRenderBlock> block = render ? render->GetRenderBlock() : nullptr;
    if (block) block->AddObjectWithMaterial(GetShadowMaterial(), TPtr<CPGameObject>(this));
}

bool CPMine::EnemyWithinReach() {
    FoundObjects found;
    GetWeaponWorld().QueryObjects(GetPosition(), m_definition->triggerRadius, found.List(), false);
    // Any object with an entity triggers the mine, and objects without one never do.
    return std::any_of(found.List().begin(), found.List().end(),
                       [](const TPtr<CPGameObject>& object) { return object->GetEntity() != nullptr; });
}

void CPMine::Explode(const PVector3& direction) {
    SpawnFollowUp(m_definition->explosion, GetPosition(), direction, -1.0f, false);
}

void CPMine::LeaveWorld() {
    if (CPPhysicData* physics = PhysicDataOf(*this)) physics->RemoveFromWorld();
    if (CPPhysics* world = GetPhysics()) world->DeactivateObject(TPtr<CPGameObject>(this));
}
