/*
 * Keeps a growable array of collision rows in memory from a PhysicsAllocator. Create allocates
 * kInitialCapacity rows, and Append or Reserve grow the array by kGrowth rows at a time, copying
 * the live rows into a new block. A failed allocation returns false and leaves the existing rows
 * and count unchanged.
 */
#include "physics/engine/PhysicsRowBuffer.h"

#include <cstring>
#include <type_traits>

// Grow moves the rows with memcpy, which needs a trivially copyable row type.
static_assert(std::is_trivially_copyable_v<PhysicsCollisionResult>);

bool PhysicsRowBuffer::Create(PhysicsAllocator& allocator) {
    // Calling Create again first frees any earlier block.
    Destroy();
    m_allocator = &allocator;
    void* memory = allocator.Alloc(sizeof(PhysicsCollisionResult) * kInitialCapacity, alignof(PhysicsCollisionResult));
    if (!memory) return false;
    m_rows = static_cast<PhysicsCollisionResult*>(memory);
    m_capacity = kInitialCapacity;
    return true;
}

void PhysicsRowBuffer::Destroy() {
    if (m_rows) m_allocator->Free(m_rows);
    m_rows = nullptr;
    m_count = m_capacity = 0;
}

bool PhysicsRowBuffer::Grow() {
    // Before Create has run there is no allocator, so growth fails.
    if (!m_allocator) return false;
    const int32_t capacity = m_capacity + kGrowth;
    void* memory = m_allocator->Alloc(sizeof(PhysicsCollisionResult) * capacity, alignof(PhysicsCollisionResult));
    if (!memory) return false;
    if (m_rows) {
        // Only the m_count live rows are copied.
        std::memcpy(memory, m_rows, sizeof(PhysicsCollisionResult) * m_count);
        m_allocator->Free(m_rows);
    }
    m_rows = static_cast<PhysicsCollisionResult*>(memory);
    m_capacity = capacity;
    return true;
}

bool PhysicsRowBuffer::Reserve(int32_t rows) {
    // Grows in steps of kGrowth until the capacity reaches the request.
    while (m_capacity < rows)
        if (!Grow()) return false;
    return true;
}

bool PhysicsRowBuffer::Append(const PhysicsCollisionResult& row) {
    if (m_count == m_capacity && !Grow()) return false;
    m_rows[m_count++] = row;
    return true;
}
