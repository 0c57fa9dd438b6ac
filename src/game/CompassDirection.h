#pragma once
#include "math/PVector3.h"

// The text key of where a point lies from another, as the player reads it off the minimap with
// north up (+y north, +x west): "dir_n", "dir_ne", "dir_e", "dir_se", "dir_s", "dir_sw", "dir_w"
// or "dir_nw", the nearest of the eight directions by x and y; "dir_near" when it lies within
// kBesideDistance.
const char* CompassDirectionKey(const PVector3& from, const PVector3& to);

constexpr float kBesideDistance = 10.0f;
