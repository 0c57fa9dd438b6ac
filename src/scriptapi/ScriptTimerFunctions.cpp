/*
 * Lua functions that stop and restart the global timer, reset the frame delta and time scale,
 * report whether the game timer is stopped, and reset the sound's frequency factor along with the
 * timer.
 */
#include "scriptapi/ScriptTimerFunctions.h"

#include <lua.hpp>

#include "core/PGlobalTimer.h"
#include "core/PKernel.h"
#include "Sound/NSound.h"

int ScriptStopGlobalTimer(lua_State*) {
    if (CPGlobalTimer* timer = GetGlobalTimer()) timer->Stop();
    // Zeroed even without a timer, so no stale delta is used after the stop.
    g_frameDelta = 0.0f;
    return 0;
}

int ScriptStartGlobalTimer(lua_State*) {
    CPGlobalTimer* timer = GetGlobalTimer();
    // Restarting hands the timer back to the kernel as a task; it needs both to exist.
    if (timer && GetKernel()) GetKernel()->AddTask(TPtr<IPTask>(timer));
    return 0;
}

int ScriptClearTimer(lua_State*) {
    g_frameDelta = 0.0f;
    g_timeScale = 1.0f;
    return 0;
}

int ScriptIsTimerStopped(lua_State* state) {
    lua_pushboolean(state, IsGameTimerStopped());
    return 1;
}

int ScriptClearGlobalTimer(lua_State* state) {
    ScriptClearTimer(state);
    // Returns sound to its normal frequency along with the time scale of 1.
    CNSound::SetFrequencyFactor(1.0f);
    return 0;
}
