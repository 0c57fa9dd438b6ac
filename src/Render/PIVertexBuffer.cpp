/*
 * Manages a ring of vertex/index buffer pairs and streams each batch's dynamic geometry into the
 * locked pair. Lock opens the current pair, FillBlock runs once per batch and records in the
 * CPIVBlock where its geometry landed, and Unlock closes the pair and advances m_current.
 * StartNextPair may unlock and relock within one frame when a batch does not fit. m_usedVertices
 * and m_usedIndices are write offsets into the locked pair, shared by every batch of the frame,
 * and Fits checks them against the 16-bit limits and the locked size. Static and animated objects
 * are not streamed; instead they are sorted by mesh into the batch.
 */
#include "Render/PIVertexBuffer.h"

#include <algorithm>

#include "Render/DeviceError.h"
#include "Render/DrawnMesh.h"
#include "Render/PIVBlock.h"
#include "Render/PRender.h"
#include "Render/PRenderObjectBase.h"
#include "core/PLog.h"
#include "platform/gfx/Device.h"

using namespace platform::gfx;

namespace {

constexpr const char* kSource = "Render\\PIVertexBuffer";

// Static and animated objects are drawn from their mesh's own buffers, so the streaming code skips
// them and GroupByMesh collects them.
bool DrawnFromMesh(const CPRenderObjectBase& object) {
    const int32_t type = object.GetType();
    return type == CPRenderObjectBase::Static || type == CPRenderObjectBase::Animated;
}

}  // namespace

CPIVertexBuffer::CPIVertexBuffer() = default;

CPIVertexBuffer::~CPIVertexBuffer() { ReleaseBuffers(); }

bool CPIVertexBuffer::Create(bool isStatic, int32_t maxVertices, int32_t maxIndices) {
    // m_current is cleared before the early return, so even a refused call restarts the ring at
    // pair 0.
    m_current = 0;
    if (m_vertexBuffers[0] || m_indexBuffers[0]) return false;
    m_maxIndices = maxIndices > 0 ? maxIndices : kDefaultMaxIndices;
    m_maxVertices = maxVertices > 0 ? maxVertices : kDefaultMaxVertices;
    m_isStatic = isStatic;
    m_usedIndices = m_usedVertices = 0;
    // One pair for a static ring, kDynamicPairs otherwise; without a device every buffer stays
    // null, so each pair is reported and the result is false.
    m_count = isStatic ? 1 : kDynamicPairs;
    Device* device = CurrentDevice();
    const Usage usage = isStatic ? Usage::Static : Usage::Dynamic;
    bool created = true;
    for (int32_t i = 0; i < m_count; ++i) {
        if (device) {
            m_vertexBuffers[i] = device->CreateVertexBuffer(static_cast<uint32_t>(m_maxVertices), usage, Pool::Default);
            m_indexBuffers[i] = device->CreateIndexBuffer(static_cast<uint32_t>(m_maxIndices), usage, Pool::Default);
        }
        if (!m_vertexBuffers[i] || !m_indexBuffers[i]) {
            ReportDeviceError(kSource, __LINE__, "D3DERR_INVALIDCALL", "cannot create a streaming buffer pair");
            created = false;
        }
    }
    return created;
}

bool CPIVertexBuffer::Lock(int32_t vertexCount, int32_t indexCount) {
    if (m_locked || !LockCurrent(vertexCount, indexCount)) return false;
    // The pair just locked is the first one used this frame; StartNextPair counts from here so the
    // ring never returns to a pair it has already filled.
    m_pairsSinceLock = 1;
    return true;
}

bool CPIVertexBuffer::LockCurrent(int32_t vertexCount, int32_t indexCount) {
    // Offsets restart at 0 even when the lock fails, since every lock discards the pair's
    // contents.
    m_usedVertices = m_usedIndices = 0;
    VertexBuffer* vertices = m_vertexBuffers[m_current].get();
    IndexBuffer* indices = m_indexBuffers[m_current].get();
    if (!vertices || !indices || vertexCount < 0 || indexCount < 0) {
        ReportDeviceError(kSource, __LINE__, "D3DERR_INVALIDCALL", "no streaming buffer pair to lock");
        return false;
    }
    Vertex* vertexData = vertices->Lock(0, static_cast<uint32_t>(vertexCount), LockDiscard);
    if (!vertexData) {
        ReportDeviceError(kSource, __LINE__, "D3DERR_INVALIDCALL", "cannot lock the streaming vertex buffer");
        return false;
    }
    uint16_t* indexData = indices->Lock(0, static_cast<uint32_t>(indexCount), LockDiscard);
    if (!indexData) {
        ReportDeviceError(kSource, __LINE__, "D3DERR_INVALIDCALL", "cannot lock the streaming index buffer");
        // The vertex lock already taken is released, so a failure never leaves the pair half
        // locked.
        vertices->Unlock();
        return false;
    }
    // The storage the device hands out holds no objects: it takes engine vertices as they are.
    m_vertexCursor = reinterpret_cast<SPVertex*>(vertexData);
    m_indexCursor = indexData;
    // A count of 0 locks the whole buffer, so the locked size is the buffer's full capacity, which
    // Fits uses as its upper bound.
    m_lockedVertices = vertexCount > 0 ? vertexCount : static_cast<int32_t>(vertices->VertexCount());
    m_lockedIndices = indexCount > 0 ? indexCount : static_cast<int32_t>(indices->IndexCount());
    m_locked = true;
    return true;
}

bool CPIVertexBuffer::Unlock() {
    if (!m_locked) return false;
    const bool vertices = m_vertexBuffers[m_current]->Unlock();
    const bool indices = m_indexBuffers[m_current]->Unlock();
    // The ring advances on every unlock, including the one StartNextPair makes mid-frame; a ring
    // of one pair stays at 0.
    m_current = (m_current + 1) % m_count;
    m_locked = false;
    m_vertexCursor = nullptr;
    m_indexCursor = nullptr;
    return vertices && indices;
}

void CPIVertexBuffer::ReleaseBuffers() {
    if (m_locked) Unlock();
    // All kDynamicPairs slots are reset, whatever m_count is.
    for (int32_t i = 0; i < kDynamicPairs; ++i) {
        m_vertexBuffers[i].reset();
        m_indexBuffers[i].reset();
    }
}

void CPIVertexBuffer::OnLostDevice() { ReleaseBuffers(); }

// Create resets m_current to 0 and rebuilds the ring with the sizes stored by the previous Create.
void CPIVertexBuffer::OnResetDevice() { Create(m_isStatic, m_maxVertices, m_maxIndices); }

const VertexBuffer* CPIVertexBuffer::GetVertexBuffer(int32_t position) const {
    // Positions from m_count up to kDynamicPairs are in range but hold no buffer, so they also
    // give null.
    return position >= 0 && position < kDynamicPairs ? m_vertexBuffers[position].get() : nullptr;
}

const IndexBuffer* CPIVertexBuffer::GetIndexBuffer(int32_t position) const {
    return position >= 0 && position < kDynamicPairs ? m_indexBuffers[position].get() : nullptr;
}

// --- Filling -----------------------------------------------------------------------------------

bool CPIVertexBuffer::Fits(int32_t indices, int32_t vertices) const {
    // The sums are taken in 64 bits so that large counts cannot overflow. Example: 60000 vertices
    // used plus a 6000-vertex batch gives 66000, which is not below 65536, so the batch does not
    // fit. The limits are strict, so the highest vertex index stays within 16 bits.
    const int64_t i = static_cast<int64_t>(m_usedIndices) + indices;
    const int64_t v = static_cast<int64_t>(m_usedVertices) + vertices;
    return i < kIndexLimit && v < kVertexLimit && i <= m_lockedIndices && v <= m_lockedVertices;
}

bool CPIVertexBuffer::StartNextPair() {
    // Pairs used since Lock still hold batches that this frame draws: the ring must not come
    // round to them again.
    if (m_pairsSinceLock >= m_count) return false;
    // Unlock moves m_current on, and the new pair is locked whole. If that lock fails, m_locked
    // stays false, which FillBlock checks.
    Unlock();
    if (!LockCurrent(0, 0)) return false;
    ++m_pairsSinceLock;
    return true;
}

void CPIVertexBuffer::RecordPlace(CPIVBlock& block) const {
    block.vertexBuffer = m_vertexBuffers[m_current].get();
    block.indexBuffer = m_indexBuffers[m_current].get();
    block.startIndex = m_usedIndices;
    block.firstVertex = m_usedVertices;
}

bool CPIVertexBuffer::FillBlock(CPIVBlock& block) {
    if (!m_locked) return false;
    // The counts are summed after PrepareGeometry, so they describe the prepared geometry rather
    // than the totals AddRenderObject gathered.
    PrepareObjects(block);
    const bool pairInUse = m_usedIndices > 0 || m_usedVertices > 0;
    // A batch that would not fit after earlier batches moves to a fresh pair before anything is
    // written. The result is ignored because a used-up ring just leaves writing on the current
    // pair, and a failed relock is caught by the m_locked test below.
    if (pairInUse && !Fits(block.indexCount, block.vertexCount)) StartNextPair();
    if (!m_locked) return false;
    // The batch's start is kept so the batch can be written again from there when the ring is used
    // up.
    const int32_t batchIndices = m_usedIndices;
    const int32_t batchVertices = m_usedVertices;
    // When a first write meets an object that does not fit, the partial batch is abandoned and
    // written again whole, in the next pair or from its own start. The second write uses mayMove
    // false, so oversized objects are left out instead of the batch moving again.
    if (WriteDynamic(block, true) == Written::NeedsNextPair) {
        if (!StartNextPair()) {
            if (!m_locked) return false;
            // No pair left: write the batch again where it began, as far as it fits.
            m_usedIndices = batchIndices;
            m_usedVertices = batchVertices;
        }
        WriteDynamic(block, false);
    }
    // Grouping follows the dynamic write on every path that returns true.
    GroupByMesh(block);
    block.written = true;
    return true;
}

void CPIVertexBuffer::ReserveBatchObjects(size_t objects) {
    m_grouping.reserve(objects);
    m_leftOut.reserve(objects);
}

void CPIVertexBuffer::PrepareObjects(CPIVBlock& block) {
    block.indexCount = 0;
    block.vertexCount = 0;
    for (const TPtr<CPRenderObjectBase>& object : block.dynamicObjects) {
        if (object->GetType() != CPRenderObjectBase::Dynamic) continue;
        object->PrepareGeometry();
        block.indexCount += object->GetIndexCount();
        block.vertexCount += object->GetVertexCount();
    }
}

CPIVertexBuffer::Written CPIVertexBuffer::WriteDynamic(CPIVBlock& block, bool mayMove) {
    // The place is recorded before writing, so on a second call it points at the new pair or at
    // the rewound start.
    RecordPlace(block);
    const bool pairHeldOthers = m_usedIndices > 0 || m_usedVertices > 0;
    m_leftOut.assign(block.dynamicObjects.size(), false);
    // Objects are left out only when the batch cannot move: on a second write, or when the pair
    // was empty, since moving would gain nothing.
    if (!mayMove || !pairHeldOthers) LeaveOutWhatCrowdsOthersOut(block);
    int32_t indexSum = 0;
    int32_t vertexSum = 0;
    for (size_t i = 0; i < block.dynamicObjects.size(); ++i) {
        CPRenderObjectBase& object = *block.dynamicObjects[i];
        const int32_t indices = object.GetIndexCount();
        const int32_t vertices = object.GetVertexCount();
        // Mesh-drawn objects, objects with negative counts and objects marked as left out are
        // skipped.
        if (!IsWritten(object) || m_leftOut[i]) continue;
        if (!Fits(indices, vertices)) {
            // On a first write into a pair shared with earlier batches, one misfit stops the batch
            // so that it can move whole; otherwise only that object is skipped.
            if (mayMove && pairHeldOthers) return Written::NeedsNextPair;
            continue;
        }
        if (!WriteObject(object, indices, vertices)) continue;
        indexSum += indices;
        vertexSum += vertices;
    }
    // Only what was written is counted, so the block's range matches the geometry actually in the
    // pair.
    block.indexCount = indexSum;
    block.vertexCount = vertexSum;
    return Written::All;
}

bool CPIVertexBuffer::IsWritten(const CPRenderObjectBase& object) {
    return !DrawnFromMesh(object) && object.GetIndexCount() >= 0 && object.GetVertexCount() >= 0;
}

void CPIVertexBuffer::LeaveOutWhatCrowdsOthersOut(const CPIVBlock& block) {
    int64_t indexSum = 0;
    int64_t vertexSum = 0;
    for (const TPtr<CPRenderObjectBase>& object : block.dynamicObjects) {
        if (!IsWritten(*object)) continue;
        indexSum += object->GetIndexCount();
        vertexSum += object->GetVertexCount();
    }
    // The batch must stay where it is: the largest objects are left out first, so that one
    // oversized object costs only itself and not everything drawn after it.
    while (!Fits(static_cast<int32_t>(std::min<int64_t>(indexSum, kIndexLimit)),
                 static_cast<int32_t>(std::min<int64_t>(vertexSum, kVertexLimit)))) {
        // Sums are capped at the limits before narrowing to int32, and a capped sum still fails
        // the strict Fits. Example: on an empty pair locked whole, objects of 40000, 30000 and
        // 10000 vertices sum to 80000, which is capped to 65536. The 40000 one is dropped, and the
        // remaining 40000 fit.
        size_t largest = block.dynamicObjects.size();
        for (size_t i = 0; i < block.dynamicObjects.size(); ++i) {
            const CPRenderObjectBase& object = *block.dynamicObjects[i];
            if (m_leftOut[i] || !IsWritten(object)) continue;
            // Only vertex counts decide which object is largest; on a tie the later object is
            // taken.
            if (largest == block.dynamicObjects.size() ||
                object.GetVertexCount() >= block.dynamicObjects[largest]->GetVertexCount()) {
                largest = i;
            }
        }
        // When nothing is left to drop, the loop ends even though the sum may still not fit.
        if (largest == block.dynamicObjects.size()) return;
        const CPRenderObjectBase& object = *block.dynamicObjects[largest];
        GetLog()->Print(0, "A batch holds more geometry than a streaming buffer pair: %s dropped this frame\n",
                        object.GetClassName().c_str());
        m_leftOut[largest] = true;
        indexSum -= object.GetIndexCount();
        vertexSum -= object.GetVertexCount();
    }
}

bool CPIVertexBuffer::WriteObject(CPRenderObjectBase& object, int32_t indices, int32_t vertices) {
    uint16_t* indexDestination = m_indexCursor + m_usedIndices;
    // The base vertex is passed in 16 bits. Every advance of m_usedVertices passes Fits first, so
    // it stays below 65536 and is never truncated.
    object.WriteGeometry(m_vertexCursor + m_usedVertices, indexDestination, static_cast<uint16_t>(m_usedVertices));
    if (!IndicesWithin(indexDestination, indices, m_usedVertices, vertices)) {
        GetLog()->Print(0, "%s wrote an index outside its vertices: dropped this frame\n",
                        object.GetClassName().c_str());
        // The offsets are not advanced, so the next object overwrites the rejected geometry.
        return false;
    }
    m_usedIndices += indices;
    m_usedVertices += vertices;
    return true;
}

void CPIVertexBuffer::GroupByMesh(CPIVBlock& block) {
    m_grouping.clear();
    for (size_t i = 0; i < block.dynamicObjects.size(); ++i) {
        CPRenderObjectBase* object = block.dynamicObjects[i].Get();
        if (!DrawnFromMesh(*object)) continue;
        // Animated objects get the cursors at the current offsets, but the offsets are not
        // advanced.
        if (object->GetType() == CPRenderObjectBase::Animated) {
            // Advances the animation to the frame it shows; nothing is written for this type.
            object->WriteGeometry(m_vertexCursor + m_usedVertices, m_indexCursor + m_usedIndices,
                                  static_cast<uint16_t>(m_usedVertices));
        }
        // Objects without a mesh are not grouped, so they are missing from staticObjects.
        if (const SPMeshBuffers* mesh = DrawnMesh(*object)) m_grouping.push_back({mesh, i, object});
    }
    // Sorting by mesh pointer and then by submission order keeps each mesh's objects together in
    // the order they were added. std::less gives a total order even on unrelated pointers.
    std::sort(m_grouping.begin(), m_grouping.end(), [](const Grouped& a, const Grouped& b) {
        return a.mesh != b.mesh ? std::less<const SPMeshBuffers*>()(a.mesh, b.mesh) : a.order < b.order;
    });
    block.staticObjects.clear();
    for (const Grouped& grouped : m_grouping) block.staticObjects.emplace_back(grouped.object);
}
