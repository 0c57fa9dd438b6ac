// The player car's damage and death.
#include <cmath>

#include "Sound/NSound.h"
#include "game/PGameData.h"
#include "game/PPlayerCar.h"
#include "physics/PPhysicData.h"
#include "physics/PPhysics.h"
#include "script/PScriptManager.h"
#include "weapons/PWeaponsSystem.h"

namespace {

// A hit that takes health from above this to at or below it sends say_critical once. A car already
// under it gets no new warning. E.g. health 25 and damage 6 leave 19 and warn; a second hit from
// 19 does not.
constexpr float kCriticalHealth = 20.0f;
constexpr PVector3 kDeathEffectOffset{0.0f, 0.0f, 1.5f};
constexpr PVector3 kDeathEffectDirection{0.0f, 0.0f, 10.0f};

void SendByName(const char* name, const char* command) {
    if (CPScriptManager* scripts = GetScriptManager()) scripts->SendCommandByName(name, command, "");
}

}  // namespace

bool CPPlayerCar::ApplyDamage(float amount) {
    const CPGameData* data = GetGameData();
    const float damage = amount * (data ? data->playerDamageFactor : 1.0f);
    // A NaN damage leaves health untouched, since subtracting it would make health NaN; the result
    // still tells whether the car is alive.
    if (std::isnan(damage)) return health > 0.0f;
    if (health > kCriticalHealth && health - damage <= kCriticalHealth) SendByName("main", "say_critical");
    health -= damage;
    if (health > 0.0f) {
        SendByName("gamemenu", "update_game_interface");
        return true;
    }
    // Health is clamped at zero however large the overkill.
    health = 0.0f;
    SendByName("gamemenu", "update_game_interface");
    // deathReported lets player_dead go out on the first killing hit only; later hits still
    // refresh the interface and return false.
    if (!deathReported) {
        deathReported = true;
        if (CPScriptManager* scripts = GetScriptManager()) scripts->SendCommandByCategory("main", "player_dead", "");
    }
    return false;
}

void CPPlayerCar::OnHit(const PVector3& position, const PVector3& direction) {
    const PVector3 offset = position - GetPosition();
    // The shot's flat direction is tried first, then the flat direction from the car to the hit
    // point. One that normalises to a non-finite value or to a length under 0.5 is passed over,
    // and if both fail no mark is made.
    for (const PVector3& toward : {direction, offset}) {
        const PVector3 flat = Vec3Normalize({toward.x, toward.y, 0.0f});
        if (!std::isfinite(flat.x) || !std::isfinite(flat.y) || Vec3Length(flat) < 0.5f) continue;
        hitMarks.Hit(flat);
        return;
    }
}

void CPPlayerCar::Kill() {
    if (engineSound) engineSound->Stop();
    dead = true;
    SetVisible(false);
    SetCollision(false);
    if (CPPhysicData* physicData = PhysicDataOf(*this)) physicData->RemoveFromWorld();
    if (CPPhysics* physics = GetPhysics()) physics->DeactivateObject(TPtr<CPGameObject>(this));
    if (CPWeaponsSystem* weapons = GetWeaponsSystem()) {
        // The death effect starts 1.5 units above the car and is aimed straight up.
        weapons->Spawn("player_death", GetPosition() + kDeathEffectOffset, kDeathEffectDirection, -1.0f,
                       CPSmartPointer(), nullptr, false);
    }
    SendByName("level", "death");
}
