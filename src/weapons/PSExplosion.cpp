/*
 * Builds, copies and plays the sprite explosion. The prototype reads its line once into a shared
 * Definition and builds its flash sprite children followed by a glow child. Clones copy the object
 * and find their sprites again by child position. Launch places the explosion, restarts the frame
 * count and light, emits particles, throws follow-ups and pushes and damages its surroundings
 * once. Update then plays the frames until the last one, fading the glow and light during
 * kFlashTime.
 */
#include "weapons/PSExplosion.h"

#include <algorithm>
#include <cmath>

#include "core/FieldNumbers.h"
#include "core/Fields.h"
#include "core/TextHelpers.h"
#include "core/PGlobalTimer.h"
#include "platform/Random.h"
#include "math/PMathConstants.h"
#include "Render/PMaterialManager.h"
#include "Render/PParticleSpawnInfo.h"
#include "Render/PParticlesManager.h"
#include "Render/PRender.h"
#include "Render/PSprite.h"
#include "weapons/FoundObjects.h"
#include "weapons/WeaponMath.h"
#include "weapons/WeaponWorld.h"

namespace {

constexpr int32_t kFlashLayer = 21;
constexpr int32_t kGlowLayer = 24;
// Multiplies the size left after the last size step: size 4, three sprites and step 1 leave 1, so
// the glow is 7.
constexpr float kGlowSize = 7.0f;
// The glow sits at z 10, the axis FaceCamera turns toward the eye.
constexpr float kGlowDistance = 10.0f;
// Seconds a final ground mark stays.
constexpr float kFinalLife = 120.0f;

// With no material manager the sprites get a null material.
TPtr<CPMaterial> Material(int32_t layer, const char* effect, const std::string& texture) {
    CPMaterialManager* materials = GetMaterialManager();
    return materials ? materials->GetMaterial(layer, effect, {texture}) : nullptr;
}

// A child object named "explosion" showing a sprite of that size and material.
TPtr<CPSprite> AddSpriteChild(CPGameObject& parent, float size, const TPtr<CPMaterial>& material,
                              const PVector3& position) {
    // The sprite belongs to a new child added to the parent; the returned sprite lets the caller
    // keep it.
    TPtr<CPGameObject> child(new CPGameObject("explosion"));
    TPtr<CPSprite> sprite(new CPSprite(size));
    sprite->SetOwner(child.Get());
    sprite->SetMaterial(material);
    child->SetAttachment(CPGameObject::kSprite, sprite);
    child->SetPosition(position);
    parent.AddChild(child);
    return sprite;
}

// The alpha goes in the top byte over white: 128 gives 0x80FFFFFF.
uint32_t White(int32_t alpha) { return (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu; }

}  // namespace

CPSExplosion::CPSExplosion(const std::string& name, int32_t variant) : CPWeaponObject(name), m_variant(variant) {}

bool CPSExplosion::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    Definition& d = *definition;
    d.followUps = SplitFields(fields[1], ",");
    CPFieldNumbers numbers(fields);
    d.followUpSpeed = numbers.Float(3);
    d.pushStrength = numbers.Float(4);
    d.damageStrength = numbers.Float(5);
    // Columns and rows are not part of the finiteness check; IsFrameGrid judges them.
    const int32_t columns = AtoI(fields[6]);
    const int32_t rows = AtoI(fields[7]);
    d.frameRate = numbers.Float(8);
    d.size = numbers.Float(9);
    d.spriteCount = AtoI(fields[10]);
    const float sizeStep = numbers.Float(11);
    const float spacing = numbers.Float(12);
    const std::vector<std::string> colour = SplitFields(fields[13], ",");
    CPFieldNumbers colourNumbers(colour);
    for (size_t i = 0; i < 3; ++i) d.lightColour[i] = colourNumbers.Float(i);
    d.burstTemplate = fields[14];
    d.burstCount = AtoI(fields[15]);
    d.cloudTemplate = fields[16];
    d.cloudCount = AtoI(fields[17]);
    d.finalTemplate = fields[18];
    // Non-finite numbers, including a bad colour part, refuse with no message.
    if (!AllNumbersFinite(numbers) || !AllNumbersFinite(colourNumbers)) return false;
    if (!(d.size > 0.0f) || !(d.frameRate > 0.0f) || !IsFrameGrid(columns, rows) || d.spriteCount < 0 ||
        d.spriteCount > kMaxSprites) {
        return RefuseDefinition("size, frame rate, columns and rows must be positive, at most " +
                                std::to_string(kMaxFrames) + " frames and " + std::to_string(kMaxSprites) + " sprites");
    }
    if (!IsLaunchParticleCount(d.burstCount) || !IsLaunchParticleCount(d.cloudCount)) {
        return RefuseDefinition("the burst and cloud counts must be 0 to " + std::to_string(kMaxLaunchParticles));
    }
    // Four columns by two rows give 8 frames.
    d.frameCount = columns * rows;

    const platform::gfx::ColorValue full{d.lightColour[0], d.lightColour[1], d.lightColour[2], 1.0f};
    d.light.type = platform::gfx::LightType::Point;
    d.light.diffuse = full;
    d.light.specular = full;
    // Size 2 gives range 6 and attenuation1 1/6.
    d.light.range = 3.0f * d.size;
    d.light.attenuation1 = 1.0f / (3.0f * d.size);
    d.frames = FrameGridRects(columns, rows);
    m_definition = std::move(definition);
    m_light = m_definition->light;
    // Needs m_definition first, since it reads size, sprite count and frames.
    BuildSprites(fields[0], fields[2], sizeStep, spacing);
    // Only shown, with its sprites (and a ground explosion's debris): nothing tests their boxes.
    SetKeepsBounds(false);
    // The explosion itself shows nothing; only its children draw.
    SetAttachment(kNothing, nullptr);
    UpdateTransform();
    return CPWeaponObject::SetParams(fields);
}

// The flash sprites stack along z by spacing and shrink by sizeStep, each at a random angle and
// showing the first frame. The glow child comes last, which FindSprites relies on.
void CPSExplosion::BuildSprites(const std::string& flashTexture, const std::string& glowTexture, float sizeStep,
                                float spacing) {
    const TPtr<CPMaterial> flash = Material(kFlashLayer, "light.fx", flashTexture);
    float size = m_definition->size;
    float z = 0.0f;
    for (int32_t i = 0; i < m_definition->spriteCount; ++i) {
        TPtr<CPSprite> sprite = AddSpriteChild(*this, size, flash, {0.0f, 0.0f, z});
        sprite->SetAngle(platform::RandUnit() * 2.0f * kPi);
        const Rect& first = m_definition->frames.front();
        sprite->SetTextureRect(first[0], first[1], first[2], first[3]);
        m_flashSprites.push_back(sprite);
        z += spacing;
        size -= sizeStep;
    }
    m_glowSprite = AddSpriteChild(*this, kGlowSize * size, Material(kGlowLayer, "particle_light.fx", glowTexture),
                                  {0.0f, 0.0f, kGlowDistance});
}

TPtr<CPWeaponObject> CPSExplosion::Clone() {
    TPtr<CPSExplosion> clone(new CPSExplosion(GetName(), m_variant));
    CopyParamsTo(*clone, 0);
    return clone;
}

// The sprites are looked up among the target's own copied children, not taken from this one; the
// const_cast only lets this be passed to CopyFrom.
void CPSExplosion::CopyParamsTo(CPSExplosion& target, size_t firstSpriteChild) const {
    CopySoundTo(target);
    target.CopyFrom(TPtr<CPGameObject>(const_cast<CPSExplosion*>(this)));
    target.m_definition = m_definition;
    target.FindSprites(firstSpriteChild);
}

void CPSExplosion::FindSprites(size_t firstSpriteChild) {
    const std::vector<TPtr<CPGameObject>>& children = GetChildren();
    m_flashSprites.clear();
    // Stops early when there are fewer children; the glow is the child just after the flashes, or
    // null.
    for (int32_t i = 0; i < m_definition->spriteCount && firstSpriteChild + i < children.size(); ++i) {
        m_flashSprites.emplace_back(children[firstSpriteChild + i]->GetAttachment().Get<CPSprite>());
    }
    const size_t glow = firstSpriteChild + m_definition->spriteCount;
    m_glowSprite = glow < children.size() ? TPtr<CPSprite>(children[glow]->GetAttachment().Get<CPSprite>()) : nullptr;
}

void CPSExplosion::AppendSpawnedNames(std::vector<std::string>& names) const {
    names.insert(names.end(), m_definition->followUps.begin(), m_definition->followUps.end());
}

void CPSExplosion::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer source,
                          void* extra, bool super) {
    SetPosition(position);
    m_frameIndex = 0;
    m_elapsed = 0.0f;
    m_light = m_definition->light;
    // The light sits half a unit back along the direction: direction (0,0,1) puts it 0.5 below.
    m_light.position = position - direction * 0.5f;
    // Update hides the glow after the flash, so each launch shows it again.
    if (m_glowSprite && m_glowSprite->GetOwner()) m_glowSprite->GetOwner()->SetVisible(true);
    // Set before AffectSurroundings, which uses it to pick the query and the ray test.
    m_super = super;
    SpawnParticles();
    SpawnFollowUps();
    AffectSurroundings();
    CPWeaponObject::Launch(position, direction, damage, std::move(source), extra, super);
}

void CPSExplosion::SpawnParticles() {
    CPParticlesManager* particles = GetParticlesManager();
    if (!particles) return;
    CPParticleSpawnInfo burst;
    burst.name = m_definition->burstTemplate;
    burst.size = 0.7f;
    for (int32_t i = 0; i < m_definition->burstCount; ++i) {
        // Bursts start 0.9 size from the centre in a random rotation, with growth RandUnit × 1.8 +
        // 5.4 and life RandUnit × 0.4 + 0.5.
        burst.position = GetPosition() + Vec3TransformNormal({0.0f, 0.0f, 0.9f * m_definition->size}, RandomRotation());
        const float vx = platform::RandUnit() * 0.4f - 0.2f;
        const float vy = platform::RandUnit() * 0.4f - 0.2f;
        burst.velocity = {vx, vy, platform::RandUnit() * 2.5f + 0.5f};
        burst.growth = platform::RandUnit() * 1.8f + 5.4f;
        burst.life = platform::RandUnit() * 0.4f + 0.5f;
        particles->SpawnEffect(burst);
    }
    CPParticleSpawnInfo cloud;
    cloud.name = m_definition->cloudTemplate;
    cloud.size = 2.7f;
    cloud.acceleration = {0.0f, 0.0f, -2.0f};
    for (int32_t i = 0; i < m_definition->cloudCount; ++i) {
        // Each axis offset is RandUnit × size/2 - size/4: size 4 gives RandUnit × 2 - 1.
        const float x = platform::RandUnit() * m_definition->size / 2.0f - m_definition->size / 4.0f;
        const float y = platform::RandUnit() * m_definition->size / 2.0f - m_definition->size / 4.0f;
        const float z = platform::RandUnit() * m_definition->size / 2.0f - m_definition->size / 4.0f;
        cloud.position = GetPosition() + PVector3{x, y, z};
        const float vx = platform::RandUnit() * 0.8f - 0.4f;
        const float vy = platform::RandUnit() * 0.8f - 0.4f;
        cloud.velocity = {vx, vy, platform::RandUnit() * 0.5f + 4.5f};
        cloud.growth = platform::RandUnit() * 1.8f + 0.4f;
        cloud.life = platform::RandUnit() * 2.0f + 2.2f;
        particles->SpawnEffect(cloud);
    }
}

void CPSExplosion::SpawnFollowUps() {
    const PVector3 raised = GetPosition() + PVector3{0.0f, 0.0f, 0.5f};
    for (const std::string& name : m_definition->followUps) {
        // followUpSpeed 10 with RandUnit 0.5 gives (0.2 + 0.8) × 10 × 0.5 = 5. The rotated
        // vector's length carries that speed, and follow-ups get damage -1 and the false flag.
        const float speed = (platform::RandUnit() * 0.4f + 0.8f) * m_definition->followUpSpeed * 0.5f;
        const PVector3 direction = Vec3TransformNormal({0.0f, 0.0f, speed}, RandomRotation());
        SpawnFollowUp(name, raised, direction, -1.0f, false);
    }
}

void CPSExplosion::AffectSurroundings() {
    FoundObjects found;
    // Size 4 reaches 6 units; m_super is passed on to the query.
    GetWeaponWorld().QueryObjects(GetPosition(), kReach * m_definition->size, found.List(), m_super);
    for (const TPtr<CPGameObject>& object : found.List()) AffectObject(*object);

    CPParticlesManager* particles = GetParticlesManager();
    if (!particles) return;
    CPParticleSpawnInfo mark;
    // The ground mark is twice the size and lasts kFinalLife; its velocity z carries RandUnit ×
    // 2π.
    mark.name = m_definition->finalTemplate;
    mark.position = GetPosition();
    mark.size = 2.0f * m_definition->size;
    mark.growth = platform::RandUnit() * 1.8f + 0.4f;
    mark.life = kFinalLife;
    mark.fade = true;
    mark.velocity = {0.0f, 0.0f, platform::RandUnit() * 2.0f * kPi};
    particles->SpawnEffect(mark);
}

void CPSExplosion::AffectObject(CPGameObject& object) {
    const PVector3 offset = object.GetPosition() - GetPosition();
    const float distance = Vec3Length(offset);
    const PVector3 n = Vec3Normalize(offset);
    SPRayQuery query;
    query.origin = GetPosition();
    query.direction = n;
    query.distance = distance;
    IPWeaponWorld& world = GetWeaponWorld();
    const bool hit = m_super ? world.CrossRayNoPlayer(query) : world.CrossRay(query, true);
    // Only an object the ray from the centre meets first, as owner or as part, is affected.
    if (!hit || (query.hitOwner.Get() != &object && query.hitObject.Get() != &object)) return;
    // Variant 0 calls Explode(0) on anything not kDestructible, before the push and damage.
    if (m_variant == 0 && object.GetDamageClass() != kDestructible) object.Explode(0);
    const PVector3 extent = object.GetPartBounds().HalfExtentsOrZero() * 2.0f;
    // The push point is offset RandUnit × extent/2 - extent/4 on each axis.
    const float qx = platform::RandUnit() * extent.x / 2.0f - extent.x / 4.0f;
    const float qy = platform::RandUnit() * extent.y / 2.0f - extent.y / 4.0f;
    const float qz = platform::RandUnit() * extent.z / 2.0f - extent.z / 4.0f;
    const PVector3 impact = object.GetPosition() + PVector3{qx, qy, qz};
    // Size 4 reaches 6. At distance 2, 4 is left: push strength 1 gives a push of 12, and damage
    // strength 5 gives 20 damage.
    const float reachLeft = kReach * m_definition->size - distance;
    // Unpushable enemies are still damaged.
    if (!IsUnpushableEnemy(object)) PushObject(object, n * (3.0f * m_definition->pushStrength * reachLeft), impact);
    const float amount = std::max(0.0f, reachLeft * m_definition->damageStrength);
    const PVector3 horizontal = Vec3Normalize({n.x, n.y, 0.0f});
    // Damage comes from the horizontal direction only; variant 1 deals it silently.
    object.Damage(object.GetPosition(), -horizontal, amount, {.silent = m_variant != 0});
}

bool CPSExplosion::Update() {
    // Ends on the Update after the frame count reaches the last frame.
    if (m_frameIndex >= m_definition->frameCount) return false;
    if (m_elapsed <= kFlashTime) {
        // At 0.1 s f is 0.75, giving alpha 192 and three-quarter light.
        const float f = 1.0f - m_elapsed / kFlashTime;
        // Full strength shows opaque: 256 × 1 would wrap to a transparent first frame.
        const int32_t alpha = std::min(255, static_cast<int32_t>(256.0f * f));
        if (m_glowSprite) m_glowSprite->SetColour(White(alpha));
        m_light.diffuse = {m_definition->lightColour[0] * f, m_definition->lightColour[1] * f,
                           m_definition->lightColour[2] * f, 1.0f};
        m_light.specular = m_light.diffuse;
        if (CPRender* render = GetRender()) render->AddLight(m_light);
    } else if (m_glowSprite && m_glowSprite->GetOwner()) {
        m_glowSprite->GetOwner()->SetVisible(false);
    }
    FaceCamera();
    // Shows the index computed on the previous Update, so the first Update shows frame 0.
    const Rect& frame = m_definition->frames[m_frameIndex];
    for (const TPtr<CPSprite>& sprite : m_flashSprites) sprite->SetTextureRect(frame[0], frame[1], frame[2], frame[3]);
    UpdateTransform();
    m_elapsed += g_frameDelta;
    // Frame rate 20 at 0.1 s gives frame 2. The clamp to frameCount makes the next Update return
    // false: 8 frames end at 0.4 s.
    m_frameIndex = static_cast<int32_t>(
        std::min(m_elapsed * m_definition->frameRate, static_cast<float>(m_definition->frameCount)));
    return true;
}

void CPSExplosion::FaceCamera() {
    const PVector3 toEye = Vec3Normalize(GetWeaponWorld().GetEye() - GetPosition());
    // Turns local +z onto the direction to the eye, carrying the stacked sprites and the glow with
    // it.
    SetRotation(TurnOnto({0.0f, 0.0f, 1.0f}, toEye));
}
