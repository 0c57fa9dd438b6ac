/*
 * Turns frame time into particle emissions for a task tied to an optional owner object. Each
 * emission builds one spawn request per emitter copied at construction and hands the chain to the
 * particle manager. The first request sits at the owner's world position; the rest ride on it as
 * pending records. Velocity is a random direction inside the emitter's cone, turned onto the
 * emitter's direction and then by the owner's world. Age grows only while IsCounting holds, and
 * the task stops once the age passes the lifetime. With m_burnOut set, Burst also makes the
 * owner's root explode and sink a few times.
 */
#include "Render/PParticleSystem.h"

#include <cmath>
#include <memory>
#include <utility>

#include "Render/PGameObject.h"
#include "Render/PParticlesManager.h"
#include "core/GeometryHelpers.h"
#include "core/PGlobalTimer.h"
#include "platform/Random.h"

namespace {

// Radians per degree (π / 180), used to turn whole random degrees into angles.
constexpr float kDegrees = 0.017453292f;

// The turn that brings +z onto the (unit) direction.
PMatrix ConeRotation(const PVector3& d) {
    // z × d: the axis perpendicular to both +z and d. Turning by acos(d.z), the angle between them
    // for a unit d, brings +z onto d. For example, d = (1, 0, 0) gives the axis (0, 1, 0) and a
    // quarter turn.
    const PVector3 axis{-d.y, d.x, 0.0f};
    if (axis.x == 0.0f && axis.y == 0.0f) {
        // Along the z axis: the axis of the turn is undefined; +z needs none, -z half a turn.
        return d.z < 0.0f ? MatrixRotationX(3.14159265f) : MatrixIdentity();
    }
    return MatrixRotationAxis(axis, ClampedAcos(d.z));
}

// The direction made unit length; one of zero length, or not a number, shoots along +z.
PVector3 NormalisedDirection(const PVector3& d) {
    const PVector3 unit = Vec3Normalize(d);
    // Whatever Vec3Normalize gives for a zero vector, not-a-number or zero, fails this test and
    // falls back to +z.
    const bool usable = std::isfinite(unit.x) && std::isfinite(unit.y) && std::isfinite(unit.z) &&
                        (unit.x != 0.0f || unit.y != 0.0f || unit.z != 0.0f);
    return usable ? unit : PVector3{0.0f, 0.0f, 1.0f};
}

}  // namespace

// Emitter names the manager does not know are skipped, so m_emitters can be shorter than
// m_emitterNames. Without a manager there are no emitters, and Emit does nothing.
CPParticleSystem::CPParticleSystem(CPGameObject* owner, std::vector<std::string> emitterNames)
    : m_emitterNames(std::move(emitterNames)), m_owner(owner) {
    CPParticlesManager* manager = GetParticlesManager();
    if (!manager) return;
    for (const std::string& name : m_emitterNames) {
        if (SPEmitterInfo* emitter = manager->FindEmitter(name)) {
            // This normalises the manager's own record in place, so every later system that copies
            // it gets the unit direction; a unit vector stays as it is.
            emitter->direction = NormalisedDirection(emitter->direction);
            m_emitters.push_back(*emitter);
        }
    }
}

CPParticleSystem::CPParticleSystem(CPGameObject* owner, const std::string& emitterName)
    : CPParticleSystem(owner, std::vector<std::string>{emitterName}) {}

bool CPParticleSystem::Start() {
    m_accumulator = 0.0f;
    m_age = 0.0f;
    // Starting at 1 lets a burst come at once: Burst's delay, (RandUnit + 1) × 0.1, is below 1
    // whenever RandUnit is below 9.
    m_burstTimer = 1.0f;
    m_burstCount = 0;
    return IPTask::Start();
}

TPtr<IPTask> CPParticleSystem::Clone() const { return CloneSystem(); }

// Built afresh, so it looks the emitters up again, then takes this system's copies, interval,
// lifetime and extra. It gets a fresh burst timer but none of this system's running age or
// accumulator.
TPtr<CPParticleSystem> CPParticleSystem::CloneSystem() const {
    TPtr<CPParticleSystem> copy(new CPParticleSystem(m_owner, m_emitterNames));
    copy->m_emitters = m_emitters;
    copy->m_interval = m_interval;
    copy->m_lifetime = m_lifetime;
    copy->m_extra = m_extra;
    copy->m_burstTimer = 1.0f;
    return copy;
}

// Age counts unless the owner's root is a destructible object with health left. So a flame on a
// living destructible never ages out, and its lifetime starts to run once the root's health
// reaches 0. Without an owner, age always counts.
bool CPParticleSystem::IsCounting() const {
    if (!m_owner) return true;
    const TPtr<CPGameObject> root = m_owner->GetRoot();
    return !(root && root->GetDamageClass() == CPGameObject::kDestructible && root->GetHealth() > 0.0f);
}

void CPParticleSystem::Update() {
    const float before = m_accumulator;
    m_accumulator += g_frameDelta;
    const bool counting = IsCounting();
    // Example: an interval of 0.05 and an accumulator of 0.12 give two emissions (0.12 → 0.07 →
    // 0.02), and 0.02 carries over to the next frame.
    for (int32_t emissions = 0; m_accumulator > m_interval && m_accumulator > 0.0f; ++emissions) {
        // An interval of 0 or less emits once per frame instead of without end; one so small that
        // the frame holds more emissions than the limit drops the rest of the frame's time.
        const bool last = emissions + 1 >= kMaxEmissionsPerFrame;
        const float step = m_interval > 0.0f && !last ? m_interval : m_accumulator;
        m_accumulator -= step;
        if (counting) m_age += step;
        m_burstTimer += step;
        Emit();
        // The test comes after the emission, so the emission that carries the age past the
        // lifetime is still made. A lifetime of 0 or less never stops the system.
        if (m_lifetime > 0.0f && m_age > m_lifetime && counting) Stop();
    }
    if (m_burnOut) Burst();
    // Together with the steps added in the loop, this makes the age grow by exactly g_frameDelta
    // each frame: the steps, plus what is left now, minus what was left before.
    if (counting) m_age += m_accumulator - before;
}

void CPParticleSystem::Burst() {
    const float delay = (platform::RandUnit() + 1.0f) * 0.1f;
    // The cap is drawn anew on every call, as 2 or 3, so a burn-out makes two or three bursts.
    if (!(delay < m_burstTimer) || m_burstCount >= 2 + platform::Rand() % 2) return;
    const TPtr<CPGameObject> root = m_owner ? m_owner->GetRoot() : nullptr;
    if (root) root->SecondaryExplosion();
    m_burstTimer = 0.0f;
    if (root) root->Sink();
    ++m_burstCount;
}

void CPParticleSystem::Emit() {
    CPParticlesManager* manager = GetParticlesManager();
    if (m_emitters.empty() || !manager) return;
    // m_request is a reused member. The first emitter's request is the head, and each further
    // emitter is appended to the chain through next.
    BuildRequest(m_emitters.front(), true, m_request);
    CPParticleSpawnInfo* tail = &m_request;
    for (size_t i = 1; i < m_emitters.size(); ++i) {
        tail->next = std::make_unique<CPParticleSpawnInfo>();
        tail = tail->next.get();
        BuildRequest(m_emitters[i], false, *tail);
    }
    manager->SpawnEffect(m_request);
    // Freeing the chain here means the next emission starts again from a lone head.
    m_request.next.reset();
}

void CPParticleSystem::BuildRequest(const SPEmitterInfo& emitter, bool first, CPParticleSpawnInfo& request) const {
    request.name = emitter.effect;
    const PVector3& jitter = emitter.jitter;
    // With RandUnit in 0 .. 1 this is uniform in −jitter .. jitter. For example, jitter 0.5 and
    // RandUnit 0.25 give −0.25.
    const float x = platform::RandUnit() * 2.0f * jitter.x - jitter.x;
    const float y = platform::RandUnit() * 2.0f * jitter.y - jitter.y;
    const float z = platform::RandUnit() * 2.0f * jitter.z - jitter.z;
    request.position = {x, y, z};
    const PMatrix& world = m_owner ? m_owner->GetWorld() : MatrixIdentity();
    // Only the head gets the owner's translation (the bottom row of the world matrix). Chained
    // requests keep a position relative to their particle.
    if (first) request.position += PVector3{world.m[3][0], world.m[3][1], world.m[3][2]};
    const float azimuth = static_cast<float>(platform::Rand() % 360) * kDegrees;
    // A spread below 2 has no whole degree in its half: it shoots straight.
    const int32_t halfSpread = emitter.spread / 2;
    // The tilt is a whole number of degrees in 0 .. halfSpread − 1 off the cone axis. For example,
    // a spread of 30 gives tilts of 0 to 14 degrees.
    const float tilt = halfSpread > 0 ? static_cast<float>(platform::Rand() % halfSpread) * kDegrees : 0.0f;
    const float speed = emitter.speed;
    // A vector of length speed around +z. It is turned onto the emitter's direction, then by the
    // owner's world without its translation.
    PVector3 v{std::cos(azimuth) * std::sin(tilt) * speed, std::sin(azimuth) * std::sin(tilt) * speed,
               std::cos(tilt) * speed};
    v = Vec3TransformCoord(v, ConeRotation(emitter.direction));
    request.velocity = Vec3TransformNormal(v, world);
    request.acceleration = emitter.acceleration;
    request.size = emitter.size;
    request.growth = emitter.growth;
    request.life = emitter.life;
    request.fade = emitter.fade;
    // The request is reused, so the chain, callback and user data left from the last emission are
    // cleared.
    request.next.reset();
    request.callback = nullptr;
    request.user.Reset();
}
