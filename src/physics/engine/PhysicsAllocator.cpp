/*
 * Allocates aligned, optionally zeroed blocks through posix_memalign or calloc, and adds each
 * requested size to m_allocatedBytes; the base AllocZeroed clears whatever Alloc returns.
 */
#include "physics/engine/PhysicsAllocator.h"

#include <cstdlib>
#include <cstring>

void* PhysicsDefaultAllocator::Alloc(std::size_t size, std::size_t alignment) {
    if (alignment < alignof(std::max_align_t)) alignment = alignof(std::max_align_t);
    void* memory = nullptr;
    // Alignments below max_align_t were raised to it, and a zero size asks for one byte. On
    // failure the count stays unchanged and null is returned; the count adds the requested size,
    // not the one-byte minimum.
    if (posix_memalign(&memory, alignment, size == 0 ? 1 : size) != 0) return nullptr;
    m_allocatedBytes += size;
    return memory;
}

void PhysicsDefaultAllocator::Free(void* memory) { std::free(memory); }

void* PhysicsAllocator::AllocZeroed(std::size_t size, std::size_t alignment) {
    void* memory = Alloc(size, alignment);
    if (memory) std::memset(memory, 0, size);
    return memory;
}

void* PhysicsDefaultAllocator::AllocZeroed(std::size_t size, std::size_t alignment) {
    // Alignments that calloc does not promise go through Alloc and memset instead.
    if (alignment > alignof(std::max_align_t)) return PhysicsAllocator::AllocZeroed(size, alignment);
    void* memory = std::calloc(size == 0 ? 1 : size, 1);
    if (memory) m_allocatedBytes += size;
    return memory;
}
