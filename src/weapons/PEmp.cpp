/*
 * Builds an EMP blast from its definition line and runs it. SetParams reads strength, light
 * colour, radius and lifetime into a Definition shared by clones and prepares a point light.
 * Launch places the blast, widens the light, damages each object the world query finds within the
 * radius once, and plays the "exp" animation. Update adds the light to the render every frame
 * until the lifetime has passed.
 */
#include "weapons/PEmp.h"

#include <algorithm>

#include "core/FieldNumbers.h"
#include "core/PGlobalTimer.h"
#include "core/PTokenizer.h"
#include "Render/PRender.h"
#include "weapons/FoundObjects.h"
#include "weapons/WeaponWorld.h"

namespace {

// The light colour of the definition is scaled up by this much.
constexpr float kLightGain = 20.0f;
// The light reaches this many radii (the prototype's until its first launch sets its own).
constexpr float kPrototypeLightReach = 3.0f;
constexpr float kLightReach = 30.0f;

}  // namespace

bool CPEmp::SetParams(const WeaponFields& fields) {
    LoadModel(fields[0]);
    auto definition = std::make_shared<Definition>();
    CPFieldNumbers numbers(fields);
    definition->strength = numbers.Float(1);
    std::vector<std::string> channels;
    CPTokenizer tokens(fields[2], ",", true);
    // Up to three comma-separated tokens are read; any beyond the third are ignored.
    for (std::string channel; channels.size() < 3 && tokens.NextToken(channel);) channels.push_back(channel);
    CPFieldNumbers channelNumbers(channels);
    std::array<float, 3> colour{};
    // Each channel is scaled by 20, so "0.5,0.25,0" gives 10, 5 and 0.
    for (size_t i = 0; i < colour.size(); ++i) colour[i] = channelNumbers.Float(i) * kLightGain;
    definition->radius = numbers.Float(3);
    definition->lifetime = numbers.Float(4);
    if (!AllNumbersFinite(numbers) || !AllNumbersFinite(channelNumbers)) return false;
    const platform::gfx::ColorValue lit{colour[0], colour[1], colour[2], 1.0f};
    platform::gfx::Light& light = definition->light;
    light.type = platform::gfx::LightType::Point;
    light.diffuse = lit;
    light.specular = lit;
    light.attenuation1 = 0.5f;
    // A prototype's light reaches 3 radii, and Launch sets 30: with radius 2 that is 6 against 60
    // units.
    light.range = kPrototypeLightReach * definition->radius;
    m_definition = std::move(definition);
    m_light = m_definition->light;
    return CPWeaponObject::SetParams(fields);
}

TPtr<CPWeaponObject> CPEmp::Clone() {
    TPtr<CPEmp> clone(new CPEmp(GetName()));
    CopySoundTo(*clone);
    clone->CopyFrom(TPtr<CPGameObject>(this));
    clone->AdoptCopiedRenderObject();
    clone->m_definition = m_definition;
    clone->m_light = m_light;
    return clone;
}

void CPEmp::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer, void*, bool) {
    m_elapsed = 0.0f;
    SetPosition(position);
    UpdateTransform();
    m_light = m_definition->light;
    m_light.range = kLightReach * m_definition->radius;
    CPWeaponObject::Launch(position, direction, damage, nullptr, nullptr, false);
    DamageSurroundings();
    SPAnimationRequest blast;
    blast.name = "exp";
    blast.speed = 1.5f;
    blast.loops = 1;
    PlayAnimation(blast, true);
    // The light's place is set after the damage pass, half a unit along the direction from the
    // blast.
    m_light.position = position + direction * 0.5f;
}

void CPEmp::DamageSurroundings() {
    const PVector3 centre = GetPosition();
    // Holds one of the shared query lists until this function returns.
    FoundObjects found;
    GetWeaponWorld().QueryObjects(centre, m_definition->radius, found.List(), false);
    for (const TPtr<CPGameObject>& object : found.List()) {
        const PVector3 offset = object->GetPosition() - centre;
        // Damage falls off linearly and never goes below zero: radius 10, strength 3 and an object
        // 4 units away give (10 − 4) × 3 = 18.
        const float amount = std::max(0.0f, (m_definition->radius - Vec3Length(offset)) * m_definition->strength);
        const PVector3 away = Vec3Normalize({offset.x, offset.y, 0.0f});
        object->Damage(object->GetPosition(), -away, amount, {});
    }
}

bool CPEmp::Update() {
    if (CPRender* render = GetRender()) render->AddLight(m_light);
    m_elapsed += g_frameDelta;
    // The blast lives while elapsed is at most the lifetime, so it ends on the first frame past
    // it.
    return m_elapsed <= m_definition->lifetime;
}
