/*
 * Drives a piercing beam drawn as one camera-facing quad between a tail point and the head
 * (m_launchPosition). Launch resets the flight, and each Update then either runs the head forward
 * (Run) or, once the head has flown kRange, closes the beam (Close). While running, FindNewHit
 * casts a segment one frame's step long from the head and looks past objects already in m_struck.
 * Strike or Advance then moves the head and the tail, and the tail always moves kTailShare of the
 * head's distance. m_struck is shared by FindNewHit, WasStruck and Strike, and is emptied at
 * launch and when the closed beam ends.
 */
#include "weapons/PGauss.h"

#include <algorithm>

#include "core/FieldNumbers.h"
#include "core/PGlobalTimer.h"
#include "core/TextHelpers.h"
#include "Render/PRenderObject.h"
#include "weapons/WeaponQuad.h"
#include "weapons/WeaponWorld.h"

namespace {

// Objects a beam usually passes through in one flight (more only grow the list once).
constexpr size_t kExpectedStruck = 8;
// How far past a struck surface the head is put.
constexpr float kBeyondSurface = 0.01f;
// How many struck objects one segment test may look through before it gives up for the frame.
constexpr int32_t kMaxLookThrough = 4;

}  // namespace

// Reserving up front keeps the pushes in Strike from reallocating during a typical flight.
CPGauss::CPGauss(const std::string& name) : CPWeaponObject(name) { m_struck.reserve(kExpectedStruck); }

bool CPGauss::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    CPFieldNumbers numbers(fields);
    definition->Read(fields, numbers);
    const int32_t layer = AtoI(fields[6]);
    if (!AllNumbersFinite(numbers)) return false;
    if (!(definition->speed > 0.0f)) return RefuseDefinition("speed must be positive");
    // Nothing is stored until every check has passed, so a refused line leaves m_definition as it
    // was.
    m_definition = std::move(definition);
    // Corner order matches Draw's (tail+side, head+side, head−side, tail−side), so u runs from 0
    // at the tail corners to 1 at the head corners 1 and 2, which Launch and Close rewrite.
    BuildTexturedQuad(*GetRenderObject(), layer, fields[5], fields[4],
                      {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}});
    return CPWeaponObject::SetParams(fields);
}

TPtr<CPWeaponObject> CPGauss::Clone() {
    TPtr<CPGauss> clone(new CPGauss(GetName()));
    CopySoundTo(*clone);
    clone->CopyFrom(TPtr<CPGameObject>(this));
    clone->AdoptCopiedRenderObject();
    // The clone shares the prototype's immutable definition object.
    clone->m_definition = m_definition;
    return clone;
}

void CPGauss::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer source, void*,
                     bool) {
    m_travelled = 0.0f;
    m_tailDistance = 0.0f;
    CPWeaponObject::Launch(position, direction, damage, std::move(source), nullptr, false);
    ResetQuadOwner(*this);
    // Normalized so that step and hit distances added along it are world units.
    m_launchDirection = Vec3Normalize(m_launchDirection);
    m_tail = position;
    m_state = kRunning;
    // A negative damage means none was given: −1 takes the definition's damage, while 0 gives a
    // harmless flight.
    m_damage = damage >= 0.0f ? damage : m_definition->damage;
    m_struck.clear();
    std::vector<SPVertex>& vertices = GetRenderObject()->GetVertices();
    // Close shrinks the head-end u towards 0, so restoring it to 1 shows the whole texture again
    // for this flight.
    vertices[1].tex0.x = 1.0f;
    vertices[2].tex0.x = 1.0f;
}

bool CPGauss::Update() {
    if (m_state == kRunning) {
        Run();
        return true;
    }
    Close();
    // The beam stays alive until the tail has caught up with the head; only then is the struck
    // list released.
    if (m_tailDistance < m_travelled) return true;
    m_struck.clear();
    return false;
}

void CPGauss::Run() {
    // For example, speed 100 at a frame delta of 0.02 gives a step of 2 units, of which the tail
    // moves 0.1.
    const float step = m_definition->speed * g_frameDelta;
    SPRayQuery query;
    query.origin = m_launchPosition;
    query.direction = m_launchDirection;
    query.distance = step;
    if (FindNewHit(query)) {
        Strike(query);
    } else {
        Advance(step);
        Draw();
    }
    // Tested after moving, so the head may pass kRange by up to one step. The gap at that moment
    // becomes the streak length: 150 travelled with 7.5 of tail gives 142.5, which Close uses to
    // scale the texture.
    if (m_travelled > kRange) {
        m_streakLength = m_travelled - m_tailDistance;
        m_state = kClosing;
        SpawnFollowUp(m_definition->hitEffect, m_launchPosition, {0.0f, 0.0f, 1.0f}, -1.0f, false);
    }
}

bool CPGauss::FindNewHit(SPRayQuery& query) {
    // The head stands just inside the last object it struck, and a segment that starts inside a
    // box meets it at once: what the beam has struck is looked through, one object at a time.
    query.skip = m_struck.empty() ? nullptr : m_struck.back().Get();
    const float length = query.distance;
    IPWeaponWorld& world = GetWeaponWorld();
    for (int32_t look = 0; look < kMaxLookThrough; ++look) {
        const bool hit = m_definition->playerShot ? world.CrossRayNoPlayer(query) : world.CrossRay(query, true);
        if (!hit) return false;
        if (!WasStruck(query.hitOwner.Get())) return true;
        query.skip = query.hitOwner.Get();
        // Strike reads query.distance as the distance to the hit, so the full step is restored
        // before the next look.
        query.distance = length;
        query.hitObject = nullptr;
        query.hitOwner = nullptr;
    }
    // After kMaxLookThrough already-struck hits, the step counts as clear and Run advances the
    // head the whole step.
    return false;
}

bool CPGauss::WasStruck(const CPGameObject* object) const {
    return std::any_of(m_struck.begin(), m_struck.end(),
                       [object](const TPtr<CPGameObject>& struck) { return struck.Get() == object; });
}

void CPGauss::Strike(const SPRayQuery& query) {
    const float distance = query.distance;
    m_travelled += distance;
    m_tailDistance += kTailShare * distance;
    // The extra kBeyondSurface puts the head just inside the struck object, which is why
    // FindNewHit skips that object next frame.
    m_launchPosition += m_launchDirection * (distance + kBeyondSurface);
    m_tail += m_launchDirection * (kTailShare * distance);
    Draw();
    const PVector3 normal = PlaneNormal(query.hitPlane);
    if (CPGameObject* root = query.hitOwner.Get()) {
        m_struck.push_back(query.hitOwner);
        // The damage direction is the surface normal flattened onto the xy plane. A hit without an
        // owner records and damages nothing but still spawns the effect.
        root->Damage(query.hitPoint, Vec3Normalize({normal.x, normal.y, 0.0f}), m_damage, {});
    }
    SpawnFollowUp(m_definition->hitEffect, m_launchPosition, normal, -1.0f, false);
}

void CPGauss::Advance(float distance) {
    m_travelled += distance;
    m_tailDistance += kTailShare * distance;
    m_launchPosition += m_launchDirection * distance;
    m_tail += m_launchDirection * (kTailShare * distance);
}

void CPGauss::Close() {
    const float step = kTailShare * m_definition->speed * g_frameDelta;
    // The clamp keeps the tail from passing the head and lets Update's end test be met exactly.
    m_tailDistance = std::min(m_tailDistance + step, m_travelled);
    // u falls from 1 towards 0 as the gap shrinks: with a gap of 71.25 out of 142.5, u is 0.5.
    const float u = m_streakLength > 0.0f ? (m_travelled - m_tailDistance) / m_streakLength : 0.0f;
    std::vector<SPVertex>& vertices = GetRenderObject()->GetVertices();
    vertices[1].tex0.x = u;
    vertices[2].tex0.x = u;
    m_tail += m_launchDirection * step;
    Draw();
}

void CPGauss::Draw() {
    const PVector3& head = m_launchPosition;
    // The side offset is perpendicular both to the beam and to the line from the tail to the eye,
    // so the quad faces the camera.
    const PVector3 side =
        Vec3Normalize(Vec3Cross(head - m_tail, GetWeaponWorld().GetEye() - m_tail)) * m_definition->halfWidth;
    PlaceQuad(*GetRenderObject(), *this, {m_tail + side, head + side, head - side, m_tail - side});
}
