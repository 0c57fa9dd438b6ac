/*
 * Throws a one-time burst of particles at launch. SetParams reads a Definition and the sound, and
 * Clone passes that same Definition and sound to each copy. Launch spawns every spark at once
 * through the particles manager, each with a random direction inside a cone about the heading, a
 * randomised speed and life, and the same downward pull.
 */
#include "weapons/PSparks.h"

#include <cmath>

#include "core/FieldNumbers.h"
#include "core/TextHelpers.h"
#include "math/PMathConstants.h"
#include "platform/Random.h"
#include "Render/PParticleSpawnInfo.h"
#include "Render/PParticlesManager.h"
#include "weapons/WeaponMath.h"

namespace {

// Downward acceleration along z, given to every spark.
constexpr float kGravity = -9.0f;

}  // namespace

TPtr<CPWeaponObject> CPSparks::Clone() {
    TPtr<CPSparks> clone(new CPSparks(GetName()));
    CopySoundTo(*clone);
    clone->m_definition = m_definition;
    return clone;
}

// Fields 0 to 6 are read here, then the base reads the last field as the sound; a refusal keeps
// any earlier m_definition, because it is replaced only after both checks pass.
bool CPSparks::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    definition->particle = fields[0];
    CPFieldNumbers numbers(fields);
    definition->count = AtoI(fields[1]);
    definition->size = numbers.Float(2);
    definition->speed = numbers.Float(3);
    definition->spread = numbers.Float(4);
    definition->fade = AtoI(fields[5]) != 0;
    definition->lifetime = numbers.Float(6);
    if (!AllNumbersFinite(numbers)) return false;
    if (!IsLaunchParticleCount(definition->count)) {
        return RefuseDefinition("the count must be 0 to " + std::to_string(kMaxLaunchParticles));
    }
    m_definition = std::move(definition);
    return CPWeaponObject::SetParams(fields);
}

void CPSparks::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer source, void*,
                      bool) {
    CPWeaponObject::Launch(position, direction, damage, std::move(source), nullptr, false);
    m_launchDirection = Vec3Normalize(m_launchDirection);
    CPParticlesManager* particles = GetParticlesManager();
    if (!particles) return;
    // Rotation taking +z onto the heading: each spark is aimed about +z and then turned by it.
    const PQuaternion cone = TurnOnto({0.0f, 0.0f, 1.0f}, m_launchDirection);
    CPParticleSpawnInfo spark;
    spark.name = m_definition->particle;
    spark.position = position;
    spark.size = m_definition->size;
    spark.fade = m_definition->fade;
    spark.acceleration = {0.0f, 0.0f, kGravity};
    for (int32_t i = 0; i < m_definition->count; ++i) {
        // Life and speed are each scaled by 1 to 1.4; a RandUnit of 0.5 gives 1.2 × lifetime.
        spark.life = (platform::RandUnit() * 0.4f + 1.0f) * m_definition->lifetime;
        const float yaw = static_cast<float>(platform::Rand() % 360) * kPi / 180.0f;
        // Angle off the cone axis, from the spread in degrees: a spread of 30 and a RandUnit of
        // 0.5 give 15 degrees.
        const float pitch = platform::RandUnit() * m_definition->spread * kPi / 180.0f;
        const float speed = (platform::RandUnit() * 0.4f + 1.0f) * m_definition->speed;
        const PVector3 velocity{std::cos(yaw) * std::sin(pitch) * speed, std::sin(yaw) * std::sin(pitch) * speed,
                                std::cos(pitch) * speed};
        spark.velocity = Rotate(velocity, cone);
        particles->SpawnEffect(spark);
    }
}
