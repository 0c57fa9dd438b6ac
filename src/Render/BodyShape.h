#pragma once
#include <cstdint>

#include "math/PQuaternion.h"
#include "math/PVector3.h"

// One collision shape of a scene object as its model file gives it, in the object's space.
struct BodyShape {
    enum Type : int32_t { Box = 0, Cylinder = 1 };

    int32_t type = Box;
    PVector3 position{0.0f, 0.0f, 0.0f};
    PQuaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
    // A box has the sides (s0, s2, s1); a cylinder the diameter s3 and the height s1.
    float s0 = 0.0f;
    float s1 = 0.0f;
    float s2 = 0.0f;
    float s3 = 0.0f;
    float mass = 0.0f;  // the shape's own mass, kept with it
};
