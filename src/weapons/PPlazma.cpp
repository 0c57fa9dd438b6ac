/*
 * Implements two plasma weapons. CPPlazma is a charge: sprites scattered at a radius around a
 * source object, which Update pulls inward and fades in over the charge time while following the
 * source's world matrix, then spawns its follow-up shot from its own world position. CPSPlazma is
 * the shot: a camera-facing quad moved along its direction each frame. It tests a segment a few
 * steps ahead, damages and pushes what it meets and spawns its hit effect, and when launched as
 * super it turns towards the nearest object ahead. Both share one immutable definition between a
 * prototype and its clones.
 */
#include "weapons/PPlazma.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/FieldNumbers.h"
#include "core/PGlobalTimer.h"
#include "core/TextHelpers.h"
#include "math/PMathConstants.h"
#include "Render/PMaterialManager.h"
#include "Render/PRenderObject.h"
#include "Render/PSprite.h"
#include "weapons/FoundObjects.h"
#include "weapons/WeaponMath.h"
#include "weapons/WeaponQuad.h"
#include "weapons/WeaponWorld.h"

namespace {

constexpr int32_t kChargeLayer = 20;
constexpr float kHomingAngle = kPi / 5.0f;
constexpr float kHomingTurn = 5.5f;
constexpr float kHomingBound = 100000.0f;
constexpr float kLookAhead = 3.0f;

// The frame of a looping animation after elapsed seconds; counted in double, so that a frame
// time however short still gives a frame of the grid.
int32_t LoopedFrame(float elapsed, float frameTime, int32_t frameCount) {
    // For example, elapsed 1.05, frame time 0.1 and 8 frames give 10 steps and frame 2; fmod keeps
    // the value below frameCount before the int cast.
    const double steps = std::floor(static_cast<double>(elapsed) / frameTime);
    return static_cast<int32_t>(std::fmod(steps, frameCount));
}

}  // namespace

bool CPPlazma::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    CPFieldNumbers numbers(fields);
    definition->chargeTime = numbers.Float(0);
    definition->radius = numbers.Float(1);
    const int32_t spriteCount = AtoI(fields[2]);
    const int32_t layer =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{kChargeLayer} + AtoI(fields[3]), 0, INT32_MAX));
    const float spriteSize = numbers.Float(6);
    const int32_t columns = AtoI(fields[7]);
    const int32_t rows = AtoI(fields[8]);
    definition->frameTime = numbers.Float(9);
    definition->followUp = fields[10];
    if (!AllNumbersFinite(numbers)) return false;
    // Update divides by chargeTime and LoopedFrame divides by frameTime, so both must be above
    // zero; the frame grid and the sprite count are bounded as well.
    if (!(definition->chargeTime > 0.0f) || !(definition->frameTime > 0.0f) || !IsFrameGrid(columns, rows) ||
        spriteCount < 0 || spriteCount > kMaxSprites) {
        return RefuseDefinition("charge time, frame time, columns and rows must be positive, at most " +
                                std::to_string(kMaxFrames) + " frames and " + std::to_string(kMaxSprites) + " sprites");
    }
    definition->frames = FrameGridRects(columns, rows);
    // Nothing is stored until every check has passed, so a refused line leaves the definition as
    // it was.
    m_definition = std::move(definition);
    CPMaterialManager* materials = GetMaterialManager();
    const TPtr<CPMaterial> material = materials ? materials->GetMaterial(layer, fields[5], {fields[4]}) : nullptr;
    // The weapon itself draws nothing. Each sprite hangs on its own child object, and m_sprites
    // keeps the sprites for ShowFrame.
    SetAttachment(kNothing, nullptr);
    for (int32_t i = 0; i < spriteCount; ++i) {
        TPtr<CPGameObject> child(new CPGameObject("plazma"));
        TPtr<CPSprite> sprite(new CPSprite(spriteSize));
        sprite->SetOwner(child.Get());
        sprite->SetMaterial(material);
        child->SetAttachment(kSprite, sprite);
        AddChild(child);
        m_sprites.push_back(sprite);
    }
    ScatterSprites();
    return CPWeaponObject::SetParams(fields);
}

TPtr<CPWeaponObject> CPPlazma::Clone() {
    TPtr<CPPlazma> clone(new CPPlazma(GetName()));
    CopySoundTo(*clone);
    clone->CopyFrom(TPtr<CPGameObject>(this));
    clone->m_definition = m_definition;
    // m_sprites is refilled from the clone's own children, so ShowFrame reaches the clone's
    // sprites rather than the prototype's.
    for (const TPtr<CPGameObject>& child : clone->GetChildren()) {
        if (CPSprite* sprite = child->GetAttachment().Get<CPSprite>()) clone->m_sprites.emplace_back(sprite);
    }
    return clone;
}

void CPPlazma::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer source,
                      void* extra, bool super) {
    // Taken before source is moved into the base launch.
    m_source = source.Get<CPGameObject>();
    CPWeaponObject::Launch(position, direction, damage, std::move(source), extra, super);
    SetPosition(position);
    UpdateTransform();
    m_elapsed = 0.0f;
    ScatterSprites();
}

void CPPlazma::ScatterSprites() {
    for (const TPtr<CPGameObject>& child : GetChildren()) {
        // Each child gets a random direction at the full radius, so every charge starts from a
        // fresh scatter at frame 0, opaque white.
        child->SetPosition(Vec3TransformNormal({m_definition->radius, 0.0f, 0.0f}, RandomRotation()));
        child->UpdateTransform();
    }
    ShowFrame(0, 0xFFFFFFFFu);
}

void CPPlazma::ShowFrame(int32_t frame, uint32_t colour) {
    const Rect& cell = m_definition->frames[frame];
    for (const TPtr<CPSprite>& sprite : m_sprites) {
        sprite->SetTextureRect(cell[0], cell[1], cell[2], cell[3]);
        sprite->SetColour(colour);
    }
}

bool CPPlazma::Update() {
    // The charge ends at once when it has no source, which includes every frame after it has
    // fired.
    if (!m_source) return false;
    const int32_t frame =
        LoopedFrame(m_elapsed, m_definition->frameTime, static_cast<int32_t>(m_definition->frames.size()));
    // r falls from 1 at launch to 0 at full charge. With a charge time of 2 at elapsed 0.5, r is
    // 0.75, alpha is 255 − 191 = 64, and the sprites sit at 0.75 of the radius.
    const float r = (m_definition->chargeTime - m_elapsed) / m_definition->chargeTime;
    const uint32_t alpha = 255u - static_cast<uint32_t>(r * 255.0f);
    for (const TPtr<CPGameObject>& child : GetChildren()) {
        child->SetPosition(Vec3Normalize(child->GetPosition()) * (r * m_definition->radius));
    }
    ShowFrame(frame, (alpha << 24) | 0x00FFFFFFu);
    // Parenting to the source's world matrix makes the charge ride along with the source each
    // frame.
    SetParentMatrix(m_source->GetWorld());
    UpdateTransform();
    if (!m_definition->followUp.empty() && m_elapsed >= m_definition->chargeTime) {
        // The launch direction is turned from the source's frame into world space; row 3 of the
        // charge's world matrix gives its world position.
        m_launchDirection = Vec3TransformNormal(m_launchDirection, m_source->GetWorld());
        const PVector3 at{GetWorld().m[3][0], GetWorld().m[3][1], GetWorld().m[3][2]};
        SpawnFollowUp(m_definition->followUp, at, m_launchDirection, -1.0f, m_super);
        m_source = nullptr;
        return false;
    }
    // Clamped so that r never drops below zero and alpha stays within 0..255. With no follow-up,
    // the charge holds at full strength for as long as its source lasts.
    m_elapsed = std::min(m_elapsed + g_frameDelta, m_definition->chargeTime);
    return true;
}

bool CPSPlazma::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    // Any owner tag other than the enemy tag makes a player shot.
    definition->playerShot = !IsEnemyTag(fields[0]);
    CPFieldNumbers numbers(fields);
    definition->speed = numbers.Float(1);
    definition->damage = numbers.Float(2);
    definition->size = numbers.Float(3);
    const int32_t layer = AtoI(fields[6]);
    definition->hitEffect = fields[12];
    if (!AllNumbersFinite(numbers)) return false;
    if (!(definition->speed > 0.0f)) return RefuseDefinition("speed must be positive");
    m_definition = std::move(definition);
    BuildTexturedQuad(*GetRenderObject(), layer, fields[5], fields[4],
                      {{{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}}});
    return CPWeaponObject::SetParams(fields);
}

TPtr<CPWeaponObject> CPSPlazma::Clone() {
    TPtr<CPSPlazma> clone(new CPSPlazma(GetName()));
    CopySoundTo(*clone);
    clone->CopyFrom(TPtr<CPGameObject>(this));
    clone->AdoptCopiedRenderObject();
    clone->m_definition = m_definition;
    return clone;
}

void CPSPlazma::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer source,
                       void* extra, bool super) {
    CPWeaponObject::Launch(position, direction, damage, std::move(source), extra, super);
    ResetQuadOwner(*this);
    m_launchDirection = Vec3Normalize(m_launchDirection);
    m_travelled = 0.0f;
    // Only a super launch homes.
    m_homing = super;
}

bool CPSPlazma::Update() {
    if (m_homing) Home();
    const float step = m_definition->speed * g_frameDelta;
    m_travelled += step;
    SPRayQuery query;
    query.origin = m_launchPosition;
    query.direction = m_launchDirection;
    // The segment reaches three steps ahead: speed 50 at delta 0.02 moves 1 unit and tests 3.
    query.distance = kLookAhead * step;
    IPWeaponWorld& world = GetWeaponWorld();
    if (m_definition->playerShot ? world.CrossRayNoPlayer(query) : world.CrossRay(query, true)) {
        Hit(query);
        return false;
    }
    m_launchPosition += m_launchDirection * step;
    Draw();
    // Travel is counted before the test, so the shot ends on the frame its travel first exceeds
    // its range.
    return m_travelled <= (m_definition->playerShot ? kPlayerRange : kEnemyRange);
}

void CPSPlazma::Hit(const SPRayQuery& query) {
    CPGameObject* root = query.hitOwner.Get();
    const PVector3 normal = PlaneNormal(query.hitPlane);
    // Only player shots push, and never unpushable enemies; the next test lets enemy shots damage
    // only the player car.
    if (root && m_definition->playerShot && !IsUnpushableEnemy(*root)) {
        PushObject(*root, query.direction * kImpulse, query.hitPoint);
    }
    if (root && (m_definition->playerShot || root == GetWeaponWorld().GetPlayerCar())) {
        root->Damage(query.hitPoint, Vec3Normalize({normal.x, normal.y, 0.0f}), m_definition->damage, {});
    }
    SpawnFollowUp(m_definition->hitEffect, query.hitPoint, normal, m_damageOverride, false);
}

void CPSPlazma::Draw() {
    const PVector3& p = m_launchPosition;
    const PVector3& d = m_launchDirection;
    // s is half the size sideways, facing the camera, and along spans size each way, so the quad
    // is 2·size long and size wide.
    const PVector3 s = Vec3Normalize(Vec3Cross(d, GetWeaponWorld().GetEye() - p)) * (m_definition->size / 2.0f);
    const PVector3 along = d * m_definition->size;
    PlaceQuad(*GetRenderObject(), *this, {p - along + s, p + along + s, p + along - s, p - along - s});
}

void CPSPlazma::Home() {
    PVector3 line1;
    PVector3 line2;
    WedgeLines(m_launchPosition, m_launchDirection, kHomingAngle, line1, line2);
    FoundObjects wedge;
    GetWeaponWorld().CollectObjectsInWedge(line1, line2, wedge.List());
    // Enemy shots never find a target, so they fly straight even when launched as super.
    CPGameObject* target = m_definition->playerShot ? Nearest(wedge.List(), m_launchPosition, kHomingBound) : nullptr;
    if (!target) return;
    const PVector3 toTarget = Vec3Normalize(target->GetPosition() - m_launchPosition);
    // The turn allowed per frame scales with frame time: 5.5 × 0.02 gives 0.11.
    m_launchDirection = TurnToward(m_launchDirection, toTarget, kHomingTurn * g_frameDelta);
}
