/*
 * Maps the offset from one point to another, as the view frame shows it, onto one of eight text
 * keys at 45-degree steps, or onto "dir_near" when the two points lie within kBesideDistance.
 */
#include "game/ViewDirection.h"

#include <cmath>

#include "math/PMathConstants.h"
#include "math/ViewFrame.h"

const char* ViewDirectionKey(const PVector3& from, const PVector3& to, float viewHeading) {
    static constexpr const char* kKeys[] = {"dir_ahead",  "dir_ahead_right", "dir_right", "dir_behind_right",
                                            "dir_behind", "dir_behind_left", "dir_left",  "dir_ahead_left"};
    const PVector2 onScreen = ViewFrameOffset(to - from, viewHeading);
    if (std::hypot(onScreen.x, onScreen.y) < kBesideDistance) return "dir_near";
    const float bearing = std::atan2(onScreen.x, -onScreen.y);  // clockwise from the screen's top
    const long sector = std::lround(bearing / (kPi / 4.0f));
    // lround gives a sector from -4 to 4, and adding 8 wraps it into the table: an offset of (-20,
    // 0) gives a bearing of -pi/2, sector -2, and then 6, which is "dir_left"; both -4 and 4 give
    // "dir_behind".
    return kKeys[(sector + 8) % 8];
}
