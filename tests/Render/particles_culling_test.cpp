// Particles that the frame cannot show are not written: a quad lying wholly outside the view of
// the camera its layer is drawn with costs the driver its corners and triangles and shows
// nothing. Quads reaching into the view are kept, and nothing is left out while the renderer
// cannot tell beforehand which transform the layer is drawn with.
#include <utility>
#include <vector>

#include "Render/PParticle.h"
#include "Render/PParticleRenderObject.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PVertex.h"
#include "Render/ViewCamera.h"
#include "renderer_fixture.h"

namespace rendertest {
namespace {

constexpr int32_t kCameraLayer = 20;
constexpr int32_t kParticleLayer = 22;
constexpr float kHalfSize = 0.5f;

// Eye 10 units before the origin looking along +z: at z = 0 the view reaches 10 tan(0.5) =
// 5.46 units up and down and 4/3 of that (7.28) left and right.
struct Placed {
    const char* what;
    PVector3 position;
    bool kept;
};
const Placed kPlaced[] = {
    {"in the middle", {0.0f, 0.0f, 0.0f}, true},
    {"centre past the right edge, quad reaching in", {7.28f + 0.2f, 0.0f, 0.0f}, true},
    {"behind the eye", {0.0f, 0.0f, -20.0f}, false},
    {"far to the right", {20.0f, 0.0f, 0.0f}, false},
    {"above the top edge", {0.0f, 5.46f + 0.9f, 0.0f}, false},
    {"beyond the far plane", {0.0f, 0.0f, 200.0f}, false},
};

class ParticleCullingTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        m_camera = new CPPerspectiveCamera;
        m_camera->SetEye({0.0f, 0.0f, -10.0f});
        m_camera->SetTarget({0.0f, 0.0f, 0.0f});
        m_camera->SetUp({0.0f, 1.0f, 0.0f});
        m_camera->SetFieldOfView(1.0f);
        m_camera->SetNearClip(1.0f);
        m_camera->SetFarClip(100.0f);
        m_camera->UpdateMatrices();
        Render().SetLayerCamera(kCameraLayer, m_camera);
        SetViewCamera(m_camera);
        m_particles = new CPParticleRenderObject;
        m_particles->SetMaterial(Material(kParticleLayer));
        for (const Placed& placed : kPlaced) {
            SPParticle particle;
            particle.position = placed.position;
            particle.size = kHalfSize;
            particle.life = 10.0f;
            m_particles->AddParticle(std::move(particle));
        }
    }

    void TearDown() override {
        SetViewCamera(nullptr);
        m_particles.Reset();
        m_camera.Reset();
        RendererTest::TearDown();
    }

    // The centres of the quads the next write produces.
    std::vector<PVector3> WrittenCentres() {
        std::vector<SPVertex> vertices(static_cast<size_t>(m_particles->GetVertexCount()));
        std::vector<uint16_t> indices(static_cast<size_t>(m_particles->GetIndexCount()));
        m_particles->WriteGeometry(vertices.data(), indices.data(), 0);
        std::vector<PVector3> centres;
        for (size_t quad = 0; quad + 3 < vertices.size(); quad += 4) {
            centres.push_back((vertices[quad].position + vertices[quad + 2].position) * 0.5f);
        }
        return centres;
    }

    TPtr<CPPerspectiveCamera> m_camera;
    TPtr<CPParticleRenderObject> m_particles;
};

TEST_F(ParticleCullingTest, QuadsWhollyOutsideTheViewAreLeftOutAndTheRestDrawn) {
    m_particles->PrepareGeometry();
    const std::vector<PVector3> centres = WrittenCentres();
    size_t written = 0;
    for (const Placed& placed : kPlaced) {
        if (!placed.kept) continue;
        ASSERT_LT(written, centres.size()) << placed.what;
        EXPECT_NEAR(centres[written].x, placed.position.x, 1e-4f) << placed.what;
        EXPECT_NEAR(centres[written].y, placed.position.y, 1e-4f) << placed.what;
        ++written;
    }
    EXPECT_EQ(centres.size(), written);
    EXPECT_EQ(m_particles->GetVertexCount(), static_cast<int32_t>(4 * std::size(kPlaced)))
        << "after the write, the counts are those of every particle again";

    // Through the renderer: the quad reaching in from past the right edge shows at the edge.
    const CapturedFrame frame = Drawn([&] { Block().AddRenderObject(m_particles); });
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_EQ(frame.Pixel(kWidth - 1, kMiddleY), kWhite);
    EXPECT_EQ(frame.Pixel(kMiddleX, kMiddleY), kWhite);
}

TEST_F(ParticleCullingTest, NothingIsLeftOutWhileTheLayersWorldCannotBeToldBeforehand) {
    // The last world set before the particles' layer is not the identity: the pass may draw
    // them under it or under the identity.
    Render().SetLayerWorldMatrix(MatrixTranslation(1.0f, 0.0f, 0.0f), kParticleLayer - 1);
    m_particles->PrepareGeometry();
    EXPECT_EQ(WrittenCentres().size(), std::size(kPlaced));

    // A world of its own is what the layer is drawn with: moved 20 units right, the particle
    // far to the right is drawn and the middle one is not.
    Render().SetLayerWorldMatrix(MatrixTranslation(-20.0f, 0.0f, 0.0f), kParticleLayer);
    m_particles->PrepareGeometry();
    const std::vector<PVector3> centres = WrittenCentres();
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_NEAR(centres[0].x, 20.0f, 1e-4f);
}

}  // namespace
}  // namespace rendertest
