/*
 * Checks fixed-function lighting by drawing a square that fills the screen and reading its centre.
 * With a white material and white lights the result is a grey level that follows from each light's
 * angle, distance and cone. Parameterised cases cover directional, point and spot lights. Fixture
 * tests cover material ambient and emissive, lighting off, lights the device must refuse, all
 * light slots summed and the specular toggle. A last test lights a sphere built into vertex and
 * index buffers and compares its two sides.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GfxFixture.h"
#include "math/PMatrix.h"

namespace gfxtest {
namespace {

// All-white base material; each test overrides only the term it examines.
Material WhiteMaterial() { return Material{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f}; }

Light MakeLight(LightType type, PVector3 position, PVector3 direction) {
    Light light{};
    light.type = type;
    light.diffuse = {1, 1, 1, 1};
    light.position = position;
    light.direction = direction;
    // A range of 100 reaches anything in these scenes. Constant attenuation 1 with no other terms
    // means intensity does not fall with distance.
    light.range = 100.0f;
    light.attenuation0 = 1.0f;
    light.falloff = 1.0f;
    return light;
}

// A small square at z = 0 facing the viewer (normal -z), filling the screen through an
// orthographic projection, so that the lighting of its centre fills every pixel.
class LitSquareTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        if (HasFatalFailure()) return;
        // An orthographic volume 0.02 wide and high, with z from -1 to 1, exactly contains the
        // ±0.01 square at z = 0, so the square fills the target.
        Dev().SetTransform(TransformType::Projection, MatrixOrthoLH(0.02f, 0.02f, -1.0f, 1.0f));
        Dev().SetMaterial(WhiteMaterial());
        // Lighting stays on here, so Diffuse is the lit colour rather than the red vertex colour,
        // as WithoutLightingTheVertexColourShows contrasts.
        Dev().SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg2);
        Dev().SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    }

    uint32_t DrawAndRead() {
        // Clearing to blue keeps an undrawn square apart from a black, unlit one.
        ClearAll(kBlue);
        const float s = 0.01f;
        const Vertex square[4] = {MakeVertex(-s, s, 0, kRed), MakeVertex(s, s, 0, kRed), MakeVertex(-s, -s, 0, kRed),
                                  MakeVertex(s, -s, 0, kRed)};
        EXPECT_TRUE(Dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, square));
        return Pixel(kWidth / 2, kHeight / 2);
    }
};

struct LightCase {
    const char* name;
    Light light;
    uint8_t expected;  // grey level
};

class LightCaseTest : public LitSquareTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(LightCaseTest, LightsTheSquareAsExpected) {
    ASSERT_TRUE(Dev().SetLight(0, GetParam().light));
    ASSERT_TRUE(Dev().LightEnable(0, true));
    // Replicated into red, green and blue with alpha 0xFF; for example, 128 gives 0xFF808080.
    const uint32_t g = GetParam().expected;
    EXPECT_TRUE(ColourNear(0xFF000000u | g << 16 | g << 8 | g, DrawAndRead(), 2));
}

// The light sits at z = -2, so the square's centre is 2 away and the attenuation is 1 / (a0 + 2·a1
// + 4·a2).
Light Attenuated(float a0, float a1, float a2, float range) {
    Light light = MakeLight(LightType::Point, {0, 0, -2}, {0, 0, 1});
    light.attenuation0 = a0;
    light.attenuation1 = a1;
    light.attenuation2 = a2;
    light.range = range;
    return light;
}

// Placed like Attenuated's point light; theta and phi are the cone angles in radians.
Light Spot(float theta, float phi, PVector3 direction) {
    Light light = MakeLight(LightType::Spot, {0, 0, -2}, direction);
    light.theta = theta;
    light.phi = phi;
    return light;
}

// Traces of the expected values. A light along +z hits the -z normal head-on, giving 255.
// Reversed, it gives 0. At 60 degrees cos = 0.5, giving 128. Linear attenuation gives 1/2, so 128;
// quadratic gives 1/4, so 64. A range of 1.5 stops short of the distance 2, giving 0. A spot aimed
// at the centre lies inside its cone. One tilted 30 degrees (about 0.52 rad) lies outside even the
// 0.4 rad outer angle.
INSTANTIATE_TEST_SUITE_P(
    Lights, LightCaseTest,
    ::testing::Values(LightCase{"DirectionalFacing", MakeLight(LightType::Directional, {}, {0, 0, 1}), 255},
                      LightCase{"DirectionalBehind", MakeLight(LightType::Directional, {}, {0, 0, -1}), 0},
                      LightCase{"DirectionalAt60Degrees", MakeLight(LightType::Directional, {}, {0, 0.8660254f, 0.5f}),
                                128},
                      LightCase{"PointNear", Attenuated(1, 0, 0, 10), 255},
                      LightCase{"PointLinear", Attenuated(0, 1, 0, 10), 128},
                      LightCase{"PointQuadratic", Attenuated(0, 0, 1, 10), 64},
                      LightCase{"PointOutOfRange", Attenuated(1, 0, 0, 1.5f), 0},
                      LightCase{"SpotInsideCone", Spot(0.2f, 0.4f, {0, 0, 1}), 255},
                      LightCase{"SpotOutsideCone", Spot(0.2f, 0.4f, {0, 0.5f, 0.8660254f}), 0}),
    [](const ::testing::TestParamInfo<LightCase>& info) { return std::string(info.param.name); });

TEST_F(LitSquareTest, AmbientAndEmissiveAddUp) {
    Material material = WhiteMaterial();
    material.ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    material.emissive = {0.25f, 0.0f, 0.0f, 0.0f};
    Dev().SetMaterial(material);
    // No light is enabled, so only this global ambient (0x80, about 0.5) times the material
    // ambient, plus the emissive, reaches the pixel.
    Dev().SetRenderState(RenderState::Ambient, 0xFF808080u);
    EXPECT_TRUE(ColourNear(0xFF804040u, DrawAndRead(), 2));  // 0.25 + 0.5 × 0.5 red, 0.25 green and blue
}

TEST_F(LitSquareTest, WithoutLightingTheVertexColourShows) {
    ASSERT_TRUE(Dev().SetLight(0, MakeLight(LightType::Directional, {}, {0, 0, 1})));
    ASSERT_TRUE(Dev().LightEnable(0, true));
    Dev().SetRenderState(RenderState::Lighting, false);
    // With lighting off the red vertex colour passes through exactly, so equality holds even
    // though a light is still enabled.
    EXPECT_EQ(DrawAndRead(), kRed);
}

TEST_F(LitSquareTest, LightsThatCannotLightAreRefused) {
    // All-zero attenuation would divide by zero, and a negative range reaches nothing. Index
    // kMaxLights is one past the last slot, so only kMaxLights - 1 is accepted.
    EXPECT_FALSE(Dev().SetLight(0, Attenuated(0, 0, 0, 10)));
    EXPECT_FALSE(Dev().SetLight(0, Attenuated(1, 0, 0, -1)));
    EXPECT_FALSE(Dev().SetLight(kMaxLights, MakeLight(LightType::Directional, {}, {0, 0, 1})));
    EXPECT_TRUE(Dev().SetLight(kMaxLights - 1, MakeLight(LightType::Directional, {}, {0, 0, 1})));
}

TEST_F(LitSquareTest, ThirtyLightsAddUp) {
    Light dim = MakeLight(LightType::Directional, {}, {0, 0, 1});
    // Each light adds 8 per channel, so the expected 0xF0 (240) is 30 × 8 and needs every slot
    // enabled and summed.
    dim.diffuse = {8.0f / 255.0f, 8.0f / 255.0f, 8.0f / 255.0f, 1.0f};
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        ASSERT_TRUE(Dev().SetLight(i, dim));
        ASSERT_TRUE(Dev().LightEnable(i, true));
    }
    EXPECT_TRUE(ColourNear(0xFFF0F0F0u, DrawAndRead(), 2));
}

TEST_F(GfxTest, SpecularHighlightIsAddedOnlyWhenEnabled) {
    // The square one unit in front of the eye, facing it, under a light that only shines specular.
    Dev().SetTransform(TransformType::Projection, MatrixOrthoLH(0.02f, 0.02f, 0.0f, 2.0f));
    Material material = WhiteMaterial();
    // Material ambient and light diffuse are both zero, so with specular disabled the square is
    // black.
    material.ambient = {0, 0, 0, 0};
    material.specular = {1, 1, 1, 1};
    material.power = 10.0f;
    Dev().SetMaterial(material);
    Light light = MakeLight(LightType::Directional, {}, {0, 0, 1});
    light.diffuse = {0, 0, 0, 0};
    light.specular = {1, 1, 1, 1};
    ASSERT_TRUE(Dev().SetLight(0, light));
    ASSERT_TRUE(Dev().LightEnable(0, true));
    Dev().SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg2);
    Dev().SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    const float s = 0.01f;
    const Vertex square[4] = {MakeVertex(-s, s, 1, kRed), MakeVertex(s, s, 1, kRed), MakeVertex(-s, -s, 1, kRed),
                              MakeVertex(s, -s, 1, kRed)};
    for (bool specular : {false, true}) {
        Dev().SetRenderState(RenderState::SpecularEnable, specular);
        ClearAll(kBlue);
        ASSERT_TRUE(Dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, square));
        // The eye, the light direction and the normal all line up, so the highlight factor is 1
        // and 1 to the power 10 is still full white.
        EXPECT_TRUE(ColourNear(specular ? kWhite : kBlack, Pixel(kWidth / 2, kHeight / 2), 2)) << specular;
    }
}

// A sphere of radius 1 at the origin, seen from z = -4, lit by a point light in front on its right.
TEST_F(GfxTest, PointLightLightsTheNearSideOfAMesh) {
    // The grid has (kStacks + 1) × (kSlices + 1) = 17 × 25 vertices. The last slice repeats the
    // first position so the seam closes without wrapping indices.
    constexpr int kStacks = 16, kSlices = 24;
    std::vector<Vertex> vertices;
    for (int i = 0; i <= kStacks; ++i) {
        const float polar = 3.14159265f * static_cast<float>(i) / kStacks;
        for (int j = 0; j <= kSlices; ++j) {
            const float azimuth = 2.0f * 3.14159265f * static_cast<float>(j) / kSlices;
            const PVector3 p{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
            // On a unit sphere the position is also the outward normal.
            vertices.push_back(Vertex{p.x, p.y, p.z, p.x, p.y, p.z, kWhite, 0, 0, 0, 0, 0});
        }
    }
    std::vector<uint16_t> indices;
    const auto at = [](int i, int j) { return static_cast<uint16_t>(i * (kSlices + 1) + j); };
    const auto addTriangle = [&](uint16_t a, uint16_t b, uint16_t c) {
        // Front faces are clockwise as seen from outside.
        const auto& va = vertices[a];
        const PVector3 pa{va.x, va.y, va.z};
        const PVector3 pb{vertices[b].x, vertices[b].y, vertices[b].z};
        const PVector3 pc{vertices[c].x, vertices[c].y, vertices[c].z};
        const PVector3 centre = (pa + pb + pc) / 3.0f;
        // If the triangle's normal points away from the centre, a, b, c is kept. Otherwise b and c
        // are swapped, so every triangle gets the same winding whatever order the loop produced.
        const bool outward = Vec3Dot(Vec3Cross(pb - pa, pc - pa), centre) > 0.0f;
        indices.insert(indices.end(), {a, outward ? b : c, outward ? c : b});
    };
    for (int i = 0; i < kStacks; ++i) {
        for (int j = 0; j < kSlices; ++j) {
            // At the poles (i = 0 and i = kStacks) a row's vertices coincide. The triangle that
            // would use two pole vertices is skipped because it has no area.
            if (i > 0) addTriangle(at(i, j), at(i, j + 1), at(i + 1, j));
            if (i < kStacks - 1) addTriangle(at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
        }
    }
    // The 425 vertices fit the 16-bit indices, which limit the mesh to 65536 vertices.
    auto vb = Dev().CreateVertexBuffer(static_cast<uint32_t>(vertices.size()), Usage::Static, Pool::Managed);
    auto ib = Dev().CreateIndexBuffer(static_cast<uint32_t>(indices.size()), Usage::Static, Pool::Managed);
    ASSERT_NE(vb, nullptr);
    ASSERT_NE(ib, nullptr);
    std::copy(vertices.begin(), vertices.end(), vb->Lock(0, 0, LockNone));
    ASSERT_TRUE(vb->Unlock());
    std::copy(indices.begin(), indices.end(), ib->Lock(0, 0, LockNone));
    ASSERT_TRUE(ib->Unlock());

    Dev().SetTransform(TransformType::View, MatrixLookAtLH({0, 0, -4}, {0, 0, 0}, {0, 1, 0}));
    Dev().SetTransform(TransformType::Projection, MatrixPerspectiveFovLH(0.8f, 4.0f / 3.0f, 1.0f, 10.0f));
    Dev().SetMaterial(WhiteMaterial());
    Dev().SetRenderState(RenderState::Ambient, 0xFF202020u);
    Dev().SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::SelectArg2);
    Dev().SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    // Point lights ignore the direction. Slot 3 is used rather than 0.
    Light light = MakeLight(LightType::Point, {3, 0, -3}, {0, 0, 0});
    ASSERT_TRUE(Dev().SetLight(3, light));
    ASSERT_TRUE(Dev().LightEnable(3, true));
    ClearAll(kBlue);
    Dev().SetStreamSource(vb.get());
    Dev().SetIndices(ib.get());
    ASSERT_TRUE(Dev().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, static_cast<uint32_t>(vertices.size()), 0,
                                           static_cast<uint32_t>(indices.size() / 3)));
    // The right sample faces the light at (3, 0, -3). The left one faces away and gets only the
    // 0x20 ambient. The centre is lit at a slant, so it lies between them.
    const uint32_t right = Pixel(kWidth / 2 + 8, kHeight / 2);
    const uint32_t left = Pixel(kWidth / 2 - 12, kHeight / 2);
    const uint32_t centre = Pixel(kWidth / 2, kHeight / 2);
    // With white material and light the channels are equal, so the low (blue) byte stands for
    // brightness.
    EXPECT_GT(right & 0xFFu, 0xC0u) << std::hex << right;
    EXPECT_TRUE(ColourNear(0xFF202020u, left, 4)) << std::hex << left;  // the ambient alone
    EXPECT_GT(centre & 0xFFu, 0x40u);
    EXPECT_LT(centre & 0xFFu, right & 0xFFu);
    EXPECT_EQ(Pixel(1, 1), kBlue);  // outside the sphere
}

}  // namespace
}  // namespace gfxtest
