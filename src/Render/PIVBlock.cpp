/*
 * Collects a batch's render objects for one frame and keeps running dynamic totals, which
 * FillBlock later sums again.
 */
#include "Render/PIVBlock.h"

#include "Render/PIVertexBuffer.h"

CPIVBlock::CPIVBlock(TPtr<CPIVertexBuffer> owner) : vertexBufferOwner(std::move(owner)) {}

CPIVBlock::~CPIVBlock() = default;

void CPIVBlock::ReserveObjects(size_t objects) {
    dynamicObjects.reserve(objects);
    staticObjects.reserve(objects);
}

void CPIVBlock::AddRenderObject(const TPtr<CPRenderObjectBase>& object) {
    dynamicObjects.push_back(object);
    // Static and animated objects are listed too, but they add nothing to the totals.
    if (object->GetType() == CPRenderObjectBase::Dynamic) {
        indexCount += object->GetIndexCount();
        vertexCount += object->GetVertexCount();
    }
}
