/*
 * Loads the definition shared by both rockets and runs their two flight models. SetParams on a
 * prototype builds one immutable Definition, and CopyRocketTo hands the same pointer to every
 * clone. Each Launch resets the clone's own clocks before the base launch; after that the code
 * reads the start as m_launchPosition and m_launchDirection. Each Update advances the rocket clock
 * and tests one ray segment through CrossRay. It then either Strikes (damage, then burst) or moves
 * and smokes. Returning false ends the rocket.
 */
#include "weapons/PRocket.h"

#include <cmath>

#include "core/FieldNumbers.h"
#include "core/PGlobalTimer.h"
#include "math/PMathConstants.h"
#include "Render/PParticleSpawnInfo.h"
#include "Render/PParticlesManager.h"
#include "weapons/FoundObjects.h"
#include "weapons/WeaponMath.h"
#include "weapons/WeaponWorld.h"

namespace {

// The seeker's search angle passed to WedgeLines: a quarter of pi, 45 degrees.
constexpr float kWedgeAngle = kPi / 4.0f;
// Steer passes this times the frame delta to TurnToward, so a 0.02 s frame allows a turn of 0.07.
constexpr float kSeekTurn = 3.5f;
constexpr float kSeekBound = 100000.0f;
// A seeking rocket's ray reaches this many of its steps ahead.
constexpr float kSeekLookAhead = 3.0f;

}  // namespace

// Only an enemy owner tag makes the rocket an enemy's; any other tag counts as a player's.
bool CPRocketBase::SetParams(const WeaponFields& fields) {
    LoadModel(fields[0]);
    // Only shown: a rocket finds what it hits with its own ray, nothing tests its boxes.
    SetKeepsBounds(false);
    auto definition = std::make_shared<Definition>();
    definition->playerRocket = !IsEnemyTag(fields[1]);
    CPFieldNumbers numbers(fields);
    definition->speed = numbers.Float(2);
    definition->damage = numbers.Float(3);
    definition->explosion = fields[4];
    definition->smoke = fields[5];
    definition->puffSize = numbers.Float(6);
    definition->puffLife = numbers.Float(7);
    definition->smokeInterval = numbers.Float(8);
    definition->lookAhead = numbers.Float(9);
    // Comes from the prototype's name, not from a field.
    definition->seekerSmokes = GetName() != "srocket3";
    // Non-finite numbers refuse the line with no message.
    if (!AllNumbersFinite(numbers)) return false;
    if (!(definition->speed > 0.0f)) return RefuseDefinition("speed must be positive");
    // Stored only after both checks, so a refused line keeps any earlier definition.
    m_definition = std::move(definition);
    return CPWeaponObject::SetParams(fields);
}

// Clones share the definition; their clocks are reset by Launch, not copied.
void CPRocketBase::CopyRocketTo(CPRocketBase& target) {
    CopySoundTo(target);
    target.CopyFrom(TPtr<CPGameObject>(this));
    target.m_definition = m_definition;
}

bool CPRocketBase::CrossRay(SPRayQuery& query, bool enemies) {
    IPWeaponWorld& world = GetWeaponWorld();
    // A player's rocket uses CrossRayNoPlayer, so it never meets the player; an enemy's passes the
    // enemies flag, false for the ballistic rocket and true for the seeker.
    return m_definition->playerRocket ? world.CrossRayNoPlayer(query) : world.CrossRay(query, enemies);
}

void CPRocketBase::Strike(const SPRayQuery& query, const PVector3& burstAt, const PVector3& burstDirection) {
    // Damage is dealt only when the ray reports an owner, but the burst happens either way.
    if (CPGameObject* root = query.hitOwner.Get()) {
        root->Damage(root->GetPosition(), -query.direction, m_definition->damage, {.silent = true});
        root->MaybeSetGibOnDeath(true);
    }
    Burst(burstAt, burstDirection);
}

void CPRocketBase::Burst(const PVector3& at, const PVector3& direction) {
    // The explosion inherits m_damageOverride and whether the rocket was the player's.
    SpawnFollowUp(m_definition->explosion, at, direction, m_damageOverride, m_definition->playerRocket);
}

void CPRocketBase::EmitPuff(const PVector3& position) {
    CPParticlesManager* particles = GetParticlesManager();
    if (!particles) return;
    CPParticleSpawnInfo puff;
    puff.name = m_definition->smoke;
    puff.position = position;
    puff.size = m_definition->puffSize;
    puff.life = m_definition->puffLife;
    puff.fade = true;
    particles->SpawnEffect(puff);
}

TPtr<CPWeaponObject> CPRocket::Clone() {
    TPtr<CPRocket> clone(new CPRocket(GetName()));
    CopyRocketTo(*clone);
    return clone;
}

// The damage, extra and super arguments are ignored; the definition's damage is passed on. Speed
// 20 at elevation 0.5236 (30 degrees) gives vertical 10 and horizontal about 17.32.
void CPRocket::Launch(const PVector3& position, const PVector3& direction, float, CPSmartPointer source, void*, bool) {
    m_rocketTime = 0.0f;
    m_smokeTime = 0.0f;
    m_verticalSpeed = m_definition->speed * std::sin(direction.z);
    m_horizontalSpeed = m_definition->speed * std::cos(direction.z);
    const PVector3 flat{direction.x, direction.y, 0.0f};
    const PVector3 heading = Vec3LengthSq(flat) > 0.0f ? Vec3Normalize(flat) : PVector3{0.0f, 1.0f, 0.0f};
    CPWeaponObject::Launch(position, heading, m_definition->damage, std::move(source), nullptr, false);
}

// Height counts from zero, not from the launch z. Vertical 10 at time 1 gives 10 - 4.9 = 5.1, and
// the rocket comes down at about time 2.04.
PVector3 CPRocket::PathAt(float time) const {
    const float along = m_horizontalSpeed * time;
    return {m_launchPosition.x + along * m_launchDirection.x, m_launchPosition.y + along * m_launchDirection.y,
            m_verticalSpeed * time - kHalfGravity * time * time};
}

bool CPRocket::Update() {
    const PVector3 a = PathAt(m_rocketTime);
    // At a 0.02 s frame the clock gains 0.04.
    m_rocketTime += kClockRate * g_frameDelta;
    PVector3 b = PathAt(m_rocketTime);
    // The unclamped height decides landing after the move; the clamp only keeps the ray above
    // ground.
    const float fallenTo = b.z;
    if (b.z < 0.0f) b.z = 0.0f;
    SPRayQuery query;
    query.origin = a;
    query.direction = Vec3Normalize(b - a);
    // The ray reaches lookAhead beyond the next point, so a hit is found before the rocket gets
    // there.
    query.distance = Vec3Length(b - a) + m_definition->lookAhead;
    if (CrossRay(query, false)) {
        // The burst point is wherever query.distance reaches along the ray once the test has run.
        Strike(query, query.origin + query.direction * query.distance, m_launchDirection);
        return false;
    }
    FaceAlong(b - a);
    Smoke();
    SetPosition(b);
    UpdateTransform();
    // A height of exactly zero counts as landed: the rocket bursts at ground level and ends.
    if (fallenTo > 0.0f) return true;
    Burst(b, m_launchDirection);
    return false;
}

void CPRocket::Smoke() {
    // Each due puff sits where the path was when it fell due. After 16 puffs the rest are dropped
    // by jumping m_smokeTime to now, which also bounds a zero interval to 16 puffs a frame.
    for (int32_t puffs = 0; m_rocketTime - m_smokeTime >= m_definition->smokeInterval; ++puffs) {
        if (puffs == kMaxPuffsPerFrame) {
            m_smokeTime = m_rocketTime;
            return;
        }
        const PVector3 at = PathAt(m_smokeTime);
        // Puffs too low are skipped but still use up their interval.
        if (at.z >= kLowestPuff) EmitPuff(at);
        m_smokeTime += m_definition->smokeInterval;
    }
}

TPtr<CPWeaponObject> CPSRocket::Clone() {
    TPtr<CPSRocket> clone(new CPSRocket(GetName()));
    CopyRocketTo(*clone);
    return clone;
}

void CPSRocket::Launch(const PVector3& position, const PVector3& direction, float, CPSmartPointer source, void*, bool) {
    m_travelled = 0.0f;
    m_rocketTime = 0.0f;
    m_smokeTime = 0.0f;
    m_target = nullptr;
    CPWeaponObject::Launch(position, direction, m_definition->damage, std::move(source), nullptr, false);
    // Normalised because the steering and the per-frame step assume a unit direction.
    m_launchDirection = Vec3Normalize(m_launchDirection);
}

bool CPSRocket::Update() {
    const PVector3 start = m_launchPosition;
    if (m_definition->playerRocket) ChooseTarget();
    if (m_target) Steer();
    FaceAlong(m_launchDirection);
    m_rocketTime += kClockRate * g_frameDelta;
    SPRayQuery query;
    query.origin = m_launchPosition;
    query.direction = m_launchDirection;
    // Speed 30, delta 0.02 and lookAhead 0.5 give 3 × (0.6 + 0.5) = 3.3.
    query.distance = kSeekLookAhead * (m_definition->speed * g_frameDelta + m_definition->lookAhead);
    const bool hit = CrossRay(query, true);
    // The step is recovered from query.distance after the test, so whatever distance the test
    // leaves there decides the move: 3.3 left unchanged gives 1.1 - 0.5 = 0.6.
    const float step = query.distance / kSeekLookAhead - m_definition->lookAhead;
    m_launchPosition += m_launchDirection * step;
    if (!hit && m_definition->seekerSmokes) Smoke(start, m_launchPosition);
    SetPosition(m_launchPosition);
    m_travelled += step;
    // Range is checked before the hit, so a rocket passing 90 units in the frame it hits vanishes
    // without striking.
    if (m_travelled > kRange) {
        m_target = nullptr;
        return false;
    }
    if (hit) {
        // The burst lies at a third of the tested distance, matching the step's scale.
        Strike(query, query.origin + query.direction * (query.distance / kSeekLookAhead), m_launchDirection);
        m_target = nullptr;
        return false;
    }
    UpdateTransform();
    return true;
}

// A target still inside the wedge is kept; otherwise the nearest object in the wedge is taken, or
// none.
void CPSRocket::ChooseTarget() {
    PVector3 line1;
    PVector3 line2;
    WedgeLines(m_launchPosition, m_launchDirection, kWedgeAngle, line1, line2);
    FoundObjects wedge;
    GetWeaponWorld().CollectObjectsInWedge(line1, line2, wedge.List());
    bool keep = false;
    for (const TPtr<CPGameObject>& object : wedge.List()) keep = keep || object == m_target;
    if (!keep) m_target = Nearest(wedge.List(), m_launchPosition, kSeekBound);
}

void CPSRocket::Steer() {
    const PVector3 toTarget = Vec3Normalize(m_target->GetPosition() - m_launchPosition);
    m_launchDirection = TurnToward(m_launchDirection, toTarget, kSeekTurn * g_frameDelta);
}

// Spreads the frame's due puffs along its segment by how overdue each one is. With 0.1 overdue and
// interval 0.04, the first puff goes at f = 0 (from), the second at 1 - 0.06/0.1 = 0.4, and then
// 0.02 is no longer due.
void CPSRocket::Smoke(const PVector3& from, const PVector3& to) {
    const float firstDue = m_rocketTime - m_smokeTime;
    for (int32_t puffs = 0; m_rocketTime - m_smokeTime >= m_definition->smokeInterval; ++puffs) {
        if (puffs == kMaxPuffsPerFrame) {
            m_smokeTime = m_rocketTime;
            return;
        }
        const float f = firstDue > 0.0f ? 1.0f - (m_rocketTime - m_smokeTime) / firstDue : 0.0f;
        EmitPuff(from + (to - from) * f);
        m_smokeTime += m_definition->smokeInterval;
    }
}
