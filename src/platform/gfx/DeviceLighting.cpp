/*
 * Records fixed-function transforms, material and lights on the Device and raises dirty flags for
 * the uniform blocks they feed; none of the setters touch GL. FlushUniforms later repacks only the
 * transform, lighting and pixel blocks whose flags are set and uploads each whole block to its own
 * uniform buffer from offset 0. Changes therefore reach the GPU only once FlushUniforms runs.
 */
#include "platform/gfx/Device.h"

#include <algorithm>

#include <epoxy/gl.h>

namespace platform::gfx {

void Device::SetTransform(TransformType type, const PMatrix& matrix) {
    const uint32_t index = static_cast<uint32_t>(type);
    // Indices of 3 or more are ignored and leave every flag untouched.
    if (index >= 3) return;
    transforms_[index] = matrix;
    transformsDirty_ = true;
    if (type == TransformType::View) lightingDirty_ = true;  // lights are lit in view space
}

const PMatrix& Device::GetTransform(TransformType type) const {
    const uint32_t index = static_cast<uint32_t>(type);
    // An out-of-range type falls back to matrix 0 instead of reading past the three-element array,
    // so a valid reference is always returned.
    return transforms_[index < 3 ? index : 0];
}

void Device::SetMaterial(const Material& material) {
    material_ = material;
    lightingDirty_ = true;
}

bool Device::SetLight(uint32_t index, const Light& light) {
    if (index >= kMaxLights) return false;
    // Directional lights skip the remaining checks. Point and spot lights need a non-negative
    // range and at least one non-zero attenuation term. Any other type is refused. A refused light
    // leaves the stored light unchanged.
    if (light.type != LightType::Directional) {
        if (light.type != LightType::Point && light.type != LightType::Spot) return false;
        if (light.range < 0.0f) return false;
        if (light.attenuation0 == 0.0f && light.attenuation1 == 0.0f && light.attenuation2 == 0.0f) return false;
    }
    lights_[index] = light;
    lightingDirty_ = true;
    return true;
}

bool Device::LightEnable(uint32_t index, bool enable) {
    if (index >= kMaxLights) return false;
    // Enabling is independent of SetLight, so a slot can be enabled while still holding the
    // default Light{}.
    lightEnabled_[index] = enable;
    lightingDirty_ = true;
    return true;
}

void Device::FlushUniforms() {
    if (transformsDirty_) {
        // PackTransforms also reads the viewport, target size and flip flag, so their values at
        // flush time are the ones that get packed.
        const TransformInputs inputs{&transforms_[0], &transforms_[1], &transforms_[2], viewport_,
                                     TargetWidth(),   TargetHeight(),  Flipped()};
        PackTransforms(inputs, transformBlock_);
        glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffers_[kTransformBinding]);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(transformBlock_), &transformBlock_);
        transformsDirty_ = false;
    }
    if (lightingDirty_) {
        // Matrix 1 is handed to lighting as the view matrix; SetTransform marks lighting dirty
        // only for the View type.
        PackLighting(renderStates_, material_, lights_, lightEnabled_, transforms_[1], lightingBlock_);
        glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffers_[kLightingBinding]);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(lightingBlock_), &lightingBlock_);
        lightingDirty_ = false;
    }
    if (pixelDirty_) {
        // The pixel block is built from render states and texture-stage states, not from anything
        // set in this file.
        PackPixel(renderStates_, stageStates_, pixelBlock_);
        glBindBuffer(GL_UNIFORM_BUFFER, uniformBuffers_[kPixelBinding]);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(pixelBlock_), &pixelBlock_);
        pixelDirty_ = false;
    }
}

}  // namespace platform::gfx
