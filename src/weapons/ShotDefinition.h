#pragma once
#include <string>

#include "weapons/PWeaponObject.h"

class CPFieldNumbers;

// What the definition lines of the beam-like shots ("gauss", "trasser") begin with: the owner
// tag, speed, damage, half width and the hit effect. The layer and the textures (fields 4 to 6)
// go to the shot's quad.
struct ShotDefinition {
    float speed = 0.0f;
    float damage = 0.0f;
    float halfWidth = 0.0f;
    std::string hitEffect;
    bool playerShot = true;

    void Read(const WeaponFields& fields, CPFieldNumbers& numbers);
};
