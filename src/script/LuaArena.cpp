/*
 * Lua's allocator calls reach Reallocate through Allocate, which splits the work between Take and
 * Give. Small blocks live in pages found from a block's address alone. Each page sits on up to two
 * intrusive lists at once: the held list of every page, and either its size step's list of pages
 * with room or the spare list. The counters that Retire weighs are kept by NewPage and Retire
 * only.
 */
#include "script/LuaArena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

// PageOf finds a block's page head by clearing the low bits of its address, which only works when
// the page size is a power of two and pages are aligned to it.
static_assert((LuaArena::kPageBytes & (LuaArena::kPageBytes - 1)) == 0, "a block's page is its address masked");

// Walks the held list, so spare pages and pages still in use are both freed.
LuaArena::~LuaArena() {
    while (m_held) {
        Page* page = m_held;
        m_held = page->heldNext;
        std::free(page);
    }
}

// The static entry point given to lua_newstate; the arena pointer comes back as Lua's user data.
void* LuaArena::Allocate(void* arena, void* block, size_t oldSize, size_t newSize) {
    return static_cast<LuaArena*>(arena)->Reallocate(block, oldSize, newSize);
}

LuaArena::Page* LuaArena::PageOf(void* block) {
    // Pages come from aligned_alloc with kPageBytes alignment, so with 4096-byte pages a block at
    // 0x7230 belongs to the page at 0x7000.
    return reinterpret_cast<Page*>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t{kPageBytes} - 1));
}

bool LuaArena::IsFull(const Page& page) {
    const std::byte* end = reinterpret_cast<const std::byte*>(&page) + kPageBytes;
    // Full means no freed block and too little untouched tail for one more block: with a 64-byte
    // head, 512-byte blocks fit seven times in the remaining 4032 bytes, and the 448 bytes left
    // over are less than a block.
    return !page.free && static_cast<size_t>(end - page.unused) < page.blockSize;
}

void* LuaArena::Reallocate(void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        if (block) Give(block, oldSize);
        return nullptr;
    }
    if (block) {
        // Blocks are rounded up to their step, so a block grown from 20 to 30 bytes stays in the
        // 32-byte step (class 1) and keeps its address.
        if (IsSmall(oldSize) && IsSmall(newSize) && ClassOf(oldSize) == ClassOf(newSize)) return block;
        if (!IsSmall(oldSize) && !IsSmall(newSize)) return std::realloc(block, newSize);
    }
    void* moved = Take(newSize);
    // On failure the old block is left as it was, as Lua expects when growing fails.
    if (!moved) return nullptr;
    if (block) {
        std::memcpy(moved, block, std::min(oldSize, newSize));
        Give(block, oldSize);
    }
    return moved;
}

void* LuaArena::Take(size_t size) {
    if (!IsSmall(size)) return std::malloc(size);
    const size_t sizeClass = ClassOf(size);
    // m_open holds only pages with room, so any page found there can serve a block at once.
    Page* page = m_open[sizeClass] ? m_open[sizeClass] : NewPage(sizeClass);
    if (!page) return nullptr;
    void* block;
    // Freed blocks are reused before the untouched tail is cut further.
    if (page->free) {
        block = page->free;
        page->free = page->free->next;
    } else {
        block = page->unused;
        page->unused += page->blockSize;
    }
    ++page->live;
    // A page that has just become full leaves its step's list, so later Takes never find it there.
    if (IsFull(*page)) Unlink(page, sizeClass);
    return block;
}

void LuaArena::Give(void* block, size_t size) {
    if (!IsSmall(size)) {
        std::free(block);
        return;
    }
    const size_t sizeClass = ClassOf(size);
    Page* page = PageOf(block);
    // Fullness is read before the block goes back, since afterwards the page always has a free
    // block.
    const bool wasFull = IsFull(*page);
    // The link to the next free block is stored inside the freed block itself; the smallest step
    // of 16 bytes leaves room for it.
    page->free = new (block) FreeBlock{page->free};
    if (--page->live == 0) {
        // A full page was already off its step's list, so only a page that had room is unlinked.
        if (!wasFull) Unlink(page, sizeClass);
        Retire(page);
    } else if (wasFull) {
        Link(page, sizeClass);
    }
}

LuaArena::Page* LuaArena::NewPage(size_t sizeClass) {
    Page* page = m_spare;
    if (page) {
        m_spare = page->next;
        --m_sparePages;
    } else {
        page = static_cast<Page*>(std::aligned_alloc(kPageBytes, kPageBytes));
        if (!page) return nullptr;
        page->heldPrevious = nullptr;
        page->heldNext = m_held;
        if (m_held) m_held->heldPrevious = page;
        m_held = page;
    }
    page->free = nullptr;
    page->unused = reinterpret_cast<std::byte*>(page) + sizeof(Page);
    page->live = 0;
    // The page's previous step is forgotten here: class 1 gives 32-byte blocks.
    page->blockSize = static_cast<uint32_t>((sizeClass + 1) * kStep);
    ++m_pagesInUse;
    Link(page, sizeClass);
    return page;
}

void LuaArena::Retire(Page* page) {
    --m_pagesInUse;
    // Keeps the spare pages within max(pages in use, reserve): this page, and one spare page
    // when the fall of the pages in use has left one too many.
    const size_t allowed = std::max(m_pagesInUse, kReservePages);
    // With 40 spare pages and 39 in use after the decrement, the allowance is 39, so this page and
    // one spare page both go back to the heap.
    if (m_sparePages < allowed) {
        page->next = m_spare;
        m_spare = page;
        ++m_sparePages;
        return;
    }
    Release(page);
    if (m_sparePages > allowed) {
        Page* spare = m_spare;
        m_spare = spare->next;
        --m_sparePages;
        Release(spare);
    }
}

void LuaArena::Link(Page* page, size_t sizeClass) {
    Page*& first = m_open[sizeClass];
    page->previous = nullptr;
    // Spare pages are never in a step's list, so the next field can serve both lists.
    page->next = first;
    if (first) first->previous = page;
    first = page;
}

void LuaArena::Unlink(Page* page, size_t sizeClass) {
    if (page->previous) {
        page->previous->next = page->next;
    } else {
        m_open[sizeClass] = page->next;
    }
    if (page->next) page->next->previous = page->previous;
}

void LuaArena::Release(Page* page) {
    if (page->heldPrevious) {
        page->heldPrevious->heldNext = page->heldNext;
    } else {
        m_held = page->heldNext;
    }
    if (page->heldNext) page->heldNext->heldPrevious = page->heldPrevious;
    std::free(page);
}
