#pragma once
#include "math/PMath.h"
#include "math/PVector2.h"

class CPGameObject;

// An object's frame seen from above: its position and its x and y axes laid on the ground at unit
// length, so that a place near the object is judged in the object's own frame, whatever its
// heading. Heights play no part.
struct SPFlatFrame {
    PVector2 origin;
    PVector2 x;
    PVector2 y;

    // The point's offsets from the origin along the frame's x and y axes.
    PVector2 Offsets(const PVector3& point) const;
};

// Row r of the transform (axis r of its frame) seen from above, at its own length.
PVector2 FlatAxis(const PMatrix& m, int r);

// The object's frame from its position and world transform.
SPFlatFrame FlatFrameOf(const CPGameObject& object);

// The half sizes, along the object's own x and y axes, of the smallest rectangle about its
// position that holds its part boxes seen from above; zero for an object without part boxes.
PVector2 FlatHalfSizes(const CPGameObject& object);
