/*
 * Builds vertex animations from model file blocks, uploads their frames to the renderer's mesh
 * cache and maps elapsed time to a frame. The animation cache maps names to live animations, which
 * enter it on construction and leave it on destruction, so the cache hands back an existing
 * animation instead of building a second one.
 */
#include "Render/PAnimation.h"

#include <algorithm>
#include <cmath>

#include "Render/ModelFile.h"
#include "Render/PAnimationCache.h"
#include "Render/PObjectLoader.h"
#include "Render/PRender.h"
#include "Render/VertexBounds.h"

namespace {

// Requested buckets of the cache's map.
constexpr size_t kBuckets = 100;

}  // namespace

CPAnimation::CPAnimation(const std::string& name) : m_name(name) {
    if (CPAnimationCache* cache = GetAnimationCache()) cache->Enter(name, this);
}

CPAnimation::~CPAnimation() {
    // Leave removes the entry only while it still names this object.
    if (CPAnimationCache* cache = GetAnimationCache()) cache->Leave(m_name, this);
}

void CPAnimation::Load(const modelfile::SPAnimationBlock& block, float scale) {
    // A reload still scales every frame's positions to rebuild the box, but uploads nothing.
    const bool reload = !m_frames.empty();
    if (!reload) {
        m_frameCount = static_cast<int32_t>(block.frames.size());
        m_frameTime = block.frameTimeTicks * kSecondsPerTick;
        // The duration is the frame count times the frame time in seconds.
        m_duration = static_cast<float>(m_frameCount) * m_frameTime;
        m_frames.resize(block.frames.size());
    }
    const CPObjectLoader* loader = GetObjectLoader();
    const uint32_t colour = loader ? loader->GetVertexColour() : 0xFFFFFFFFu;
    SPVertexBounds bounds;
    for (size_t i = 0; i < block.frames.size(); ++i) {
        std::vector<SPVertex> vertices = block.frames[i].vertices;
        for (SPVertex& vertex : vertices) {
            vertex.position = vertex.position * scale;
            vertex.diffuse = colour;
            bounds.Add(vertex.position);
        }
        if (!reload) Upload(m_frames[i], static_cast<int32_t>(i), vertices, block.frames[i].indices);
    }
    m_box = bounds.Box();
}

void CPAnimation::Upload(SPAnimationFrame& frame, int32_t index, const std::vector<SPVertex>& vertices,
                         const std::vector<uint16_t>& indices) {
    frame.index = index;
    frame.name = m_name + std::to_string(index);
    CPRender* render = GetRender();
    // A frame with no vertices, or no renderer, keeps a null mesh; its name and index are set
    // either way.
    if (!render || vertices.empty()) return;
    frame.meshBuffers =
        render->GetMeshBuffers(frame.name, vertices.data(), indices.data(), static_cast<int32_t>(vertices.size()),
                               static_cast<int32_t>(indices.size()));
}

int32_t CPAnimation::FrameIndexAt(double t) const {
    if (m_frames.empty()) return -1;
    const double duration = m_duration;
    // The negated comparisons also send NaN durations, frame times and times to frame 0.
    if (!(duration > 0.0) || !(m_frameTime > 0.0f) || !(t > 0.0) || !std::isfinite(t)) return 0;
    if (t > duration) {
        t = std::fmod(t, duration);
        // With 10 frames of 0.1 s, t = 2.35 wraps to 0.35, which is frame 3; t = 2.0 wraps to 0
        // and is set back to 1.0, whose frame 10 is clamped to the last one, 9.
        if (t == 0.0) t = duration;
    }
    const double index = std::floor(t / m_frameTime);
    return static_cast<int32_t>(std::clamp(index, 0.0, static_cast<double>(m_frames.size() - 1)));
}

CPAnimationCache::CPAnimationCache() { m_animations.reserve(kBuckets); }

TPtr<CPAnimation> CPAnimationCache::GetAnimation(const std::string& name, const modelfile::SPAnimationBlock& block,
                                                 float scale) {
    const auto found = m_animations.find(name);
    // A new animation enters the map itself in its constructor. Either way the animation is loaded
    // again, so its box follows this block.
    TPtr<CPAnimation> animation(found != m_animations.end() ? found->second : new CPAnimation(name));
    animation->Load(block, scale);
    return animation;
}

void CPAnimationCache::Leave(const std::string& name, const CPAnimation* animation) {
    const auto found = m_animations.find(name);
    // Checking the pointer keeps a newer animation of the same name in the map.
    if (found != m_animations.end() && found->second == animation) m_animations.erase(found);
}
