/*
 * Lua functions over the player car: controls, weapon aim, position, mine refill, damage, death,
 * jumps, rigid body checks, child lookup, committed car setup, triggers and weapon choice. Most
 * take the car as argument 1 and do nothing when it is not one; the others reach the car through
 * the current level.
 */
#include "scriptapi/PlayerCarFunctions.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "Render/PGameObject.h"
#include "game/PLevel.h"
#include "game/PGameData.h"
#include "game/PPlayerCar.h"
#include "physics/PPhysicData.h"
#include "physics/PhysicsConversions.h"
#include "physics/engine/PhysicsRigidBody.h"
#include "script/ScriptHandles.h"
#include "scriptapi/ScriptArguments.h"
#include "scriptapi/ShopFunctions.h"

namespace {

// Jump's impulse is three times its arguments.
constexpr float kJumpImpulseFactor = 3.0f;

}  // namespace

int ScriptSetCarParams(lua_State* state) {
    CPPlayerCar* car = ToObject<CPPlayerCar>(state, 1);
    if (!car) return 0;
    // Arguments 2 and 3 are read as finite numbers before they reach the car's controls.
    car->SetControls(FiniteArgument(state, 2), FiniteArgument(state, 3));
    return 0;
}

int ScriptSetWeaponPos(lua_State* state) {
    CPLevel* level = GetLevel();
    if (!level) return 0;
    const PVector3 aim{FiniteArgument(state, 1), FiniteArgument(state, 2), FiniteArgument(state, 3)};
    // Arguments 1 to 3 give the aim point and argument 4 the object, which may be no object.
    level->SetWeaponPos(aim, TPtr<CPGameObject>(ToObject<CPGameObject>(state, 4)));
    return 0;
}

int ScriptGetPlayerPosition(lua_State* state) {
    const CPLevel* level = GetLevel();
    const bool car = level && level->Scene().PlayerCar();
    // Returns x, y of the car, or 0, 0 without a level or car.
    lua_pushnumber(state, car ? level->Scene().PlayerCar()->GetPosition().x : 0.0f);
    lua_pushnumber(state, car ? level->Scene().PlayerCar()->GetPosition().y : 0.0f);
    return 2;
}

// The share of the store one mine takes is shotCost / (capacity × magazine factor); a store
// without a size gets nothing.
int ScriptSetFullMines(lua_State*) {
    const CPLevel* level = GetLevel();
    CPPlayerCar* car = level ? level->GetPlayerCar() : nullptr;
    if (!car) return 0;
    // Example: capacity 500 with factor 1 is a store of 500; a shot cost of 2 gives a share of
    // 0.004, so the fill grows by 0.4, capped at 1. The negated test also stops NaN.
    const float storeSize = static_cast<float>(car->mineInfo.capacity) * car->magazineFactor;
    if (!(storeSize > 0.0f)) return 0;
    const float share = static_cast<float>(car->mineInfo.shotCost) / storeSize;
    if (!std::isfinite(share)) return 0;
    car->mineFill = std::min(car->mineFill + 100.0f * share, 1.0f);
    return 0;
}

int ScriptDamagePlayer(lua_State* state) {
    CPPlayerCar* car = ToObject<CPPlayerCar>(state, 1);
    // Returns the damage result, or true when argument 1 is no car.
    lua_pushboolean(state, car ? car->ApplyDamage(FloatArgument(state, 2)) : true);
    return 1;
}

int ScriptKillPlayer(lua_State* state) {
    if (CPPlayerCar* car = ToObject<CPPlayerCar>(state, 1)) car->Kill();
    return 0;
}

int ScriptPlayerShot(lua_State*) { return 0; }

int ScriptJump(lua_State* state) {
    CPPlayerCar* car = ToObject<CPPlayerCar>(state, 1);
    const CPPhysicData* physicData = car ? PhysicDataOf(*car) : nullptr;
    // A jump needs a rigid body; without one the arguments are not read.
    if (!physicData || !physicData->rigidBody) return 0;
    PVector3 impulse;
    // A missing or non-finite component cancels the jump.
    if (!ReadFiniteArgument(state, 2, impulse.x) || !ReadFiniteArgument(state, 3, impulse.y) ||
        !ReadFiniteArgument(state, 4, impulse.z)) {
        return 0;
    }
    impulse = impulse * kJumpImpulseFactor;
    // Tripling can overflow a finite value such as 2e38 to infinity, so the result is checked
    // again.
    if (!std::isfinite(impulse.x) || !std::isfinite(impulse.y) || !std::isfinite(impulse.z)) return 0;
    // The impulse acts at the car's own position.
    physicData->rigidBody->ApplyImpulse(ToPhysics(impulse), ToPhysics(car->GetPosition()));
    return 0;
}

int ScriptIsRigid(lua_State* state) {
    const CPGameObject* object = ToObject<CPGameObject>(state, 1);
    const CPPhysicData* physicData = object ? PhysicDataOf(*object) : nullptr;
    lua_pushboolean(state, physicData && physicData->rigidBody);
    return 1;
}

int ScriptFindObject(lua_State* state) {
    size_t length = 0;
    // luaL_checklstring raises a Lua error when argument 2 is no string, even if argument 1 is no
    // object; the length keeps the whole name.
    const char* name = luaL_checklstring(state, 2, &length);
    const CPGameObject* object = ToObject<CPGameObject>(state, 1);
    PushHandle(state, object ? object->FindChild(std::string(name, length)).Get() : nullptr);
    return 1;
}

int ScriptGetRealCarInfo(lua_State* state) {
    const CPGameData* data = GetGameData();
    // Returns the values PushCarSetup pushes, or none without game data.
    return data ? PushCarSetup(state, data->committedSetup) : 0;
}

int ScriptSetShot(lua_State* state) {
    if (CPPlayerCar* car = ToObject<CPPlayerCar>(state, 1)) car->SetFireTrigger(lua_toboolean(state, 2) != 0);
    return 0;
}

int ScriptSetMineShot(lua_State* state) {
    if (CPPlayerCar* car = ToObject<CPPlayerCar>(state, 1)) car->SetMineTrigger(lua_toboolean(state, 2) != 0);
    return 0;
}

int ScriptSetCurrentWeapon(lua_State* state) {
    size_t length = 0;
    const char* name = luaL_checklstring(state, 2, &length);
    if (CPPlayerCar* car = ToObject<CPPlayerCar>(state, 1))
        car->weaponModel = car->FindChild(std::string(name, length));
    return 0;
}

int ScriptSetPrevWeapon(lua_State* state) {
    if (CPPlayerCar* car = ToObject<CPPlayerCar>(state, 1)) car->SelectPrevWeapon();
    return 0;
}

int ScriptSetNextWeapon(lua_State* state) {
    if (CPPlayerCar* car = ToObject<CPPlayerCar>(state, 1)) car->SelectNextWeapon();
    return 0;
}
