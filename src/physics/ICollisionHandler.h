#pragma once
#include "core/HookSlot.h"

struct PhysicsCollisionInfo;

// What the game makes of two bodies touching in the physics world: the game layer installs it
// (the level does while it exists); without it a collision changes nothing beyond the simulation.
class ICollisionHandler : public THookSlot<ICollisionHandler> {
public:
    // Called for every contact the simulator reports, during its step.
    virtual void OnCollision(const PhysicsCollisionInfo& info) = 0;

protected:
    ~ICollisionHandler() = default;
};
