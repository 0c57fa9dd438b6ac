/*
 * Replaces math.random and math.randomseed in a Lua state with functions driven by platform::Rand
 * and platform::Srand, so that seeding from a script reseeds that generator. The replacements take
 * the same zero, one or two arguments as Lua's own functions.
 */
#include "script/ScriptRandom.h"

#include <lua.hpp>

#include <cmath>

#include "platform/Random.h"

namespace {

int Random(lua_State* state) {
    // r lies in [0, 1), because Rand() % kRandMax is always below kRandMax.
    const lua_Number r = static_cast<lua_Number>(platform::Rand() % platform::kRandMax) / platform::kRandMax;
    switch (lua_gettop(state)) {
        case 0: lua_pushnumber(state, r); return 1;
        case 1: {
            const int upper = luaL_checkint(state, 1);
            luaL_argcheck(state, 1 <= upper, 1, "interval is empty");
            // With upper 6 and r 0.5, floor(3) + 1 gives 4. The results run from 1 to upper.
            lua_pushnumber(state, std::floor(r * upper) + 1);
            return 1;
        }
        case 2: {
            const int lower = luaL_checkint(state, 1);
            const int upper = luaL_checkint(state, 2);
            luaL_argcheck(state, lower <= upper, 2, "interval is empty");
            // The span is computed as lua_Number, so upper - lower + 1 cannot overflow int. With
            // lower 3, upper 5 and r 0.9, floor(2.7) + 3 gives 5.
            lua_pushnumber(state, std::floor(r * (static_cast<lua_Number>(upper) - lower + 1)) + lower);
            return 1;
        }
        default: return luaL_error(state, "wrong number of arguments");
    }
}

int RandomSeed(lua_State* state) {
    platform::Srand(static_cast<unsigned int>(luaL_checkint(state, 1)));
    return 0;
}

}  // namespace

void RouteRandom(lua_State* state) {
    // The math library must already be open as a global; setting fields on a missing table raises
    // an error.
    lua_getglobal(state, LUA_MATHLIBNAME);
    lua_pushcfunction(state, Random);
    lua_setfield(state, -2, "random");
    lua_pushcfunction(state, RandomSeed);
    lua_setfield(state, -2, "randomseed");
    // Pops the math table, which leaves the stack as it was found.
    lua_pop(state, 1);
}
