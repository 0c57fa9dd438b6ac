/*
 * Gathers a frame's render objects into one batch per material, all sharing the block's vertex
 * buffer. A frame runs in order: the Add calls fill the batches, Submit hands the block to the
 * renderer and queues each used batch on its material, FillBuffers writes the batches into the
 * buffer once, and EndFrame empties them. m_frameBlocks lists the batches used this frame, each at
 * most once. m_frameOwners holds the scene objects until EndFrame.
 */
#include "Render/PRenderBlock.h"

#include "Render/PGameObject.h"
#include "Render/PLight.h"
#include "Render/PRender.h"

namespace {

// Requested buckets of the batch map.
constexpr size_t kBatchBuckets = 100;

// The render object a scene object shows, or null for lights, emitters and group nodes.
CPRenderObjectBase* ShownRenderObject(const CPGameObject& object) {
    switch (object.GetKind()) {
        case CPGameObject::kMesh:
        case CPGameObject::kAnimated:
        case CPGameObject::kSprite: return object.GetAttachment().Get<CPRenderObjectBase>();
        default: return nullptr;
    }
}

}  // namespace

CPRenderBlock::CPRenderBlock() { m_blocks.reserve(kBatchBuckets); }

CPRenderBlock::~CPRenderBlock() = default;

// Lights go to the renderer's light list instead of a batch. Once 30 are queued, AddLight drops
// the rest.
void CPRenderBlock::AddObject(const TPtr<CPGameObject>& object) {
    if (!object || !object->IsVisible()) return;
    if (object->GetKind() == CPGameObject::kLight) {
        CPRender* render = GetRender();
        CPLight* light = object->GetAttachment().Get<CPLight>();
        if (render && light) render->AddLight(light->GetLight());
        return;
    }
    if (CPRenderObjectBase* shown = ShownRenderObject(*object)) AddShown(shown->GetMaterial().Get(), *shown, object);
}

void CPRenderBlock::AddObjectTree(const TPtr<CPGameObject>& object) {
    AddObject(object);
    // An invisible object hides its whole subtree, because the recursion stops here.
    if (!object || !object->IsVisible()) return;
    for (const TPtr<CPGameObject>& child : object->GetChildren()) AddObjectTree(child);
}

void CPRenderBlock::AddObjectWithMaterial(const TPtr<CPMaterial>& material, const TPtr<CPGameObject>& object) {
    // Only shadow casters are drawn with the given material. The tree walk still visits their
    // children.
    if (!object || !object->IsVisible() || !object->CastsShadow()) return;
    if (CPRenderObjectBase* shown = ShownRenderObject(*object)) AddShown(material.Get(), *shown, object);
}

void CPRenderBlock::AddObjectTreeWithMaterial(const TPtr<CPMaterial>& material, const TPtr<CPGameObject>& object) {
    AddObjectWithMaterial(material, object);
    if (!object || !object->IsVisible()) return;
    for (const TPtr<CPGameObject>& child : object->GetChildren()) AddObjectTreeWithMaterial(material, child);
}

void CPRenderBlock::AddRenderObject(const TPtr<CPRenderObjectBase>& object) {
    if (object) AddToBatch(object->GetMaterial().Get(), object);
}

void CPRenderBlock::AddToBatch(CPMaterial* material, const TPtr<CPRenderObjectBase>& object) {
    if (!material) return;
    CPIVBlock& batch = BatchOf(material);
    // A batch holds objects exactly while it belongs to the current frame.
    if (batch.dynamicObjects.empty()) m_frameBlocks.push_back({TPtr<CPMaterial>(material), &batch});
    batch.AddRenderObject(object);
}

void CPRenderBlock::AddShown(CPMaterial* material, CPRenderObjectBase& shown, const TPtr<CPGameObject>& owner) {
    if (!material) return;
    // The owning scene object is kept in m_frameOwners until EndFrame.
    m_frameOwners.push_back(owner);
    AddToBatch(material, TPtr<CPRenderObjectBase>(&shown));
}

CPIVBlock& CPRenderBlock::BatchOf(CPMaterial* material) {
    TPtr<CPIVBlock>& batch = m_blocks[material];
    // A batch is made on a material's first use, bound to the buffer the block has at that moment.
    // It stays in m_blocks for the block's lifetime.
    if (!batch) batch = new CPIVBlock(m_vertexBuffer);
    return *batch;
}

// Sizes the batches before filling, and every object must be non-null. For example, three meshes
// on material A, plus one shadow caster on A with shadow material S, with beside 2, give A=4 and
// S=1. A then reserves 6, S reserves 3, and m_frameOwners reserves 9.
void CPRenderBlock::ReserveFor(const std::vector<TPtr<CPGameObject>>& objects,
                               const std::vector<TPtr<CPGameObject>>& shadowed, size_t beside) {
    std::unordered_map<CPMaterial*, size_t> counts;
    const auto tally = [&](const CPGameObject& object, bool withShadow) {
        const CPRenderObjectBase* shown = ShownRenderObject(object);
        if (!shown) return;
        if (CPMaterial* material = shown->GetMaterial().Get()) ++counts[material];
        if (withShadow && object.CastsShadow() && object.GetShadowMaterial())
            ++counts[object.GetShadowMaterial().Get()];
    };
    for (const TPtr<CPGameObject>& object : objects) tally(*object, false);
    for (const TPtr<CPGameObject>& object : shadowed) tally(*object, true);
    m_frameOwners.reserve(ReserveBatches(counts, beside));
}

void CPRenderBlock::ReserveFor(const std::vector<const CPRenderObjectBase*>& objects) {
    std::unordered_map<CPMaterial*, size_t> counts;
    for (const CPRenderObjectBase* object : objects) {
        if (CPMaterial* material = object->GetMaterial().Get()) ++counts[material];
    }
    // The owner list is not reserved here, since no scene objects come with this call.
    ReserveBatches(counts, 0);
}

size_t CPRenderBlock::ReserveBatches(const std::unordered_map<CPMaterial*, size_t>& counts, size_t beside) {
    size_t total = 0;
    for (const auto& [material, count] : counts) {
        // BatchOf creates any missing batch, so reserving also registers the material.
        BatchOf(material).ReserveObjects(count + beside);
        if (m_vertexBuffer) m_vertexBuffer->ReserveBatchObjects(count + beside);
        total += count + beside;
    }
    // Each batch enters m_frameBlocks at most once per frame, so its size bounds the list.
    m_frameBlocks.reserve(m_blocks.size());
    return total;
}

bool CPRenderBlock::CreateBuffer(bool isStatic, int32_t maxVertices, int32_t maxIndices) {
    m_vertexBuffer = new CPIVertexBuffer;
    if (m_vertexBuffer->Create(isStatic, maxVertices, maxIndices)) return true;
    // After a failure the block has no buffer, and FillBuffers returns false until a later
    // CreateBuffer succeeds.
    m_vertexBuffer.Reset();
    return false;
}

void CPRenderBlock::Submit() {
    if (CPRender* render = GetRender()) render->AddBlockToFill(TPtr<CPRenderBlock>(this));
    for (const FrameBatch& frameBatch : m_frameBlocks) frameBatch.material->Enqueue(frameBatch.batch);
}

bool CPRenderBlock::FillBuffers() {
    // The buffer is written at most once per frame. A failed Lock leaves m_needsFill set, so a
    // later call tries again.
    if (!m_needsFill) return false;
    if (!m_vertexBuffer || !m_vertexBuffer->Lock(0, 0)) return false;
    for (const FrameBatch& frameBatch : m_frameBlocks) {
        if (!frameBatch.batch->written) m_vertexBuffer->FillBlock(*frameBatch.batch);
    }
    m_needsFill = false;
    return m_vertexBuffer->Unlock();
}

void CPRenderBlock::EndFrame() {
    for (const FrameBatch& frameBatch : m_frameBlocks) {
        CPIVBlock& batch = *frameBatch.batch;
        batch.dynamicObjects.clear();
        batch.staticObjects.clear();
        batch.written = false;
        batch.vertexCount = 0;
        batch.indexCount = 0;
    }
    m_frameBlocks.clear();
    m_frameOwners.clear();
    // After this, the next frame's first object for each material lists its batch again, and
    // FillBuffers is due once more.
    m_needsFill = true;
}
