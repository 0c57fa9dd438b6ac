// A Lua state on an arena keeps its blocks' contents through every kind of resize and, once its
// garbage has been collected, makes new short strings without taking the heap.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cstring>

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
    const size_t chunks = arena.ChunkCount();
    testsupport::ResetCountedAllocations();
    testsupport::SetCountingAllocations(true);
    run(50001, 100000);
    testsupport::SetCountingAllocations(false);
    EXPECT_EQ(testsupport::CountedAllocations(), 0);
    EXPECT_EQ(arena.ChunkCount(), chunks);
    lua_close(state);
}

}  // namespace
