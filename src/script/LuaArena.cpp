#include "script/LuaArena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

LuaArena::LuaArena() { AddChunk(); }

void* LuaArena::Allocate(void* arena, void* block, size_t oldSize, size_t newSize) {
    return static_cast<LuaArena*>(arena)->Reallocate(block, oldSize, newSize);
}

void* LuaArena::Reallocate(void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        if (block) Give(block, oldSize);
        return nullptr;
    }
    if (block) {
        if (IsSmall(oldSize) && IsSmall(newSize) && ClassOf(oldSize) == ClassOf(newSize)) return block;
        if (!IsSmall(oldSize) && !IsSmall(newSize)) return std::realloc(block, newSize);
    }
    void* moved = Take(newSize);
    if (!moved) return nullptr;
    if (block) {
        std::memcpy(moved, block, std::min(oldSize, newSize));
        Give(block, oldSize);
    }
    return moved;
}

void* LuaArena::Take(size_t size) {
    if (!IsSmall(size)) return std::malloc(size);
    FreeBlock*& list = m_free[ClassOf(size)];
    if (!list) return Carve(size);
    FreeBlock* block = list;
    list = block->next;
    return block;
}

void LuaArena::Give(void* block, size_t size) {
    if (!IsSmall(size)) {
        std::free(block);
        return;
    }
    FreeBlock*& list = m_free[ClassOf(size)];
    list = new (block) FreeBlock{list};
}

void* LuaArena::Carve(size_t size) {
    const size_t rounded = (ClassOf(size) + 1) * kStep;
    if (m_left < rounded && !AddChunk()) return nullptr;
    void* block = m_next;
    m_next += rounded;
    m_left -= rounded;
    return block;
}

bool LuaArena::AddChunk() {
    std::unique_ptr<std::byte[]> chunk(new (std::nothrow) std::byte[kChunkBytes]);
    if (!chunk) return false;
    m_next = chunk.get();
    m_left = kChunkBytes;
    m_chunks.push_back(std::move(chunk));
    return true;
}
