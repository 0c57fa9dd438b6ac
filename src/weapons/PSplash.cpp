/*
 * Lays ground spots in streaks at launch. SetParams reads a Definition that clones share, and
 * Launch normalises the direction and calls LayStreak once per streak. Each streak walks out from
 * the launch point along its own sideways-turned heading, spawning a larger spot at every step.
 */
#include "weapons/PSplash.h"

#include "core/FieldNumbers.h"
#include "core/TextHelpers.h"
#include "math/PMathConstants.h"
#include "platform/Random.h"
#include "Render/PParticleSpawnInfo.h"
#include "Render/PParticlesManager.h"
#include "weapons/WeaponMath.h"

namespace {

constexpr float kGravity = -9.0f;
// The longest streak, world units.
constexpr float kStreakLength = 5.0f;
// Ground-spot variants of a splash template.
constexpr int kSpotVariants = 4;

}  // namespace

TPtr<CPWeaponObject> CPSplash::Clone() {
    TPtr<CPSplash> clone(new CPSplash(GetName()));
    CopySoundTo(*clone);
    clone->m_definition = m_definition;
    return clone;
}

// Only fields 0 to 5 are read, and the base SetParams is not called, so no sound is loaded; a
// refusal keeps any earlier definition.
bool CPSplash::SetParams(const WeaponFields& fields) {
    auto definition = std::make_shared<Definition>();
    definition->spot = fields[0];
    definition->secondSpot = fields[1];
    CPFieldNumbers numbers(fields);
    definition->streaks = AtoI(fields[2]);
    definition->scaleMin = numbers.Float(3);
    definition->scaleMax = numbers.Float(4);
    definition->spread = numbers.Float(5);
    if (!AllNumbersFinite(numbers)) return false;
    if (definition->streaks < 0 || definition->streaks > kMaxStreaks) {
        return RefuseDefinition("the streaks must be 0 to " + std::to_string(kMaxStreaks));
    }
    m_definition = std::move(definition);
    return true;
}

void CPSplash::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer source, void*,
                      bool) {
    CPWeaponObject::Launch(position, direction, damage, std::move(source), nullptr, false);
    const PVector3 n = Vec3Normalize(direction);
    for (int32_t i = 0; i < m_definition->streaks; ++i) LayStreak(position, n);
}

void CPSplash::LayStreak(const PVector3& position, const PVector3& direction) {
    CPParticlesManager* particles = GetParticlesManager();
    CPParticleSpawnInfo spot;
    spot.name = m_definition->spot;
    // A RandUnit of 0.5 gives a 3 second life.
    spot.life = (platform::RandUnit() + 1.0f) * 2.0f;
    spot.fade = true;
    spot.acceleration = {0.0f, 0.0f, kGravity};
    spot.position = position;
    const float scale =
        platform::RandUnit() * (m_definition->scaleMax - m_definition->scaleMin) + m_definition->scaleMin;
    // The turn is spread evenly on both sides of the heading: a spread of 60 and a RandUnit of
    // 0.25 give -15 degrees.
    const float turn = (platform::RandUnit() * m_definition->spread - m_definition->spread / 2.0f) * kPi / 180.0f;
    const PVector3 along = TurnAboutZ(direction, turn);
    const float length = platform::RandUnit() * kStreakLength;
    // Without a positive largest scale the streak lays no spots.
    if (!(m_definition->scaleMax > 0.0f)) return;
    float walked = 0.0f;
    // Stops once the walked distance reaches the drawn length or after kMaxSpotsPerStreak spots; a
    // length of 0 lays none, so the division by length below never sees zero.
    for (int32_t spots = 0; walked < length && spots < kMaxSpotsPerStreak; ++spots) {
        const float step = platform::RandUnit() * m_definition->scaleMax;
        // The point moves before the spawn, so the first spot lies one step from the launch point.
        spot.position += along * step;
        spot.velocity = {static_cast<float>(platform::Rand() % kSpotVariants), 0.0f, platform::RandUnit() * 2.0f * kPi};
        // Grows from scale toward twice scale along the streak: a length of 4 with 2 walked gives
        // 1.5 × scale.
        spot.size = scale * (walked + length) / length;
        if (particles) particles->SpawnEffect(spot);
        walked += step;
    }
}
