/*
 * Holds one template's particles and turns them into camera-facing quads. Update advances and
 * drops particles through KeepParticles. PrepareGeometry can pick the particles whose quads reach
 * the clip volume into m_kept and set m_chosen. WriteGeometry then writes four vertices and six
 * indices per particle, from the kept list when one was chosen and from all particles otherwise.
 * Adding or clearing particles resets m_chosen, since the kept indices would no longer match.
 */
#include "Render/PParticleRenderObject.h"

#include <algorithm>
#include <utility>

#include "Render/ClipSpace.h"
#include "Render/PMaterial.h"
#include "Render/PParticlesManager.h"
#include "Render/PRender.h"
#include "Render/ViewCamera.h"

namespace {

// Half the side of a particle's quad.
float HalfSize(const SPParticle& particle) { return particle.growth * particle.age + particle.size; }

}  // namespace

CPParticleRenderObject::CPParticleRenderObject() : CPRenderObject(nullptr) {
    // Room for the most particles from the start, so that a peak does not grow the list, nor the
    // template's first write the list of those kept.
    m_particles.reserve(static_cast<size_t>(kMaxParticles));
    m_kept.reserve(static_cast<size_t>(kMaxParticles));
    // These give a single frame at (0, 0) until SetFrames is called.
    m_uOffsets.assign(1, 0.0f);
    m_vOffsets.assign(1, 0.0f);
}

void CPParticleRenderObject::SetFrames(int32_t columns, int32_t rows, int32_t frameValue) {
    // The sides are clamped to 1 through kMaxFrameSide, so the frame count and frame sizes are
    // never zero.
    m_columns = std::clamp(columns, 1, kMaxFrameSide);
    m_rows = std::clamp(rows, 1, kMaxFrameSide);
    m_animated = m_columns != 1 || m_rows != 1;
    m_frameValue = m_animated ? frameValue : 1;
    m_frameCount = m_columns * m_rows;
    m_frameWidth = 1.0f / static_cast<float>(m_columns);
    m_frameHeight = 1.0f / static_cast<float>(m_rows);
    m_uOffsets.resize(static_cast<size_t>(m_frameCount));
    m_vOffsets.resize(static_cast<size_t>(m_frameCount));
    for (int32_t j = 0; j < m_rows; ++j) {
        for (int32_t k = 0; k < m_columns; ++k) {
            // For example, 4 columns and 2 rows give 8 frames of 0.25 by 0.5, and frame 5 (row 1,
            // column 1) starts at u 0.25, v 0.5.
            const size_t frame = static_cast<size_t>(j * m_columns + k);
            m_uOffsets[frame] = static_cast<float>(k) / static_cast<float>(m_columns);
            m_vOffsets[frame] = static_cast<float>(j) / static_cast<float>(m_rows);
        }
    }
}

void CPParticleRenderObject::AddKey(const SPColourKey& key) {
    m_keys.push_back(key);
    m_keyed = true;
}

void CPParticleRenderObject::AddParticle(SPParticle particle) {
    if (ParticleCount() >= kMaxParticles) return;
    // frameRate spreads all frames over the particle's life: 8 frames over 2 seconds give 4 frames
    // a second, and a zero or negative life gives 0.
    particle.frameRate = particle.life > 0.0f ? static_cast<float>(m_frameCount) / particle.life : 0.0f;
    m_particles.push_back(std::move(particle));
    m_active = true;
    // A new particle invalidates the kept list built by PrepareGeometry.
    m_chosen = false;
}

void CPParticleRenderObject::Clear() {
    m_particles.clear();
    m_active = false;
    m_chosen = false;
}

void CPParticleRenderObject::Update(float dt) {
    KeepParticles([&](size_t i) { return Advance(i, dt); });
}

bool CPParticleRenderObject::Advance(size_t i, float dt) {
    {
        SPParticle& particle = m_particles[i];
        particle.previousPosition = particle.position;
        // Velocity is updated before position, so this frame's acceleration already moves the
        // particle.
        particle.velocity += particle.acceleration * dt;
        particle.position += particle.velocity * dt;
        particle.size += particle.growth * dt;
        // A particle past half its life spawns its follow-up effect once, because moving next out
        // leaves it null.
        if (particle.next && particle.life * 0.5f < particle.age) {
            std::unique_ptr<CPParticleSpawnInfo> next = std::move(particle.next);
            // The spawn position is taken relative to the particle.
            next->position += particle.position;
            // The spawn may add to this very template and move its particles.
            if (CPParticlesManager* manager = GetParticlesManager()) manager->SpawnEffect(*next);
        }
    }
    SPParticle& particle = m_particles[i];
    // Age is checked before it grows, so a particle is dropped on the update after its age first
    // exceeds its life.
    if (particle.age > particle.life) return false;
    particle.age += dt;
    if (particle.callback && particle.age <= particle.life) particle.callback(particle.user.Get(), particle);
    return true;
}

void CPParticleRenderObject::PrepareGeometry() {
    m_chosen = false;
    CPRender* render = GetRender();
    PMatrix clip;
    const TPtr<CPMaterial> material = GetMaterial();
    // Without a renderer, a material or a clip transform for its layer, m_chosen stays false and
    // every particle is written.
    if (!render || !material || !render->DynamicClipTransform(material->GetLayer(), clip)) return;
    // A quad's corners are its centre plus or minus h times the facing's first two rows, and
    // clip space follows linearly.
    const PMatrix& facing = GetViewCamera().GetInverseView();
    const PVector4 across = Vec4Transform({facing.m[0][0], facing.m[0][1], facing.m[0][2], 0.0f}, clip);
    const PVector4 down = Vec4Transform({facing.m[1][0], facing.m[1][1], facing.m[1][2], 0.0f}, clip);
    m_kept.clear();
    for (size_t i = 0; i < m_particles.size(); ++i) {
        const SPParticle& particle = m_particles[i];
        const float h = HalfSize(particle);
        // A particle is dropped only when its whole quad lies outside the clip volume.
        if (!QuadOutsideClip(Vec3Transform(particle.position, clip), across * h, down * h)) {
            m_kept.push_back(static_cast<uint32_t>(i));
        }
    }
    m_chosen = true;
}

void CPParticleRenderObject::WriteGeometry(SPVertex* vertices, uint16_t* indices, uint16_t base) {
    PMatrix placement = GetViewCamera().GetInverseView();
    const size_t count = static_cast<size_t>(WrittenCount());
    for (size_t n = 0; n < count; ++n) {
        WriteParticle(m_particles[m_chosen ? m_kept[n] : n], placement, vertices + 4 * n);
        // Indices are 16-bit, so base plus four per particle must stay below 65536.
        const auto b = static_cast<uint16_t>(base + 4 * n);
        const uint16_t order[6] = {0, 2, 1, 0, 3, 2};
        for (int k = 0; k < 6; ++k) indices[6 * n + static_cast<size_t>(k)] = static_cast<uint16_t>(b + order[k]);
    }
    // With m_chosen reset, a later write without a fresh PrepareGeometry covers every particle.
    m_chosen = false;
}

void CPParticleRenderObject::WriteParticle(const SPParticle& particle, PMatrix& placement, SPVertex* vertices) const {
    // placement is the camera's inverse view with its translation replaced, so the quad's x and y
    // follow the camera's axes and the quad faces the viewer.
    placement.m[3][0] = particle.position.x;
    placement.m[3][1] = particle.position.y;
    placement.m[3][2] = particle.position.z;
    float h = HalfSize(particle);
    // Colour keys added with AddKey take precedence over the life-based fade.
    const uint32_t colour = m_keyed ? KeyedColour(m_keys, particle.age, particle.life, h)
                                    : LifeColour(particle.age, particle.life, particle.fade, m_darken);
    float u = 0.0f;
    float v = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    if (m_animated) {
        const int32_t k = FrameAt(particle.frameRate, particle.age, m_frameCount);
        u = FrameU(k);
        v = FrameV(k);
        width = m_frameWidth;
        height = m_frameHeight;
    }
    const float corners[4][4] = {
        {-h, -h, u, v}, {h, -h, u + width, v}, {h, h, u + width, v + height}, {-h, h, u, v + height}};
    for (int c = 0; c < 4; ++c) {
        const PVector4 p = Vec4Transform({corners[c][0], corners[c][1], 0.0f, 1.0f}, placement);
        SPVertex vertex{};
        vertex.position = {p.x, p.y, p.z};
        vertex.normal = {0.0f, 0.0f, -1.0f};
        vertex.diffuse = colour;
        vertex.tex0 = {corners[c][2], corners[c][3]};
        vertices[c] = vertex;
    }
}
