/*
 * Builds the two lists of game functions that scripts can call, and hands them to the script host
 * together with the engine's list. Each list pairs the name a script calls with the C function
 * that runs, and ends with a null entry. The arrays live in an unnamed namespace, so other code
 * reaches them only through the two getters or through RegisterGameFunctionTables. Because the
 * arrays have static storage, the pointers that the getters and Install receive stay valid for the
 * whole run.
 */
#include "scriptapi/GameFunctionTables.h"

#include <lua.hpp>

#include "script/ScriptFunctionSlots.h"
#include "script/ScriptNumbers.h"
#include "scriptapi/AIFunctions.h"
#include "scriptapi/AnimationFunctions.h"
#include "scriptapi/CameraFunctions.h"
#include "scriptapi/LevelFunctions.h"
#include "scriptapi/RayFunctions.h"
#include "scriptapi/DirectionFunctions.h"
#include "scriptapi/EngineFunctions.h"
#include "scriptapi/HudFunctions.h"
#include "scriptapi/InterfaceFunctions.h"
#include "scriptapi/KeyBindingFunctions.h"
#include "scriptapi/PlayerCarFunctions.h"
#include "scriptapi/SaveFunctions.h"
#include "scriptapi/ScoreFunctions.h"
#include "scriptapi/ScriptTimerFunctions.h"
#include "scriptapi/SettingsFunctions.h"
#include "scriptapi/ShopFunctions.h"
#include "scriptapi/SoundFunctions.h"
#include "scriptapi/VideoFunctions.h"
#include "scriptapi/WeaponFunctions.h"

namespace {

// Scripts find an entry by its string name, not by the C function's name, and the two can differ:
// "GetInt" runs ScriptToInt and "DeactivateInterface" runs ScriptDeactivateObject. Renaming a
// string therefore changes what every script must call, while renaming the C function only changes
// this line. Nothing stores a count, so readers walk until the {nullptr, nullptr} entry. A new
// entry must go before that entry, and dropping it would send a reader past the array's end.
const luaL_Reg kGameFunctions[] = {
    {"SetKills", ScriptSetKills},
    {"GetChar", ScriptGetChar},
    {"GetAICount", ScriptGetAICount},
    {"InitPlayer", ScriptInitPlayer},
    {"Shot", ScriptShot},
    {"GetEnemyData", ScriptGetEnemyData},
    {"StopScript", ScriptStopScript},
    {"CrossPlayerRay", ScriptCrossPlayerRay},
    {"ClearTimer", ScriptClearTimer},
    {"SetActions", ScriptSetActions},
    {"PlaySpecialSound3D", ScriptPlaySpecialSound3D},
    {"PlaySpecialSound", ScriptPlaySpecialSound},
    {"UpdateInterface", ScriptUpdateInterface},
    {"CreateInterface", ScriptCreateInterface},
    {"ActivateInterface", ScriptActivateInterface},
    {"DeactivateInterface", ScriptDeactivateObject},
    {"SetDefaultCamera", ScriptSetDefaultCamera},
    {"InitLevel", ScriptInitLevel},
    {"StartLevel", ScriptStartLevel},
    {"StopLevel", ScriptStopLevel},
    {"DeleteLevel", ScriptDeleteLevel},
    {"SetCameraPos", ScriptSetCameraPos},
    {"SetCameraZAngle", ScriptSetCameraZAngle},
    {"SetCarParams", ScriptSetCarParams},
    {"SetWeaponPos", ScriptSetWeaponPos},
    {"CrossInterfaceRay", ScriptCrossInterfaceRay},
    {"GetWeaponInfo", ScriptGetWeaponInfo},
    {"GetMineInfo", ScriptGetMineInfo},
    {"GetSuperWeaponInfo", ScriptGetSuperWeaponInfo},
    {"GetBumperInfo", ScriptGetBumperInfo},
    {"GetEquipmentInfo", ScriptGetEquipmentInfo},
    {"GetArmorInfo", ScriptGetArmorInfo},
    {"GetEngineInfo", ScriptGetEngineInfo},
    {"GetWeaponNames", ScriptGetWeaponNames},
    {"GetMineNames", ScriptGetMineNames},
    {"GetSuperWeaponNames", ScriptGetSuperWeaponNames},
    {"GetBumperNames", ScriptGetBumperNames},
    {"GetEquipmentNames", ScriptGetEquipmentNames},
    {"GetArmorNames", ScriptGetArmorNames},
    {"GetEngineNames", ScriptGetEngineNames},
    {"SetWindowVisible", ScriptSetWindowVisible},
    {"SetWindowPosition", ScriptSetWindowPosition},
    {"SetText", ScriptSetText},
    {"SetTextString", ScriptSetTextString},
    {"SaveLog", ScriptSaveLog},
    {"GetCarInfo", ScriptGetCarInfo},
    {"SetCarInfo", ScriptSetCarInfo},
    {"SetMoney", ScriptSetMoney},
    {"GetMoney", ScriptGetMoney},
    {"IsValidGameDataName", ScriptIsValidGameDataName},
    {"AddEnemy", ScriptAddEnemy},
    {"GetPlayerPosition", ScriptGetPlayerPosition},
    {"GetPositionForEnemy", ScriptGetPositionForEnemy},
    {"GetEnemyType", ScriptGetEnemyType},
    {"LoadMissionInfo", ScriptLoadMissionInfo},
    {"GetCheckPointInfo", ScriptGetCheckPointInfo},
    {"IsEnemySourceNear", ScriptIsEnemySourceNear},
    {"GetCheckPointsCount", ScriptGetCheckPointsCount},
    {"UpdateInterfaceBuffers", ScriptUpdateInterfaceBuffers},
    {"SetLevelTime", ScriptSetLevelTime},
    {"SetBonus", ScriptSetBonus},
    {"CommitCarSettings", ScriptCommitCarSettings},
    {"SmartBomb", ScriptSmartBomb},
    {"SetWindowPositionShop", ScriptSetWindowPositionShop},
    {"StopSounds", ScriptStopSounds},
    {"PlayMusicNoLoop", ScriptPlayMusicNoLoop},
    {"GetSoundVolume", ScriptGetSoundVolume},
    {"SetSoundVolume", ScriptSetSoundVolume},
    {"GetMusicVolume", ScriptGetMusicVolume},
    {"SetMusicVolume", ScriptSetMusicVolume},
    {"GetMouse", ScriptGetMouse},
    {"SetMouse", ScriptSetMouse},
    {"GetBrightness", ScriptGetBrightness},
    {"SetBrightness", ScriptSetBrightness},
    {"GetMusicName", ScriptGetMusicName},
    {"GetActionNames", ScriptGetActionNames},
    {"SetAssignKey", ScriptSetAssignKey},
    {"SetAction", ScriptSetAction},
    {"GetCurrentMission", ScriptGetCurrentMission},
    {"SetCurrentMission", ScriptSetCurrentMission},
    {"SaveGame", ScriptSaveGame},
    {"LoadGame", ScriptLoadGame},
    {"GetSaves", ScriptGetSaves},
    {"ChangeCheckpointPosition", ScriptChangeCheckpointPosition},
    {"AutoSetting", ScriptAutoSetting},
    {"GetCurrentResolution", ScriptGetCurrentResolution},
    {"DumpAIInfo", ScriptDumpAIInfo},
    {"SetDifficulty", ScriptSetDifficulty},
    {"GetDifficult", ScriptGetDifficult},
    {"IsTimerStopped", ScriptIsTimerStopped},
    {"GetString", ScriptGetString},
    {"GetInt", ScriptToInt},
    {"SaveActions", ScriptSaveActions},
    {"SetTextPosition", ScriptSetTextPosition},
    {"SetFullMines", ScriptSetFullMines},
    {"SetBonus2", ScriptSetBonus2},
    {"IsFileExists", ScriptIsFileExists},
    {"GetTextureSize", ScriptGetTextureSize},
    {"GoURL", ScriptGoURL},
    {"SetWindowSize", ScriptSetWindowSize},
    {nullptr, nullptr},
};

// This is a second list, with the same layout and the same closing null entry as kGameFunctions.
// Similar names are separate entries bound to different functions: this list's "SetDifficult" and
// "GetDifficulty" are distinct from the game list's "SetDifficulty" and "GetDifficult". A script
// must use the exact spelling from the list that holds the function.
const luaL_Reg kInterfaceFunctions[] = {
    {"AddScore", ScriptAddScore},
    {"GetScore", ScriptGetScore},
    {"IsInTable", ScriptIsInTable},
    {"SetScoreLine", ScriptSetScoreLine},
    {"GetScoreLine", ScriptGetScoreLine},
    {"PlayerShot", ScriptPlayerShot},
    {"Jump", ScriptJump},
    {"SetCursor", ScriptSetCursor},
    {"EngineState", ScriptEngineState},
    {"GetCursor", ScriptGetCursor},
    {"PlayVideo", ScriptPlayVideo},
    {"StopVideo", ScriptStopVideo},
    {"UpdateScore", ScriptUpdateScore},
    {"UpdateTime", ScriptUpdateTime},
    {"ShowCheckPoint", ScriptShowCheckPoint},
    {"KillPlayer", ScriptKillPlayer},
    {"DamagePlayer", ScriptDamagePlayer},
    {"SetShot", ScriptSetShot},
    {"SetMineShot", ScriptSetMineShot},
    {"IsRigid", ScriptIsRigid},
    {"StartAnimation", ScriptStartAnimation},
    {"FindObject", ScriptFindObject},
    {"SetCurrentWeapon", ScriptSetCurrentWeapon},
    {"SetPrevWeapon", ScriptSetPrevWeapon},
    {"SetNextWeapon", ScriptSetNextWeapon},
    {"GetRealCarInfo", ScriptGetRealCarInfo},
    {"GetWindowPosition", ScriptGetWindowPosition},
    {"InitGameInterface", ScriptInitGameInterface},
    {"UpdateGameInterface", ScriptUpdateGameInterface},
    {"StopGlobalTimer", ScriptStopGlobalTimer},
    {"StartGlobalTimer", ScriptStartGlobalTimer},
    {"ClearGlobalTimer", ScriptClearGlobalTimer},
    {"SetDifficult", ScriptSetDifficult},
    {"GetDifficulty", ScriptGetDifficulty},
    {"GetPlayerDirection", ScriptGetPlayerDirection},
    {"GetMoveDirection", ScriptGetMoveDirection},
    {"GetRotateDirection", ScriptGetRotateDirection},
    {"UpdateScore2", ScriptUpdateScore2},
    {"GetTextPosition", ScriptGetTextPosition},
    {nullptr, nullptr},
};

}  // namespace

// This returns the array itself, not a copy, so a caller sees any entry added above without
// further changes here.
const luaL_Reg* GetGameFunctions() { return kGameFunctions; }
// Like GetGameFunctions, this returns the interface array in place, null entry included.
const luaL_Reg* GetInterfaceFunctions() { return kInterfaceFunctions; }

// Each table goes to its own slot class, so the three calls fill three separate slots rather than
// one shared list.
void RegisterGameFunctionTables() {
    // The engine table comes from GetEngineFunctions in EngineFunctions.h, not from this file.
    EngineFunctionsSlot::Install(GetEngineFunctions());
    // The array is passed directly and decays to a pointer to its first entry, so the slot
    // receives the same pointer that GetGameFunctions returns.
    GameFunctionsSlot::Install(kGameFunctions);
    // As with the game table, the interface table's null entry is the only thing that marks where
    // it ends.
    InterfaceFunctionsSlot::Install(kInterfaceFunctions);
}
