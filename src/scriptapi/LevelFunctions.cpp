/*
 * Lua functions that create, start, stop and delete the current level, set its time, move its
 * current check point, show the next one and kill a script task. Level names are checked to be
 * plain file names before a load.
 */
#include "scriptapi/LevelFunctions.h"

#include <lua.hpp>

#include <string>

#include "Render/PGameObject.h"
#include "core/PLog.h"
#include "core/PTask.h"
#include "game/PGameData.h"
#include "game/PLevel.h"
#include "script/ScriptHandles.h"
#include "scriptapi/ScriptArguments.h"

namespace {

// A level name is a plain file name: no folder, no way out of the levels folder.
bool IsPlainName(const std::string& name) {
    // "a/b", "a\\b", "C:x" and "../x" are refused, as is any name holding "..", such as "lvl..1".
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

}  // namespace

int ScriptInitLevel(lua_State* state) {
    const char* text = lua_tostring(state, 1);
    const std::string name = text ? text : "";
    // The old level is deleted before the new one is made, even when the name is then refused.
    delete GetLevel();
    CPLevel* level = new CPLevel;
    if (IsPlainName(name)) {
        level->Load(name);
    } else {
        GetLog()->Print(0, "InitLevel: \"%s\" is no level name; the level stays empty\n", name.c_str());
    }
    return 0;
}

int ScriptStartLevel(lua_State*) {
    if (CPLevel* level = GetLevel()) level->Start();
    return 0;
}

int ScriptStopLevel(lua_State*) {
    if (CPLevel* level = GetLevel()) level->Stop();
    return 0;
}

int ScriptDeleteLevel(lua_State*) {
    delete GetLevel();
    return 0;
}

int ScriptSetLevelTime(lua_State* state) {
    CPLevel* level = GetLevel();
    const CPGameData* data = GetGameData();
    if (!level) return 0;
    // The seconds are scaled by the game's level time factor, or left as given without game data:
    // 60 with a factor of 1.5 sets 90.
    level->SetLevelTime(FiniteArgument(state, 1) * (data ? data->levelTimeFactor : 1.0f));
    return 0;
}

int ScriptChangeCheckpointPosition(lua_State* state) {
    CPLevel* level = GetLevel();
    const TPtr<CPGameObject> checkPoint = level ? level->Stages().CurrentCheckPoint() : nullptr;
    if (!checkPoint) return 0;
    // The check point is placed on the ground plane, z = 0; UpdateTransform follows so the moved
    // position is applied.
    checkPoint->SetPosition({FiniteArgument(state, 1), FiniteArgument(state, 2), 0.0f});
    checkPoint->UpdateTransform();
    return 0;
}

int ScriptStopScript(lua_State* state) {
    // The task comes from the handle in argument 1; anything else is ignored.
    if (IPTask* task = ToObject<IPTask>(state, 1)) task->Kill();
    return 0;
}

int ScriptShowCheckPoint(lua_State*) {
    if (CPLevel* level = GetLevel()) level->ShowNextCheckPoint();
    return 0;
}
