/*
 * Animated bodies are placed directly: each setter writes the transform and raises changed, which
 * Init clears.
 */
#include "physics/engine/PhysicsAnimatedBody.h"

#include "physics/engine/PhysicsSimulator.h"

void PhysicsAnimatedBody::Init(PhysicsSimulator* simulator, int32_t bodyIndex) {
    InitCommon(simulator, kAnimated, bodyIndex);
    changed = 0;
}

void PhysicsAnimatedBody::SetPos(const PhysicsVector& value) {
    // The position gets w = 1 as a point, and the world box is refit at once.
    transform.position = {value.x, value.y, value.z, 1.0f};
    UpdateWorldBox();
    changed = 1;
}

void PhysicsAnimatedBody::SetRotation(const PhysicsQuaternion& value) {
    transform.axes = AxesFromQuaternion(value);
    changed = 1;
}
