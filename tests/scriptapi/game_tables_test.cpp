// The game's function tables reach every script created after their registration.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/PGlobalTimer.h"
#include "core/PKernel.h"
#include "Render/PAVIPlayer.h"
#include "Render/PTextureCache.h"
#include "Render/PGameObject.h"
#include "game/PGameData.h"
#include "game/PPlayerCar.h"
#include "scriptapi/EngineFunctions.h"
#include "script/ScriptHandles.h"
#include "scriptapi/game_functions_fixture.h"
#include "scriptapi/GameFunctionTables.h"
#include "core/SettingsVariables.h"
#include "Sound/NAudio.h"
#include "Sound/PMusic.h"

namespace {

class GameTablesTest : public RegisteredGameTablesTest {};

// GetInt(-2.9) gives -2, so it truncates toward zero rather than flooring to -3, and matches
// ToInt; a non-number such as 'x' gives 0.
TEST_F(GameTablesTest, GetIntTruncatesTowardZeroLikeToInt) {
    TPtr<CPLuaScript> script = LoadScript("ints", "");
    EXPECT_EQ(Run(*script, "a = GetInt(2.9) b = GetInt(-2.9) c = ToInt(-2.9) d = GetInt('x')"), "");
    EXPECT_EQ(GlobalNumber(*script, "a"), 2.0);
    EXPECT_EQ(GlobalNumber(*script, "b"), -2.0);
    EXPECT_EQ(GlobalNumber(*script, "c"), -2.0);
    EXPECT_EQ(GlobalNumber(*script, "d"), 0.0);
}

TEST_F(GameTablesTest, ScriptsStopStartAndClearTheFrameTimer) {
    CPKernel kernel;
    TPtr<CPGlobalTimer> timer(new CPGlobalTimer);
    timer->SetPriority(10);
    // ASSERT ends the test here if the kernel refuses the task, since the timer checks below would
    // then prove nothing.
    ASSERT_TRUE(kernel.AddTask(timer));
    TPtr<CPLuaScript> script = LoadScript("timer", "");

    EXPECT_EQ(Run(*script, "StopGlobalTimer() stopped = IsTimerStopped()"), "");
    EXPECT_EQ(GlobalText(*script, "stopped"), "true");
    // Stopping the timer also zeroes the frame delta, so nothing advances while it is stopped.
    EXPECT_EQ(g_frameDelta, 0.0f);

    EXPECT_EQ(Run(*script, "StartGlobalTimer() stopped = IsTimerStopped()"), "");
    EXPECT_EQ(GlobalText(*script, "stopped"), "false");

    // The scale is moved off 1 first so that ClearTimer's reset back to 1 can be seen.
    g_timeScale = 0.5f;
    EXPECT_EQ(Run(*script, "ClearTimer()"), "");
    EXPECT_EQ(g_timeScale, 1.0f);
    EXPECT_EQ(g_frameDelta, 0.0f);
}

// The full game table, in registration order.
// clang-format off
const char* const kGameTable[] = {
        "SetKills", "GetChar", "GetAICount", "InitPlayer", "Shot", "GetEnemyData", "StopScript",
        "CrossPlayerRay", "ClearTimer", "SetActions", "PlaySpecialSound3D", "PlaySpecialSound",
        "UpdateInterface", "CreateInterface", "ActivateInterface", "DeactivateInterface", "SetDefaultCamera",
        "InitLevel", "StartLevel", "StopLevel", "DeleteLevel", "SetCameraPos", "SetCameraZAngle",
        "SetCarParams", "SetWeaponPos", "CrossInterfaceRay", "GetWeaponInfo", "GetMineInfo",
        "GetSuperWeaponInfo", "GetBumperInfo", "GetEquipmentInfo", "GetArmorInfo", "GetEngineInfo",
        "GetWeaponNames", "GetMineNames", "GetSuperWeaponNames", "GetBumperNames", "GetEquipmentNames",
        "GetArmorNames", "GetEngineNames", "SetWindowVisible", "SetWindowPosition", "SetText",
        "SetTextString", "SaveLog", "GetCarInfo", "SetCarInfo", "SetMoney", "GetMoney",
        "IsValidGameDataName", "AddEnemy", "GetPlayerPosition", "GetPositionForEnemy", "GetEnemyType",
        "LoadMissionInfo", "GetCheckPointInfo", "IsEnemySourceNear", "GetCheckPointsCount",
        "UpdateInterfaceBuffers", "SetLevelTime", "SetBonus", "CommitCarSettings", "SmartBomb",
        "SetWindowPositionShop", "StopSounds", "PlayMusicNoLoop", "GetSoundVolume", "SetSoundVolume",
        "GetMusicVolume", "SetMusicVolume", "GetMouse", "SetMouse", "GetBrightness", "SetBrightness",
        "GetMusicName", "GetActionNames", "SetAssignKey", "SetAction", "GetCurrentMission",
        "SetCurrentMission", "SaveGame", "LoadGame", "GetSaves", "ChangeCheckpointPosition", "AutoSetting",
        "GetCurrentResolution", "DumpAIInfo", "SetDifficulty", "GetDifficult", "IsTimerStopped", "GetString",
        "GetInt", "SaveActions", "SetTextPosition", "SetFullMines", "SetBonus2", "IsFileExists",
        "GetTextureSize", "GoURL", "SetWindowSize",
};

// The full interface table, in registration order.
const char* const kInterfaceTable[] = {
        "AddScore", "GetScore", "IsInTable", "SetScoreLine", "GetScoreLine", "PlayerShot", "Jump",
        "SetCursor", "EngineState", "GetCursor", "PlayVideo", "StopVideo", "UpdateScore", "UpdateTime",
        "ShowCheckPoint", "KillPlayer", "DamagePlayer", "SetShot", "SetMineShot", "IsRigid",
        "StartAnimation", "FindObject", "SetCurrentWeapon", "SetPrevWeapon", "SetNextWeapon",
        "GetRealCarInfo", "GetWindowPosition", "InitGameInterface", "UpdateGameInterface", "StopGlobalTimer",
        "StartGlobalTimer", "ClearGlobalTimer", "SetDifficult", "GetDifficulty", "GetPlayerDirection",
        "GetMoveDirection", "GetRotateDirection", "UpdateScore2", "GetTextPosition",
};
// clang-format on

// Walks a registered table against the full one: every registered name must be in the full
// table, after the one registered before it. Returns the names of the full table that are not
// registered.
template <size_t N>
std::vector<std::string> MissingFrom(const luaL_Reg* table, const char* const (&full)[N]) {
    // Built up from the gaps between matched names plus the tail after the last match.
    std::vector<std::string> missing;
    // Index in the full table just past the last matched name; the search for each registered name
    // starts here, so a name that appears earlier than its predecessor, or twice, is not found.
    size_t next = 0;
    for (; table->name; ++table) {
        size_t at = next;
        while (at < N && std::string_view(full[at]) != table->name) ++at;
        // Example: full {A,B,C,D}, registered {A,C,X}: A matches at 0 (next 1), C at 2 so B is
        // missing (next 3), X is not found from 3 and fails here; the tail adds D, giving {B,D}.
        EXPECT_LT(at, N) << table->name << " is not in the table, or out of its order";
        // A name that was not found leaves next unchanged, so one stray name does not mark the
        // rest of the full table as missing.
        if (at == N) continue;
        missing.insert(missing.end(), full + next, full + at);
        next = at + 1;
    }
    // Names after the last match were never registered and are missing too.
    missing.insert(missing.end(), full + next, full + N);
    return missing;
}

// Joins the names with ", ", and gives "" for an empty list.
std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

TEST_F(GameTablesTest, TheTablesHoldTheirNamesInTheirOrder) {
    // Adding or dropping a name in either list fails the build until this count is changed as
    // well.
    static_assert(std::size(kGameTable) == 100 && std::size(kInterfaceTable) == 39);
    const std::vector<std::string> missingGame = MissingFrom(GetGameFunctions(), kGameTable);
    const std::vector<std::string> missingInterface = MissingFrom(GetInterfaceFunctions(), kInterfaceTable);
    EXPECT_TRUE(missingGame.empty()) << "not registered: " << Listed(missingGame);
    EXPECT_TRUE(missingInterface.empty()) << "not registered: " << Listed(missingInterface);
}

// ClearGlobalTimer does what ClearTimer does and also resets the sound frequency factor.
TEST_F(GameTablesTest, ClearGlobalTimerAlsoPutsSoundsBackAtTheirOwnRate) {
    TPtr<CPLuaScript> script = LoadScript("timer", "");
    g_timeScale = 0.5f;
    g_frameDelta = 0.2f;
    // Set to 0.5 first so the reset back to 1 below can be seen.
    CNSound::SetFrequencyFactor(0.5f);
    EXPECT_EQ(Run(*script, "ClearGlobalTimer()"), "");
    EXPECT_EQ(g_timeScale, 1.0f);
    EXPECT_EQ(g_frameDelta, 0.0f);
    EXPECT_EQ(CNSound::GetFrequencyFactor(), 1.0f);
}

TEST_F(GameTablesTest, ScriptsSetTheVolumesWithinZeroToOneAndReadThemBack) {
    TPtr<CPLuaScript> script = LoadScript("options", "");
    const struct {
        const char* set;
        float stored;
    } cases[] = {{"0.25", 0.25f}, {"3", 1.0f}, {"-1", 0.0f}, {"'x'", 0.0f}, {"0.75", 0.75f}};
    // Without the audio (a start-up that failed early) the settings still change.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(*script, std::string("SetSoundVolume(") + c.set + ") SetMusicVolume(" + c.set +
                                   ") s = GetSoundVolume() m = GetMusicVolume()"),
                  "");
        EXPECT_FLOAT_EQ(GlobalNumber(*script, "s"), c.stored) << c.set;
        EXPECT_FLOAT_EQ(GlobalNumber(*script, "m"), c.stored) << c.set;
    }
    {
        // From here a live audio object and music track exist, so the setters must also reach
        // them; they are destroyed at the end of this block.
        CNAudio audio;
        TPtr<CPMusic> music(new CPMusic);
        EXPECT_EQ(Run(*script, "SetSoundVolume(0.4) SetMusicVolume(2)"), "");
        EXPECT_FLOAT_EQ(CNSound::GetGlobalVolume(), 0.4f) << "every live sound gets the new volume";
        // The music volume of 2 is clamped to 1 before it reaches the track.
        EXPECT_FLOAT_EQ(music->GetVolume(), 1.0f);
    }
    // Frees what the block released, then puts the shared volume globals back at 0.5 for later
    // tests.
    CollectGarbage();
    g_soundVolume = 0.5f;
    g_musicVolume = 0.5f;
}

TEST_F(GameTablesTest, PlayVideoAddsThePlayerEvenForAVideoThatCannotPlayAndStopVideoStopsIt) {
    CPKernel kernel;
    CPTextureCache textures;
    TPtr<CPLuaScript> script = LoadScript("video", "");
    EXPECT_EQ(Run(*script, "PlayVideo('none.ogg')"), "");
    // The player is the kernel's only active task even though the file cannot be opened.
    ASSERT_EQ(kernel.GetActiveTasks().size(), 1u);
    EXPECT_EQ(kernel.GetActiveTasks().front().Get(), GetAVIPlayer());
    EXPECT_EQ(GetAVIPlayer()->GetPriority(), 400);
    EXPECT_FALSE(GetAVIPlayer()->IsPlaying());
    // The call also leaves a texture named "video" in the cache.
    EXPECT_EQ(textures.GetTexture("video", true)->GetName(), "video");

    EXPECT_EQ(Run(*script, "StopVideo()"), "");
    EXPECT_TRUE(GetAVIPlayer()->IsKilled());
    // A table where the file name goes raises a script error.
    EXPECT_NE(Run(*script, "PlayVideo({})"), "");
}

TEST_F(GameTablesTest, DeactivateInterfaceIsDeactivateObject) {
    TPtr<CPLuaScript> script = LoadScript("screens", "");
    TPtr<CPGameObject> screen(new CPGameObject("screen"));
    SetHandle(*script, "screen", screen.Get());

    // Finds a function by name with a linear scan of the table; nullptr when the name is absent.
    auto function = [](const luaL_Reg* table, const char* name) -> lua_CFunction {
        for (; table->name; ++table) {
            if (std::string_view(table->name) == name) return table->func;
        }
        return nullptr;
    };
    // Checked first so the equality below cannot pass with both names absent.
    EXPECT_NE(function(GetGameFunctions(), "DeactivateInterface"), nullptr);
    // Both tables register the same C function, so the two names behave alike.
    EXPECT_EQ(function(GetGameFunctions(), "DeactivateInterface"), function(GetEngineFunctions(), "DeactivateObject"));
    // Activated first so the deactivation is observable.
    screen->Activate(0);
    // nil and globalObject are passed over without an error; only the screen's handle reaches a
    // live object.
    EXPECT_EQ(Run(*script, "DeactivateInterface(nil) DeactivateInterface(globalObject) DeactivateInterface(screen)"),
              "");
    EXPECT_FALSE(screen->IsActive());
}

// SetCarParams (car, throttle, steering) hands the driver's input to the player car; anything but
// a live player car is passed over, and what is no finite number counts as 0.
TEST_F(GameTablesTest, SetCarParamsDrivesOnlyThePlayerCar) {
    TPtr<CPLuaScript> script = LoadScript("driver", "");
    TPtr<CPPlayerCar> car(new CPPlayerCar);
    TPtr<CPGameObject> other(new CPGameObject("PLAYER"));
    SetHandle(*script, "car", car.Get());
    SetHandle(*script, "other", other.Get());
    struct Case {
        const char* call;
        float throttle;
        float steering;
    };
    // The cases run in order on one car, so the second one, which only targets non-cars, expects
    // the values the first one left.
    const Case cases[] = {
        {"SetCarParams(car, 1, 0.25)", 1.0f, 0.25f},
        {"SetCarParams(other, 0, 0.5) SetCarParams(nil, 0, 0.5) SetCarParams(globalObject, 0, 0.5)", 1.0f, 0.25f},
        {"SetCarParams(car, -0.5, -0.1)", -0.5f, -0.1f},
        {"SetCarParams(car, 0/0, 1e308)", 0.0f, 0.0f},
        {"SetCarParams(car, 'x')", 0.0f, 0.0f},
        {"SetCarParams(car, '0.5', -1e-3)", 0.5f, -1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Run(*script, c.call), "");
        EXPECT_EQ(car->throttle, c.throttle);
        EXPECT_EQ(car->steering, c.steering);
    }
}

TEST_F(GameTablesTest, SettingsFunctionsReadAndWriteTheSettings) {
    TPtr<CPLuaScript> script = LoadScript("settings", "");
    struct Case {
        const char* call;
        const char* result;
        const char* expected;
    };
    // Brightness has a floor of 0.05, so 0 and a non-number both read back 0.05.
    const Case cases[] = {
        {"SetBrightness(0)", "GetBrightness()", "0.05"},
        {"SetBrightness(0.05)", "GetBrightness()", "0.05"},
        {"SetBrightness(0.7)", "GetBrightness()", "0.7"},
        {"SetBrightness('x')", "GetBrightness()", "0.05"},
        {"SetMouse(0.25)", "GetMouse()", "0.25"},
        {"SetMouse(0/0) SetMouse(1/0) SetMouse(-1e39)", "GetMouse()", "0.25"},
        {"SetDifficulty(1.9)", "GetDifficulty()", "true"},
        {"SetDifficulty(-0.5)", "GetDifficulty()", "false"},
        {"SetDifficulty(nil)", "GetDifficulty()", "false"},
    };
    for (const Case& c : cases) {
        // Numbers are printed with %.6g so a float such as 0.7 reads "0.7" rather than its longer
        // double expansion.
        ASSERT_EQ(Run(*script, std::string(c.call) + " local v = " + c.result +
                                   " r = type(v) == 'number' and string.format('%.6g', v) or tostring(v)"),
                  "")
            << c.call;
        EXPECT_EQ(GlobalText(*script, "r"), c.expected) << c.call;
    }
    ASSERT_EQ(Run(*script, "SetDifficulty(1.9)"), "");
    // 1.9 is stored as 1, truncated toward zero.
    EXPECT_EQ(g_difficulty, 1);
    ASSERT_EQ(Run(*script, "w, h = GetCurrentResolution()"), "");
    EXPECT_EQ(GlobalNumber(*script, "w"), g_screenWidth);
    EXPECT_EQ(GlobalNumber(*script, "h"), g_screenHeight);
    // Puts the shared settings back for later tests.
    g_brightness = 0.5f;
    g_mouse = 0.0f;
    g_difficulty = 0;
}

TEST_F(GameTablesTest, GetRotateDirectionTurnsTowardTheScreenDirection) {
    TPtr<CPLuaScript> script = LoadScript("turn", "");
    struct Case {
        double dx, dy;
        double turn;
        bool aligned;
    };
    // Pi/2 to seven places, close enough for the 1e-5 tolerance below.
    const double quarter = 1.5707963;
    const Case cases[] = {
        {0, 5, 0.0, true},         // straight along the heading
        {0, 0.9, quarter, false},  // truncates to the zero vector
        {3, 0, quarter, false},   {-3, 0, -quarter, false}, {1, 10, 0.0996687, true},
    };
    for (const Case& c : cases) {
        // std::to_string writes six decimals, so 0.9 reaches the script as 0.900000.
        ASSERT_EQ(Run(*script, "t, a = GetRotateDirection(nil, nil, " + std::to_string(c.dx) + ", " +
                                   std::to_string(c.dy) + ") a = tostring(a)"),
                  "");
        EXPECT_NEAR(GlobalNumber(*script, "t"), c.turn, 1e-5) << c.dx << ", " << c.dy;
        EXPECT_EQ(GlobalText(*script, "a"), c.aligned ? "true" : "false") << c.dx << ", " << c.dy;
    }
}

// Weapons ("hmgun", "", "firethrower"): cycling either way from slot 0 reaches slot 2; the
// triggers hold only when the car can use them; SetCurrentWeapon takes the car's child of the name.
TEST_F(GameTablesTest, TheWeaponFunctionsDriveThePlayersCar) {
    CPGameData data;
    // Slot 1 is empty, so cycling from slot 0 either way lands on slot 2.
    data.committedSetup.weapons = {"hmgun", "", "firethrower"};
    TPtr<CPPlayerCar> car(new CPPlayerCar);
    // The car gets a child for each non-empty slot; SetPrevWeapon and SetCurrentWeapon pick
    // weaponModel from these children by name.
    for (const char* model : {"hmgun", "firethrower"}) car->AddChild(TPtr<CPGameObject>(new CPGameObject(model)));
    TPtr<CPLuaScript> script = LoadScript("weapons", "");
    SetHandle(*script, "car", car.Get());

    car->currentWeapon = 0;
    EXPECT_EQ(Run(*script, "SetPrevWeapon(car)"), "");
    EXPECT_EQ(car->currentWeapon, 2);
    EXPECT_EQ(car->weaponModel->GetName(), "firethrower");
    car->currentWeapon = 0;
    EXPECT_EQ(Run(*script, "SetNextWeapon(car)"), "");
    EXPECT_EQ(car->currentWeapon, 2);

    const struct {
        const char* call;
        int32_t slot;
        bool reloading, mineLayer;
        bool fire, mine;
    } triggers[] = {
        {"SetShot(car, true) SetMineShot(car, true)", 0, false, false, true, false},
        {"SetShot(car, 1) SetMineShot(car, 1)", 0, false, true, true, true},
        {"SetShot(car, false) SetMineShot(car, nil)", 0, false, true, false, false},
        {"SetShot(car, true)", -1, false, false, false, false},
        {"SetShot(car, true)", 2, true, false, false, false},
    };
    for (const auto& t : triggers) {
        SCOPED_TRACE(t.call);
        // Only mineTrigger is cleared before each case; fireTrigger carries over, so the third
        // case's false proves SetShot(car, false) clears what the second set.
        car->currentWeapon = t.slot;
        car->reloading = t.reloading;
        car->hasMineLayer = t.mineLayer;
        car->mineTrigger = false;
        EXPECT_EQ(Run(*script, t.call), "");
        EXPECT_EQ(car->fireTrigger, t.fire);
        EXPECT_EQ(car->mineTrigger, t.mine);
    }

    EXPECT_EQ(Run(*script, "SetCurrentWeapon(car, 'hmgun')"), "");
    EXPECT_EQ(car->weaponModel->GetName(), "hmgun");
    EXPECT_EQ(Run(*script, "SetCurrentWeapon(car, 'laser')"), "");
    // A name with no matching child leaves the car without a weapon model.
    EXPECT_FALSE(car->weaponModel);
    EXPECT_NE(Run(*script, "SetCurrentWeapon(car, nil)"), "") << "the name must be a string";

    // Reloading is cleared so that a fire trigger still off afterwards can only come from the
    // calls passing over their targets.
    car->reloading = false;
    car->currentWeapon = 0;
    // None of these targets is the car's handle: nil, globalObject, a number, a string and nil
    // again.
    EXPECT_EQ(Run(*script,
                  "SetShot(nil, true) SetMineShot(globalObject, true) SetNextWeapon(0) "
                  "SetPrevWeapon('car') SetCurrentWeapon(nil, 'hmgun')"),
              "");
    EXPECT_FALSE(car->fireTrigger);
    EXPECT_EQ(car->currentWeapon, 0);
}

}  // namespace
