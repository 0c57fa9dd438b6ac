// Where a point lies from another as the view shows it: the view looking north (+y) has east (-x)
// on its right; turned, the same point lies elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "game/ViewDirection.h"
#include "math/PMathConstants.h"

namespace {

TEST(ViewDirectionTest, APointLiesInOneOfEightDirectionsOfTheViewOrBeside) {
    const PVector3 from{10.0f, -5.0f, 2.5f};
    // A heading of 0 looks along +x, which is west here, and kHalfPi looks along +y, north.
    constexpr float kNorth = kHalfPi, kEast = kPi, kSouth = -kHalfPi, kWest = 0.0f;
    const struct {
        float heading, dx, dy;
        const char* key;
    } cases[] = {
        {kNorth, 0.0f, 40.0f, "dir_ahead"},         {kNorth, -30.0f, 30.0f, "dir_ahead_right"},
        {kNorth, -40.0f, 5.0f, "dir_right"},        {kNorth, -30.0f, -25.0f, "dir_behind_right"},
        {kNorth, 3.0f, -40.0f, "dir_behind"},       {kNorth, 30.0f, -30.0f, "dir_behind_left"},
        {kNorth, 40.0f, -10.0f, "dir_left"},        {kNorth, 25.0f, 30.0f, "dir_ahead_left"},
        {kEast, -40.0f, 5.0f, "dir_ahead"},         {kEast, 0.0f, 40.0f, "dir_left"},
        {kEast, 0.0f, -40.0f, "dir_right"},         {kSouth, 0.0f, 40.0f, "dir_behind"},
        {kSouth, 40.0f, -10.0f, "dir_right"},       {kWest, 40.0f, 0.0f, "dir_ahead"},
        {kWest, -30.0f, 30.0f, "dir_behind_right"}, {kWest + 2.0f * kPi, 40.0f, 0.0f, "dir_ahead"},
        {kNorth, 3.0f, 4.0f, "dir_near"},           {kEast, 0.0f, 0.0f, "dir_near"},
    };
    // The kWest + 2π case must match kWest, so headings wrap. (3, 4), 5 units off, and (0, 0) fall
    // in the near case rather than a direction. The target sits at height 0, 2.5 below from.
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(ViewDirectionKey(from, {from.x + c.dx, from.y + c.dy, 0.0f}, c.heading)), c.key)
            << "heading " << c.heading << ": " << c.dx << ", " << c.dy;
    }
}

}  // namespace
