/*
 * Runs a bonus pick-up. SetParams reads the definition line into a Definition that the prototype's
 * clones share, and Launch places the bonus and resets its state. Update then waits until the
 * lifetime ends or the player's car takes the bonus, and after that applies its effect. A taken
 * time bonus drives the global time scale and sound frequency for several real seconds; every
 * other kind goes to the installed IWeaponsGame in one frame. Retire restores the normal rate if
 * slow motion is cut short.
 */
#include "weapons/PBonus.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/FieldNumbers.h"
#include "core/PGlobalTimer.h"
#include "script/PScriptManager.h"
#include "Sound/NSound.h"
#include "weapons/IWeaponsGame.h"
#include "weapons/WeaponWorld.h"

namespace {

// Indexed by Kind, because SetParams casts a match's position to Kind: "super" at index 3 becomes
// kSuper.
const char* const kKindNames[] = {"time", "money", "armor", "super", "laser_u"};
// The text keys the pick-up of each kind shows; the upgrade tells of itself.
const char* const kPickUpTexts[] = {"td", "gp", "ar", "na", nullptr};

// Slow motion, in real seconds since the pick-up: the factor falls at kTimeRamp a second to
// kSlowFactor (by kSlowedAt at the latest), holds until kSpeedUpAt and rises back to 1 (by
// kRestoredAt at the latest).
constexpr float kTimeRamp = 0.25f;
constexpr float kSlowFactor = 0.5f;
constexpr float kSlowedAt = 2.0f;
constexpr float kSpeedUpAt = 8.0f;
constexpr float kRestoredAt = 10.0f;

void TellGameMenu(const std::string& command, const std::string& params) {
    if (CPScriptManager* scripts = GetScriptManager()) scripts->SendCommandByName("gamemenu", command, params);
}

}  // namespace

bool CPBonus::SetParams(const WeaponFields& fields) {
    LoadModel(fields[0] + ".rdf");
    auto definition = std::make_shared<Definition>();
    definition->appearEffect = fields[1];
    definition->expireEffect = fields[2];
    definition->pickUpEffect = fields[3];
    CPFieldNumbers numbers(fields);
    definition->lifetime = numbers.Float(4);
    // The line is refused when the lifetime is not finite; the definition is stored only once the
    // kind is known as well.
    if (!AllNumbersFinite(numbers)) return false;
    const auto* kind = std::find(std::begin(kKindNames), std::end(kKindNames), fields[5]);
    if (kind == std::end(kKindNames)) return RefuseDefinition("unknown bonus kind \"" + fields[5] + "\"");
    definition->kind = static_cast<Kind>(kind - std::begin(kKindNames));
    m_definition = std::move(definition);
    return CPWeaponObject::SetParams(fields);
}

TPtr<CPWeaponObject> CPBonus::Clone() {
    TPtr<CPBonus> clone(new CPBonus(GetName()));
    CopySoundTo(*clone);
    clone->CopyFrom(TPtr<CPGameObject>(this));
    clone->AdoptCopiedRenderObject();
    clone->m_definition = m_definition;
    return clone;
}

void CPBonus::AppendSpawnedNames(std::vector<std::string>& names) const {
    names.insert(names.end(), {m_definition->appearEffect, m_definition->expireEffect, m_definition->pickUpEffect});
}

// The source, extra and super arguments are dropped. The state is reset so that a reused object
// starts waiting again with time at its normal rate.
void CPBonus::Launch(const PVector3& position, const PVector3& direction, float damage, CPSmartPointer, void*, bool) {
    m_phase = kSlowing;
    m_timeFactor = 1.0f;
    m_waiting = true;
    CPWeaponObject::Launch(position, direction, damage, nullptr, nullptr, false);
    SetPosition(position);
    UpdateTransform();
    SetEnabled(true);
    m_elapsed = 0.0f;
    SpawnFollowUp(m_definition->appearEffect, GetPosition(), {0.0f, 0.0f, 1.0f}, -1.0f, false);
}

bool CPBonus::Update() { return m_waiting ? Wait() : Apply(); }

bool CPBonus::Wait() {
    m_elapsed += g_frameDelta;
    if (m_elapsed >= m_definition->lifetime) {
        SpawnFollowUp(m_definition->expireEffect, GetPosition(), {0.0f, 0.0f, 1.0f}, -1.0f, false);
        return false;
    }
    TryPickUp();
    return true;
}

void CPBonus::TryPickUp() {
    const CPGameObject* car = GetWeaponWorld().GetPlayerCar();
    if (!car) return;
    const PVector3 offset = car->GetPosition() - GetPosition();
    // The distance is compared squared and over the ground, so height is ignored: with kReach 4,
    // x² + y² must be under 16.
    if (offset.x * offset.x + offset.y * offset.y >= kReach * kReach || !IsNeeded(*car)) return;
    SpawnFollowUp(m_definition->pickUpEffect, GetPosition(), {0.0f, 0.0f, 5.0f}, -1.0f, false);
    // From here on Update calls Apply, and m_elapsed restarts to time the slow motion.
    m_waiting = false;
    SetEnabled(false);
    m_elapsed = 0.0f;
    const char* key = kPickUpTexts[m_definition->kind];
    const IWeaponsGame* game = IWeaponsGame::Installed();
    if (!key || !game) return;
    if (const std::optional<std::string> text = game->FindText(key)) TellGameMenu("mission_text2", *text);
}

bool CPBonus::IsNeeded(const CPGameObject& car) const {
    const IWeaponsGame* game = IWeaponsGame::Installed();
    return game && game->IsBonusNeeded(*this, car);
}

bool CPBonus::Apply() {
    // Slow motion runs over many frames; every other kind acts once and the object ends.
    if (m_definition->kind == kTime) return SlowTime();
    if (IWeaponsGame* game = IWeaponsGame::Installed()) game->GiveBonus(*this, GetWeaponWorld().GetPlayerCar());
    if (m_definition->kind == kArmor || m_definition->kind == kSuper) TellGameMenu("update_game_interface", "");
    return false;
}

bool CPBonus::SlowTime() {
    // g_frameDelta shrinks with the time scale, so dividing by the factor gives real seconds: a
    // 0.01 step at factor 0.5 counts as 0.02.
    const float realStep = g_frameDelta / m_timeFactor;
    m_elapsed += realStep;
    switch (m_phase) {
        case kSlowing:
            // Falling 0.25 per real second from 1 reaches 0.5 after 2 s, the same moment kSlowedAt
            // forces it.
            m_timeFactor -= kTimeRamp * realStep;
            if (m_timeFactor < kSlowFactor || m_elapsed >= kSlowedAt) {
                m_timeFactor = kSlowFactor;
                m_phase = kSlow;
            }
            break;
        case kSlow:
            if (m_elapsed >= kSpeedUpAt) m_phase = kSpeeding;
            break;
        case kSpeeding:
            m_timeFactor += kTimeRamp * realStep;
            // Rising from 0.5 at the same rate takes 2 s, so a rise that starts at 8 s is back at
            // 1 by 10 s, when the object ends.
            if (m_timeFactor > 1.0f || m_elapsed >= kRestoredAt) {
                m_timeFactor = 1.0f;
                SetTimeRate(1.0f);
                return false;
            }
            break;
    }
    SetTimeRate(m_timeFactor);
    return true;
}

void CPBonus::SetTimeRate(float rate) {
    g_timeScale = rate;
    CNSound::SetFrequencyFactor(rate);
}

void CPBonus::Retire() {
    // Only a taken time bonus can have changed the rate; a waiting one never did.
    if (m_definition->kind == kTime && !m_waiting) SetTimeRate(1.0f);
}
