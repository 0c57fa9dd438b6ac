/*
 * Gathers the weapons' quads into one render object per material. Add finds or makes the stream
 * for a quad's material and appends its four vertices, HandOver passes the non-empty streams to
 * the render block, and WriteGeometry turns every four vertices into six indices. Clear empties
 * the streams but keeps them for reuse.
 */
#include "weapons/QuadStream.h"

#include <algorithm>

#include "Render/PRenderBlock.h"
#include "Render/PRenderObject.h"

void QuadStream::WriteGeometry(SPVertex* vertices, uint16_t* indices, uint16_t base) {
    std::copy(m_vertices.begin(), m_vertices.end(), vertices);
    constexpr uint16_t kOrder[6] = {0, 1, 2, 0, 2, 3};
    const size_t quads = m_vertices.size() / 4;
    for (size_t n = 0; n < quads; ++n) {
        // Indices are offset by the stream's place in the shared buffer. Example: with base 100,
        // quad 2 starts at 108 and gives 108, 109, 110, 108, 110, 111.
        const auto first = static_cast<uint16_t>(base + 4 * n);
        for (size_t k = 0; k < 6; ++k) indices[6 * n + k] = static_cast<uint16_t>(first + kOrder[k]);
    }
}

bool QuadStream::Add(const SPVertex* quad) {
    // The limit is counted in vertices, four per quad.
    if (m_vertices.size() >= 4 * static_cast<size_t>(kMaxQuads)) return false;
    m_vertices.insert(m_vertices.end(), quad, quad + 4);
    return true;
}

void QuadStreams::Add(CPRenderObject& quad) {
    const TPtr<CPMaterial> material = quad.GetMaterial();
    const std::vector<SPVertex>& vertices = quad.GetVertices();
    if (!material || vertices.size() != 4) return;
    auto found = std::find_if(m_streams.begin(), m_streams.end(),
                              [&material](const auto& stream) { return stream.first == material.Get(); });
    if (found == m_streams.end()) {
        // Streams are keyed by the material's address.
        m_streams.emplace_back(material.Get(), TPtr<QuadStream>(new QuadStream(material)));
        found = m_streams.end() - 1;
    }
    // When the stream is full, Add returns false and the quad is simply not drawn.
    found->second->Add(vertices.data());
}

void QuadStreams::HandOver(CPRenderBlock& block) const {
    for (const auto& [material, stream] : m_streams) {
        if (!stream->IsEmpty()) block.AddRenderObject(stream);
    }
}

void QuadStreams::Clear() {
    for (const auto& [material, stream] : m_streams) stream->Clear();
}
