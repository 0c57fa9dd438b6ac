/*
 * Names the nearest of eight compass directions from one point to another.
 */
#include "game/CompassDirection.h"

#include <cmath>

#include "math/PMathConstants.h"

const char* CompassDirectionKey(const PVector3& from, const PVector3& to) {
    static constexpr const char* kKeys[] = {"dir_n", "dir_ne", "dir_e", "dir_se", "dir_s", "dir_sw", "dir_w", "dir_nw"};
    const float north = to.y - from.y;
    const float east = from.x - to.x;
    if (std::hypot(north, east) < kBesideDistance) return "dir_near";
    const float bearing = std::atan2(east, north);  // clockwise from north
    // Sectors run -4..4 in 45-degree steps; adding 8 maps negatives, so -1 (north-west) gives 7,
    // "dir_nw".
    const long sector = std::lround(bearing / (kPi / 4.0f));
    return kKeys[(sector + 8) % 8];
}
