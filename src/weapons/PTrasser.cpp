/*
 * Flies a camera-facing streak in two phases. While flying, each Update may home, casts a ray
 * three steps ahead of the head, then either resolves a hit or advances head and tail and redraws
 * the quad; a hit or passing the range switches to stopped. While stopped, CatchUp moves only the
 * tail until it reaches the head, trimming the texture as the streak shortens, and Update then
 * answers false. Head and heading are kept in the base's launch position and direction.
 */
#include "weapons/PTrasser.h"

#include "core/FieldNumbers.h"
#include "core/PGlobalTimer.h"
#include "core/TextHelpers.h"
#include "math/PMathConstants.h"
#include "Render/PRenderObject.h"
#include "weapons/FoundObjects.h"
#include "weapons/WeaponMath.h"
#include "weapons/WeaponQuad.h"
#include "weapons/WeaponWorld.h"

namespace {

// The streak starts this many half widths long.
constexpr float kStartLength = 8.0f;
// The tail follows at this part of the head's speed.
constexpr float kTailShare = 0.99f;
// The ray reaches this many steps ahead.
constexpr float kLookAhead = 3.0f;
// The wedge angle, the turn amount (scaled by frame time) and the search bound that Home uses.
constexpr float kHomingAngle = kPi / 6.0f;
constexpr float kHomingTurn = 3.5f;
constexpr float kHomingBound = 100000.0f;

}  // namespace

bool CPTrasser::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    CPFieldNumbers numbers(fields);
    definition->Read(fields, numbers);
    // Field 6, the layer, is used only to build the quad.
    const int32_t layer = AtoI(fields[6]);
    definition->impulse = numbers.Float(8);
    definition->range = numbers.Float(9);
    if (!AllNumbersFinite(numbers)) return false;
    // Any negative range falls back to 60.
    if (definition->range < 0.0f) definition->range = kDefaultRange;
    // Zero is refused as well: a zero speed would never reach the range, and a zero half width
    // draws nothing.
    if (!(definition->speed > 0.0f) || !(definition->halfWidth > 0.0f)) {
        return RefuseDefinition("speed and half width must be positive");
    }
    m_definition = std::move(definition);
    BuildTexturedQuad(*GetRenderObject(), layer, fields[5], fields[4],
                      {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}});
    // Only shown: nothing tests a streak's boxes.
    SetKeepsBounds(false);
    return CPWeaponObject::SetParams(fields);
}

TPtr<CPWeaponObject> CPTrasser::Clone() {
    TPtr<CPTrasser> clone(new CPTrasser(GetName()));
    CopySoundTo(*clone);
    clone->CopyFrom(TPtr<CPGameObject>(this));
    clone->AdoptCopiedRenderObject();
    clone->m_definition = m_definition;
    return clone;
}

void CPTrasser::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer source, void*,
                       bool super) {
    // The tail starts kStartLength half widths behind the head: a half width of 0.5 puts it 4
    // units back, so m_tailDistance is -4 while m_travelled is 0.
    m_tailDistance = -kStartLength * m_definition->halfWidth;
    m_travelled = 0.0f;
    CPWeaponObject::Launch(position, direction, damage, std::move(source), nullptr, false);
    ResetQuadOwner(*this);
    m_launchDirection = Vec3Normalize(m_launchDirection);
    m_tail = position - m_launchDirection * (kStartLength * m_definition->halfWidth);
    m_state = kFlying;
    // A negative launch damage means the definition's damage.
    m_damage = damage >= 0.0f ? damage : m_definition->damage;
    // The base is told false, and homing is kept here instead.
    m_homing = super;
    std::vector<SPVertex>& vertices = GetRenderObject()->GetVertices();
    // Restores the full texture on the head-side vertices, which CatchUp trimmed during an earlier
    // flight of a pooled object.
    vertices[1].tex0.x = 1.0f;
    vertices[2].tex0.x = 1.0f;
}

bool CPTrasser::Update() {
    if (m_state == kFlying) {
        Fly();
        return true;
    }
    CatchUp();
    // Finished once the tail has caught up with the head.
    return m_tailDistance < m_travelled;
}

void CPTrasser::Fly() {
    if (m_homing) Home();
    const float step = m_definition->speed * g_frameDelta;
    SPRayQuery query;
    query.origin = m_launchPosition;
    query.direction = m_launchDirection;
    // A speed of 100 at 0.02 s gives a step of 2 and a ray reaching 6 ahead of the head.
    query.distance = kLookAhead * step;
    IPWeaponWorld& world = GetWeaponWorld();
    // Player shots use the ray test that leaves out the player; all others use CrossRay with true.
    const bool hit = m_definition->playerShot ? world.CrossRayNoPlayer(query) : world.CrossRay(query, true);
    if (hit) {
        Hit(query);
        return;
    }
    Advance(step);
    Draw();
    if (m_travelled > m_definition->range) {
        // The length at stopping is kept so that CatchUp can map the remaining length onto the
        // texture.
        m_streakLength = m_travelled - m_tailDistance;
        m_state = kStopped;
    }
}

void CPTrasser::Hit(const SPRayQuery& query) {
    CPGameObject* root = query.hitOwner.Get();
    // Walkers are never pushed, and enemy shots push nothing.
    if (root && m_definition->playerShot && !IsUnpushableEnemy(*root)) {
        PushObject(*root, query.direction * (3.0f * m_definition->impulse), query.hitPoint);
    }
    // Recorded before the head moves by the query's distance.
    m_streakLength = m_travelled - m_tailDistance;
    Advance(query.distance);
    Draw();
    m_state = kStopped;
    const PVector3 normal = PlaneNormal(query.hitPlane);
    // Player shots damage what they hit, while enemy shots damage only the player's car; the
    // normal is flattened onto the xy plane first.
    if (root && (m_definition->playerShot || root == GetWeaponWorld().GetPlayerCar())) {
        root->Damage(query.hitPoint, Vec3Normalize({normal.x, normal.y, 0.0f}), m_damage, {});
    }
    // The hit effect starts at the head, facing along the hit normal, with -1 as its damage.
    SpawnFollowUp(m_definition->hitEffect, m_launchPosition, normal, -1.0f, false);
}

void CPTrasser::Advance(float distance) {
    m_travelled += distance;
    // The tail moves at 0.99 of the head's distance: a distance of 2 moves the head 2 and the tail
    // 1.98, so the streak grows by 0.02.
    m_tailDistance += kTailShare * distance;
    m_launchPosition += m_launchDirection * distance;
    m_tail += m_launchDirection * (kTailShare * distance);
    // When homing, the head is placed on the new heading at the same distance from the tail, so
    // the streak stays straight.
    if (m_homing) m_launchPosition = m_tail + m_launchDirection * Vec3Length(m_launchPosition - m_tail);
}

void CPTrasser::CatchUp() {
    const float step = kTailShare * m_definition->speed * g_frameDelta;
    m_tailDistance += step;
    // Clamped so the tail never passes the head and Update can end.
    if (m_tailDistance >= m_travelled) m_tailDistance = m_travelled;
    // Share of the texture left: a streak length of 8 with 6 remaining gives u 0.75, and a zero
    // length gives 0.
    const float u = m_streakLength > 0.0f ? (m_travelled - m_tailDistance) / m_streakLength : 0.0f;
    std::vector<SPVertex>& vertices = GetRenderObject()->GetVertices();
    vertices[1].tex0.x = u;
    vertices[2].tex0.x = u;
    m_tail += m_launchDirection * step;
    Draw();
}

void CPTrasser::Draw() {
    const PVector3& head = m_launchPosition;
    // The side vector lies across both the streak and the line to the eye, so the quad faces the
    // camera; it is scaled to the half width.
    const PVector3 side =
        Vec3Normalize(Vec3Cross(head - m_tail, GetWeaponWorld().GetEye() - m_tail)) * m_definition->halfWidth;
    // The corner order matches the texture corners, tail at u 0 and head at u 1, which is why
    // vertices 1 and 2 carry the head's u.
    PlaceQuad(*GetRenderObject(), *this, {m_tail + side, head + side, head - side, m_tail - side});
}

void CPTrasser::Home() {
    PVector3 line1;
    PVector3 line2;
    WedgeLines(m_launchPosition, m_launchDirection, kHomingAngle, line1, line2);
    FoundObjects wedge;
    GetWeaponWorld().CollectObjectsInWedge(line1, line2, wedge.List());
    // Only player shots home; for an enemy's shot the target stays null.
    CPGameObject* target = m_definition->playerShot ? Nearest(wedge.List(), m_launchPosition, kHomingBound) : nullptr;
    if (!target) return;
    const PVector3 toTarget = Vec3Normalize(target->GetPosition() - m_launchPosition);
    m_launchDirection = TurnToward(m_launchDirection, toTarget, kHomingTurn * g_frameDelta);
}
