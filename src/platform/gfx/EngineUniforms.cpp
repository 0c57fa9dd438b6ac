/*
 * Fills the std140 uniform blocks that the shaders read, using the device's matrices, render
 * states, material, lights and texture-stage states. PackTransforms precomputes the combined
 * matrices and the normal matrix and remaps the projection's depth range. PackLighting moves each
 * enabled light into view space and packs the enabled lights together. PackPixel copies the
 * fixed-function stage operations and the alpha-test settings. The functions only write into the
 * block they are given; uploading it is left to the caller.
 */
#include "platform/gfx/EngineUniforms.h"

#include <cmath>
#include <cstring>

namespace platform::gfx {
namespace {

// renderStates must hold an entry for every RenderState number.
uint32_t State(const uint32_t* states, RenderState state) { return states[static_cast<uint32_t>(state)]; }

void Store(float out[4], const ColorValue& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void Store(float out[4], const PVector3& v, float w) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = w;
}

// The cofactors of the upper 3 × 3 of m, signed by its determinant: the inverse transpose up to
// a positive scale, which the shader's normalisation removes.
PMatrix NormalMatrix(const PMatrix& m) {
    const auto& a = m.m;
    PMatrix c = MatrixIdentity();
    c.m[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c.m[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    c.m[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c.m[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    c.m[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c.m[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    c.m[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c.m[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    c.m[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    // Expands the determinant along row 0 with the cofactors already computed. For a mirror such
    // as scale (-1, 1, 1) the cofactors are diag(1, -1, -1) and the determinant is -1, and
    // negating gives diag(-1, 1, 1), the exact inverse transpose.
    const float determinant = a[0][0] * c.m[0][0] + a[0][1] * c.m[0][1] + a[0][2] * c.m[0][2];
    if (determinant < 0.0f) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) c.m[i][j] = -c.m[i][j];
        }
    }
    return c;
}

// The position is transformed as a point and the direction as a normal, then renormalised. Storing
// cosines of the half angles lets the shader compare against a dot product directly; theta = π/2
// gives cos(π/4) ≈ 0.707.
void PackLight(const Light& light, const PMatrix& view, LightBlock& out) {
    Store(out.diffuse, light.diffuse);
    Store(out.specular, light.specular);
    Store(out.ambient, light.ambient);
    const PVector4 position = Vec3Transform(light.position, view);
    Store(out.position, PVector3{position.x, position.y, position.z}, static_cast<float>(light.type));
    Store(out.direction, Vec3Normalize(Vec3TransformNormal(light.direction, view)), light.range);
    out.attenuation[0] = light.attenuation0;
    out.attenuation[1] = light.attenuation1;
    out.attenuation[2] = light.attenuation2;
    out.attenuation[3] = light.falloff;
    out.spot[0] = std::cos(light.theta * 0.5f);
    out.spot[1] = std::cos(light.phi * 0.5f);
    out.spot[2] = 0.0f;
    out.spot[3] = 0.0f;
}

}  // namespace

PMatrix RemapDepth(const PMatrix& projection) {
    PMatrix p = projection;
    // Column 2 produces clip z for row vectors, so z' = 2z − w. A point at the near plane (z = 0,
    // w = 1) becomes −1, and one at the far plane (z = w) stays at w, which is 1 after the divide.
    for (int row = 0; row < 4; ++row) p.m[row][2] = 2.0f * projection.m[row][2] - projection.m[row][3];
    return p;
}

void PackTransforms(const TransformInputs& in, TransformBlock& out) {
    out.world = *in.world;
    out.view = *in.view;
    out.projection = RemapDepth(*in.projection);
    // Row-vector order: world, then view, then projection.
    out.worldView = *in.world * *in.view;
    out.worldViewProjection = out.worldView * out.projection;
    out.normalMatrix = NormalMatrix(out.worldView);
    out.viewport[0] = static_cast<float>(in.viewport.x);
    out.viewport[1] = static_cast<float>(in.viewport.y);
    out.viewport[2] = static_cast<float>(in.viewport.width);
    out.viewport[3] = static_cast<float>(in.viewport.height);
    out.target[0] = static_cast<float>(in.targetWidth);
    out.target[1] = static_cast<float>(in.targetHeight);
    // The shaders get −1 when drawing into a texture and 1 otherwise.
    out.target[2] = in.flipped ? -1.0f : 1.0f;
    out.target[3] = 0.0f;
}

void PackLighting(const uint32_t* renderStates, const Material& material, const Light* lights, const bool* lightEnabled,
                  const PMatrix& view, LightingBlock& out) {
    Store(out.ambient, ColorFromArgb(State(renderStates, RenderState::Ambient)));
    Store(out.materialDiffuse, material.diffuse);
    Store(out.materialAmbient, material.ambient);
    Store(out.materialSpecular, material.specular);
    Store(out.materialEmissive, material.emissive);
    out.materialPower[0] = material.power;
    out.materialPower[1] = out.materialPower[2] = out.materialPower[3] = 0.0f;
    int32_t count = 0;
    // lights and lightEnabled need kMaxLights entries. Enabled lights are packed into the first
    // slots, so with lights 0 and 3 enabled they fill slots 0 and 1; later slots are left as they
    // were.
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        if (lightEnabled[i]) PackLight(lights[i], view, out.lights[count++]);
    }
    out.flags[0] = State(renderStates, RenderState::Lighting) != 0 ? 1 : 0;
    out.flags[1] = State(renderStates, RenderState::SpecularEnable) != 0 ? 1 : 0;
    out.flags[2] = count;
    out.flags[3] = 0;
}

void PackPixel(const uint32_t* renderStates,
               const uint32_t (*stageStates)[static_cast<uint32_t>(TextureStageState::Count)], PixelBlock& out) {
    const auto stage = [&](uint32_t s, TextureStageState state) {
        return static_cast<int32_t>(stageStates[s][static_cast<uint32_t>(state)]);
    };
    for (uint32_t s = 0; s < kFixedFunctionStages; ++s) {
        out.stageColor[s][0] = stage(s, TextureStageState::ColorOp);
        out.stageColor[s][1] = stage(s, TextureStageState::ColorArg1);
        out.stageColor[s][2] = stage(s, TextureStageState::ColorArg2);
        out.stageColor[s][3] = 0;
        out.stageAlpha[s][0] = stage(s, TextureStageState::AlphaOp);
        out.stageAlpha[s][1] = stage(s, TextureStageState::AlphaArg1);
        out.stageAlpha[s][2] = stage(s, TextureStageState::AlphaArg2);
        out.stageAlpha[s][3] = 0;
    }
    out.flags[0] = State(renderStates, RenderState::AlphaTestEnable) != 0 ? 1 : 0;
    out.flags[1] = static_cast<int32_t>(State(renderStates, RenderState::AlphaFunc));
    // Only the low byte of the reference counts, so 0x1FF becomes 0xFF.
    out.flags[2] = static_cast<int32_t>(State(renderStates, RenderState::AlphaRef) & 0xFFu);
    out.flags[3] = State(renderStates, RenderState::SpecularEnable) != 0 ? 1 : 0;
}

}  // namespace platform::gfx
