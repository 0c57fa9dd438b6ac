// A Lua state on an arena keeps its blocks' contents through every kind of resize, once its
// garbage has been collected makes new short strings without taking the heap, and holds no more
// than its bound after any churn.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>

#include "script/LuaArena.h"
#include "support/AllocationCounter.h"

namespace {

// Blocks moved between sizes keep their bytes: within a size step, to a larger step, to and from
// the heap's sizes.
TEST(LuaArena, ResizedBlocksKeepTheirContents) {
    LuaArena arena;
    struct Resize {
        size_t from;
        size_t to;
    };
    constexpr Resize kResizes[] = {{20, 30}, {20, 100}, {100, 20}, {40, 2000}, {2000, 3000}, {3000, 24}, {600, 520}};
    for (const Resize& resize : kResizes) {
        auto* block = static_cast<unsigned char*>(LuaArena::Allocate(&arena, nullptr, 0, resize.from));
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < resize.from; ++i) block[i] = static_cast<unsigned char>(i * 7);
        block = static_cast<unsigned char*>(LuaArena::Allocate(&arena, block, resize.from, resize.to));
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < std::min(resize.from, resize.to); ++i) {
            ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7)) << resize.from << " -> " << resize.to;
        }
        EXPECT_EQ(LuaArena::Allocate(&arena, block, resize.to, 0), nullptr);
    }
}

TEST(LuaArena, AFreedBlockIsTheNextOfItsSize) {
    LuaArena arena;
    void* first = LuaArena::Allocate(&arena, nullptr, 0, 40);
    void* other = LuaArena::Allocate(&arena, nullptr, 0, 100);
    LuaArena::Allocate(&arena, first, 40, 0);
    EXPECT_EQ(LuaArena::Allocate(&arena, nullptr, 0, 35), first);
    EXPECT_NE(LuaArena::Allocate(&arena, nullptr, 0, 40), first);
    LuaArena::Allocate(&arena, other, 100, 0);
}

// Numbers turned into new strings, as a script does with the parameters it is handed: after a
// warm-up that lets the collector free such strings, the loop takes no heap at all.
TEST(LuaArena, AStateMakesNewShortStringsWithoutTheHeapOnceWarm) {
    LuaArena arena;
    lua_State* state = lua_newstate(LuaArena::Allocate, &arena);
    ASSERT_NE(state, nullptr);
    luaL_openlibs(state);
    const char* const script =
        "local first, last = ...\n"
        "local total = 0\n"
        "for i = first, last do total = total + #(tostring(i * 0.5) .. ',' .. i) end\n"
        "return total\n";
    ASSERT_EQ(luaL_loadstring(state, script), 0);
    auto run = [&](int first, int last) {
        lua_pushvalue(state, -1);
        lua_pushinteger(state, first);
        lua_pushinteger(state, last);
        ASSERT_EQ(lua_pcall(state, 2, 1, 0), 0) << lua_tostring(state, -1);
        EXPECT_GT(lua_tonumber(state, -1), 0.0);
        lua_pop(state, 1);
    };
    run(1, 50000);
    const size_t pages = arena.PagesHeld();
    testsupport::ResetCountedAllocations();
    testsupport::SetCountingAllocations(true);
    run(50001, 100000);
    testsupport::SetCountingAllocations(false);
    EXPECT_EQ(testsupport::CountedAllocations(), 0);
    EXPECT_EQ(arena.PagesHeld(), pages);
    lua_close(state);
}

// Within the arena's bound, and within twice what Lua counts in use and two pages per size, plus
// the reserve.
void ExpectWithinBound(const LuaArena& arena, lua_State* state, const char* when) {
    const size_t inUse = static_cast<size_t>(lua_gc(state, LUA_GCCOUNT, 0)) * 1024 + lua_gc(state, LUA_GCCOUNTB, 0);
    const size_t classes = LuaArena::kLargestBlock / LuaArena::kStep;
    const size_t bound = 2 * (inUse + classes * LuaArena::kPageBytes) + LuaArena::kReservePages * LuaArena::kPageBytes;
    EXPECT_LE(arena.PagesHeld() * LuaArena::kPageBytes, bound) << when << ": Lua has " << inUse << " bytes in use";
    EXPECT_LE(arena.PagesHeld(), 2 * arena.PagesInUse() + LuaArena::kReservePages) << when;
}

// 20,000 strings of one length, then 20,000 of the next, for every length from 8 to 488 bytes in
// steps of 16, each round's dropped as the next begins: the pages of one length's garbage serve
// the next, and once it is all collected the arena is back near what Lua has in use. (Each string
// repeats 16 varying characters and a ';', so that Lua's string hash, which samples at most 32 of
// a string's characters, tells them apart at every length.)
TEST(LuaArena, ChurnThroughEverySizeStaysWithinTheBound) {
    LuaArena arena;
    lua_State* state = lua_newstate(LuaArena::Allocate, &arena);
    ASSERT_NE(state, nullptr);
    luaL_openlibs(state);
    const char* const round =
        "local length = ...\n"
        "kept = {}\n"
        "for i = 1, 20000 do\n"
        "  local unit = string.format('%08x%08x;', i * 2654435761 % 4294967296, i * 2246822519 % 4294967296)\n"
        "  kept[i] = unit:rep(math.ceil(length / 17)):sub(1, length)\n"
        "end\n";
    ASSERT_EQ(luaL_loadstring(state, round), 0);
    for (int length = 8; length <= 488; length += 16) {
        lua_pushvalue(state, -1);
        lua_pushinteger(state, length);
        ASSERT_EQ(lua_pcall(state, 1, 0, 0), 0) << lua_tostring(state, -1);
        ExpectWithinBound(arena, state, ("after the strings of " + std::to_string(length)).c_str());
    }
    lua_pushnil(state);
    lua_setglobal(state, "kept");
    lua_gc(state, LUA_GCCOLLECT, 0);
    ExpectWithinBound(arena, state, "collected");
    lua_close(state);
}

}  // namespace
