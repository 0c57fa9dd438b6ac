#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The memory of one Lua state (its allocator, lua_Alloc).
//
// Blocks of up to kLargestBlock bytes come from pages of kPageBytes, each page serving blocks of
// one size (in steps of kStep bytes) while it holds any; larger blocks are the C heap's. A block
// is taken from a page of its size that has a free one, and only when none has from a fresh page:
// a spare page of the arena, or else one from the heap. A page whose last block is freed leaves its
// size and becomes spare, for any size. The arena keeps at most as many spare pages as it has
// pages in use, or kReservePages when that is more, and gives every page beyond that back to the
// heap. Lua collects its garbage when its memory has about doubled since the last collection, so
// the garbage of one cycle frees about the pages the next cycle takes, and those stay spare: a
// script that keeps making short-lived strings and tables (every command's parameters, a number
// turned into text) takes no heap once it runs steadily.
//
// The bound, after any sequence of allocations and frees:
//     pages held <= 2 x pages in use + kReservePages,
// a page in use being one that holds at least one live block. When the blocks of a size die
// together, as a collection's garbage does, the pages in use are those the live blocks fill, at
// most one of them partly filled per size: the arena then holds about twice the blocks the state
// has live (each rounded up to its step; a page's head and tail leave at most a seventh of it
// unused), plus two pages per size and the reserve. (A state that kept one block alive in every
// page of a size it no longer uses would keep those pages in use.) Larger blocks go back to the
// heap as they are freed.
//
// The arena must outlive its state (lua_close frees through it); the pages go back to the heap
// with the arena.
class LuaArena {
public:
    static constexpr size_t kStep = 16;
    static constexpr size_t kLargestBlock = 512;
    static constexpr size_t kPageBytes = 4096;
    static constexpr size_t kReservePages = 32;

    LuaArena() = default;
    ~LuaArena();
    LuaArena(const LuaArena&) = delete;
    LuaArena& operator=(const LuaArena&) = delete;

    // Lua's allocator: arena is the LuaArena, block the block to grow, shrink or free (null for a
    // new one), oldSize its size, newSize the size wanted (0 frees it). Null when no memory is left.
    static void* Allocate(void* arena, void* block, size_t oldSize, size_t newSize);

    // Pages that hold a live block.
    size_t PagesInUse() const { return m_pagesInUse; }
    // Pages taken from the heap and not yet given back: those in use and the spare ones.
    size_t PagesHeld() const { return m_pagesInUse + m_sparePages; }

private:
    static constexpr size_t kClasses = kLargestBlock / kStep;

    struct FreeBlock {
        FreeBlock* next;
    };
    // The head of every page; its blocks follow.
    struct alignas(kStep) Page {
        FreeBlock* free;     // blocks freed since the page took its size
        std::byte* unused;   // where the blocks never handed out begin
        Page* previous;      // in its size's list of pages with a free block
        Page* next;          // in that list, or in the spare list
        Page* heldPrevious;  // in the list of every page held
        Page* heldNext;
        uint32_t live;
        uint32_t blockSize;
    };

    static bool IsSmall(size_t size) { return size <= kLargestBlock; }
    // The size step of a small block, from 0.
    static size_t ClassOf(size_t size) { return (size + kStep - 1) / kStep - 1; }
    static Page* PageOf(void* block);
    static bool IsFull(const Page& page);

    void* Reallocate(void* block, size_t oldSize, size_t newSize);
    void* Take(size_t size);
    void Give(void* block, size_t size);
    // A page for the size step, from the spare pages or the heap, in the step's list; null
    // without memory.
    Page* NewPage(size_t sizeClass);
    // The page has no live block left: it becomes spare, or goes back to the heap.
    void Retire(Page* page);
    void Link(Page* page, size_t sizeClass);
    void Unlink(Page* page, size_t sizeClass);
    void Release(Page* page);

    // Per size step, the pages with a free block.
    std::array<Page*, kClasses> m_open{};
    Page* m_spare = nullptr;
    Page* m_held = nullptr;
    size_t m_pagesInUse = 0;
    size_t m_sparePages = 0;
};
