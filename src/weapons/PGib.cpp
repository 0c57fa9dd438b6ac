/*
 * Implements thrown debris. CPDebris supplies the shared life cycle: Throw places the piece,
 * activates it, enters its physics data into the world and pushes it. Age counts frame time and
 * calls LeaveWorld once the lifetime is exceeded, which deactivates the piece and takes it out of
 * the physics world. CPGib adds a particle system child when its line is read and then only ages;
 * CPGib1 lifts its start above the ground and emits particle puffs at intervals. Each Launch
 * resets m_elapsed before Throw, and Update returns false once Age does.
 */
#include "weapons/PGib.h"

#include <algorithm>

#include "core/FieldNumbers.h"
#include "core/PGlobalTimer.h"
#include "core/Fields.h"
#include "core/TextHelpers.h"
#include "math/PMathConstants.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "platform/Random.h"
#include "Render/PObjectLoader.h"
#include "Render/PParticleSpawnInfo.h"
#include "Render/PParticlesManager.h"
#include "weapons/WeaponMath.h"

namespace {

constexpr int32_t kActivePriority = 20;
constexpr float kThrow = 3.0f;
constexpr float kSpin = 0.1f;
// How far above its half height a piece starts.
constexpr float kLift = 0.01f;

}  // namespace

void CPDebris::Throw(const PVector3& position, const PVector3& direction) {
    SetPosition(position);
    UpdateTransform();
    Activate(kActivePriority);
    CPPhysicData* physics = PhysicDataOf(*this);
    // Without physics data the piece stays placed and active, but it is neither entered into the
    // world nor pushed.
    if (!physics) return;
    physics->AddToWorld();
    if (CPPhysics* world = GetPhysics()) world->TrackObject(TPtr<CPGameObject>(this));
    // Each offset maps RandUnit's value u to 2·u·kSpin − kSpin, so u from 0 to 1 gives −0.1 to
    // 0.1; pushing at that point off the centre adds the spin.
    const float r1 = platform::RandUnit() * 2.0f * kSpin - kSpin;
    const float r2 = platform::RandUnit() * 2.0f * kSpin - kSpin;
    const float r3 = platform::RandUnit() * 2.0f * kSpin - kSpin;
    PushObject(*this, direction * kThrow, position + PVector3{r1, r2, r3});
}

bool CPDebris::Age(float lifetime) {
    // The test comes before the increment. With lifetime 2 and frame delta 0.5, the frame that
    // finds 2.0 still lives, and the one that finds 2.5 ends the piece.
    if (m_elapsed > lifetime) {
        LeaveWorld();
        return false;
    }
    m_elapsed += g_frameDelta;
    return true;
}

void CPDebris::LeaveWorld() {
    Deactivate();
    if (CPPhysicData* physics = PhysicDataOf(*this)) physics->RemoveFromWorld();
    if (CPPhysics* world = GetPhysics()) world->DeactivateObject(TPtr<CPGameObject>(this));
}

bool CPGib::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    CPFieldNumbers numbers(fields);
    const float particleValue = numbers.Float(1);
    definition->lifetime = numbers.Float(3);
    // A model that fails to load refuses the line before anything is stored.
    if (!AllNumbersFinite(numbers) || !LoadPhysicalModel(fields[0])) return false;
    m_definition = std::move(definition);
    CPObjectLoader* loader = GetObjectLoader();
    // Field 2 holds the particle names separated by commas. With no loader, or no system made, the
    // gib simply has no trail.
    if (TPtr<CPGameObject> trail =
            loader ? loader->CreateParticleSystemObject(SplitFields(fields[2], ","), particleValue) : nullptr) {
        AddChild(trail);
    }
    return true;
}

TPtr<CPWeaponObject> CPGib::Clone() {
    TPtr<CPGib> clone(new CPGib(GetName()));
    CopySoundTo(*clone);
    clone->CopyFrom(TPtr<CPGameObject>(this));
    clone->m_definition = m_definition;
    return clone;
}

void CPGib::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer source,
                   void* extra, bool super) {
    m_elapsed = 0.0f;
    CPWeaponObject::Launch(position, direction, damage, std::move(source), extra, super);
    Throw(position, direction);
}

bool CPGib1::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    definition->trail = fields[2];
    CPFieldNumbers numbers(fields);
    definition->puffSize = numbers.Float(3);
    definition->puffLife = numbers.Float(4);
    definition->puffInterval = numbers.Float(5);
    definition->variants = AtoI(fields[6]);
    definition->lifetime = numbers.Float(7);
    if (!AllNumbersFinite(numbers)) return false;
    // Puff picks a variant by Rand() % variants, so zero variants would divide by zero.
    if (definition->variants < 1) return RefuseDefinition("needs at least one puff variant");
    m_definition = std::move(definition);
    return LoadPhysicalModel(fields[0]);
}

TPtr<CPWeaponObject> CPGib1::Clone() {
    TPtr<CPGib1> clone(new CPGib1(GetName()));
    CopySoundTo(*clone);
    clone->CopyFrom(TPtr<CPGameObject>(this));
    clone->m_definition = m_definition;
    return clone;
}

void CPGib1::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer source, void*,
                    bool) {
    m_elapsed = 0.0f;
    m_puffClock = 0.0f;
    CPWeaponObject::Launch(position, direction, damage, std::move(source), nullptr, false);
    const float halfHeight = GetObb().GetHalfSize().z;
    PVector3 start = position;
    // Keeps the box from starting below z = 0: half height 0.3 at z 0.1 moves the start to 0.31.
    if (start.z < halfHeight) start.z = halfHeight + kLift;
    Throw(start, direction);
}

bool CPGib1::Update() {
    if (!Age(m_definition->lifetime)) return false;
    Puff();
    return true;
}

void CPGib1::Puff() {
    m_puffClock += g_frameDelta;
    if (m_puffClock < m_definition->puffInterval) return;
    // The clock is reset to zero rather than reduced by the interval, so time past the interval is
    // dropped. The reset happens even when the check below makes no puff.
    m_puffClock = 0.0f;
    CPParticlesManager* particles = GetParticlesManager();
    // No puff is made below ground level or without a particles manager.
    if (GetPosition().z < 0.0f || !particles) return;
    CPParticleSpawnInfo puff;
    puff.name = m_definition->trail;
    puff.position = GetPosition();
    // Size and life are each scaled by 1 + 0.2·RandUnit, so a random value of 0.5 gives 10% more.
    puff.size = m_definition->puffSize * (1.0f + platform::RandUnit() * 0.2f);
    puff.life = m_definition->puffLife * (1.0f + platform::RandUnit() * 0.2f);
    puff.fade = true;
    // The particle's velocity.x carries the chosen variant index, and acceleration.x carries a
    // random angle between 0 and 2π.
    puff.velocity.x = static_cast<float>(platform::Rand() % m_definition->variants);
    puff.acceleration.x = platform::RandUnit() * 2.0f * kPi;
    particles->SpawnEffect(puff);
}
