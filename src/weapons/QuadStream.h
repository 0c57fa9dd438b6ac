#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/PSmartPointer.h"
#include "Render/PMaterial.h"
#include "Render/PRenderObjectBase.h"
#include "Render/PVertex.h"

class CPRenderBlock;
class CPRenderObject;

// The quads of one material that the weapons draw in a frame (tracers, beams, plasma bolts),
// gathered into one render object, so that the render block writes and draws them as one piece
// however many objects made them. Each quad is four world-space vertices drawn as the triangles
// 0, 1, 2 and 0, 2, 3. A stream holds at most kMaxQuads quads; further ones in a frame are not
// drawn.
class QuadStream : public CPRenderObjectBase {
public:
    static constexpr int32_t kMaxQuads = kMaxMeshVertices / 4;

    explicit QuadStream(TPtr<CPMaterial> material) : m_material(std::move(material)) {}

    int32_t GetSize() const override { return static_cast<int32_t>(sizeof(*this)); }
    std::string GetClassName() const override { return "QuadStream"; }
    // Written into the streaming buffer every frame.
    int32_t GetType() const override { return Dynamic; }
    void SetType(int32_t) override {}
    int32_t GetVertexCount() const override { return static_cast<int32_t>(m_vertices.size()); }
    int32_t GetIndexCount() const override { return static_cast<int32_t>(m_vertices.size() / 4 * 6); }
    void WriteGeometry(SPVertex* vertices, uint16_t* indices, uint16_t base) override;
    TPtr<CPMaterial> GetMaterial() const override { return m_material; }

    // Appends the four vertices; false (nothing appended) when the stream is full.
    bool Add(const SPVertex* quad);
    void Clear() { m_vertices.clear(); }
    bool IsEmpty() const { return m_vertices.empty(); }

private:
    TPtr<CPMaterial> m_material;
    std::vector<SPVertex> m_vertices;
};

// The weapons' quad streams, one per material, kept from frame to frame so that their storage
// is reused: a frame clears them, adds the quads of the objects it draws and hands the streams
// that hold any to the render block.
class QuadStreams {
public:
    // The four vertices of a quad mesh (BuildQuad), in the stream of its material; a mesh
    // without a material or of another size is not drawn.
    void Add(CPRenderObject& quad);
    void HandOver(CPRenderBlock& block) const;
    void Clear();

private:
    std::vector<std::pair<const CPMaterial*, TPtr<QuadStream>>> m_streams;
};
