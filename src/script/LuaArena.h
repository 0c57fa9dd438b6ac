#pragma once
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// The memory of one Lua state (its allocator, lua_Alloc). Blocks of up to kLargestBlock bytes
// come from free lists by size, in steps of kStep bytes, carved out of chunks of kChunkBytes; a
// freed block goes back to the list of its size for the next block of that size. Larger blocks
// are the C heap's. The first chunk is taken when the arena is made, and another only when every
// block carved so far is in use and the chunk is used up: a script that keeps making short-lived
// strings and small tables (every string it is handed: a command's parameters, a number turned
// into text) reuses the blocks its collected garbage left instead of taking the heap each time.
//
// The arena must outlive its state (lua_close frees through it). Freed blocks are kept for the
// arena's life, by size; the chunks go back to the heap with the arena.
class LuaArena {
public:
    static constexpr size_t kStep = 16;
    static constexpr size_t kLargestBlock = 512;
    static constexpr size_t kChunkBytes = 128 * 1024;

    LuaArena();
    LuaArena(const LuaArena&) = delete;
    LuaArena& operator=(const LuaArena&) = delete;

    // Lua's allocator: arena is the LuaArena, block the block to grow, shrink or free (null for a
    // new one), oldSize its size, newSize the size wanted (0 frees it). Null when no memory is left.
    static void* Allocate(void* arena, void* block, size_t oldSize, size_t newSize);

    // The chunks taken so far.
    size_t ChunkCount() const { return m_chunks.size(); }

private:
    static constexpr size_t kClasses = kLargestBlock / kStep;

    struct FreeBlock {
        FreeBlock* next;
    };

    static bool IsSmall(size_t size) { return size <= kLargestBlock; }
    // The free list of a small block's size, from 0.
    static size_t ClassOf(size_t size) { return (size + kStep - 1) / kStep - 1; }

    void* Reallocate(void* block, size_t oldSize, size_t newSize);
    void* Take(size_t size);
    void Give(void* block, size_t size);
    // A small block carved from the current chunk, a new chunk when it is used up.
    void* Carve(size_t size);
    bool AddChunk();

    std::array<FreeBlock*, kClasses> m_free{};
    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    std::byte* m_next = nullptr;
    size_t m_left = 0;
};
