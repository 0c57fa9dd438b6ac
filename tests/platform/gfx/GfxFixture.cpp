/*
 * Fixture for device tests on top of a window test. SetUp creates a Device on the test window and
 * TearDown releases it before the window goes. Between them, helpers read back whichever render
 * target is bound, or the back buffer when none is. Other helpers draw pre-transformed
 * screen-space quads and set texture stage 0 to output the vertex diffuse colour.
 */
#include "GfxFixture.h"

namespace gfxtest {

void GfxTest::SetUp() {
    WindowTest::SetUp();
    // A fatal failure in the window setup leaves no usable window, so no device is created.
    if (HasFatalFailure()) return;
    std::string error;
    device_ = Device::Create(GetWindow(), error, Options());
    ASSERT_NE(device_, nullptr) << error;
}

void GfxTest::TearDown() {
    // The device is released before the base teardown so that it never outlives its window.
    device_.reset();
    WindowTest::TearDown();
}

std::vector<uint32_t> GfxTest::ReadTarget() {
    const Texture* target = Dev().GetRenderTarget();
    // A null render target means the back buffer is bound, so the size comes from the device
    // instead.
    const int32_t width = target != nullptr ? static_cast<int32_t>(target->Width()) : Dev().BackBufferWidth();
    const int32_t height = target != nullptr ? static_cast<int32_t>(target->Height()) : Dev().BackBufferHeight();
    // The product is taken in int32_t before conversion, so width and height must keep it within
    // that range.
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    EXPECT_TRUE(Dev().ReadPixels({0, 0, width, height}, pixels.data()));
    return pixels;
}

uint32_t GfxTest::Pixel(int32_t x, int32_t y) {
    uint32_t pixel = 0;
    // The rectangle's right and bottom are one past the pixel, so Pixel(3, 3) reads the rectangle
    // 3,3 to 4,4.
    EXPECT_TRUE(Dev().ReadPixels({x, y, x + 1, y + 1}, &pixel));
    return pixel;
}

void GfxTest::DrawScreenRect(float left, float top, float right, float bottom, uint32_t colour, float u0, float v0,
                             float u1, float v1) {
    // Corners go right-top, right-bottom, left-top, left-bottom, so the strip's two triangles
    // share the diagonal from right-bottom to left-top. Depth is 0.5 and reciprocal w is 1. The u
    // and v values follow the corners.
    const ScreenVertex quad[4] = {
        {right, top, 0.5f, 1.0f, colour, u1, v0},
        {right, bottom, 0.5f, 1.0f, colour, u1, v1},
        {left, top, 0.5f, 1.0f, colour, u0, v0},
        {left, bottom, 0.5f, 1.0f, colour, u0, v1},
    };
    EXPECT_TRUE(Dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, quad));
}

void GfxTest::DrawFullScreen(uint32_t colour) {
    const Texture* target = Dev().GetRenderTarget();
    const float width = static_cast<float>(target != nullptr ? target->Width() : Dev().BackBufferWidth());
    const float height = static_cast<float>(target != nullptr ? target->Height() : Dev().BackBufferHeight());
    // Pixel centres sit on whole coordinates, so spanning -0.5 to width - 0.5 covers every centre
    // exactly once. For a 16-wide target that is -0.5 to 15.5.
    DrawScreenRect(-0.5f, -0.5f, width - 0.5f, height - 0.5f, colour);
}

void GfxTest::UseVertexColour() {
    Dev().SetRenderState(RenderState::Lighting, false);
    // SelectArg2 with Diffuse as argument 2 outputs the interpolated diffuse colour, so any bound
    // texture is ignored. Lighting is off, so the diffuse colour is the vertex colour itself.
    Dev().SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg2);
    Dev().SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    Dev().SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::SelectArg2);
    Dev().SetTextureStageState(0, TextureStageState::AlphaArg2, TextureArg::Diffuse);
}

Vertex MakeVertex(float x, float y, float z, uint32_t colour, float u, float v) {
    // The normal is (0, 0, -1), facing a viewer on the negative z side. The same u and v are given
    // twice.
    return Vertex{x, y, z, 0.0f, 0.0f, -1.0f, colour, 0, u, v, u, v};
}

}  // namespace gfxtest
