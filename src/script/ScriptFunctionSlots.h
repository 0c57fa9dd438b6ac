#pragma once
#include "core/HookSlot.h"

struct luaL_Reg;

// The function tables every Lua state created from now on registers as globals, in this order:
// the engine's, the game's, the interface's (a later name replaces an earlier one). Each table
// ends at its first entry without a name; an empty slot registers nothing. The layers above the
// script host install them at start-up (RegisterGameFunctionTables).
using EngineFunctionsSlot = THookSlot<const luaL_Reg, struct EngineFunctionsTag>;
using GameFunctionsSlot = THookSlot<const luaL_Reg, struct GameFunctionsTag>;
using InterfaceFunctionsSlot = THookSlot<const luaL_Reg, struct InterfaceFunctionsTag>;
