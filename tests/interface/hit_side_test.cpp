// The side of the screen a hit came from: the screen edge the way toward it points at.
#include <gtest/gtest.h>

#include "interface/HitSide.h"

namespace {

TEST(HitSideTest, TheWayTowardTheHitOnScreenChoosesTheEdge) {
    const struct {
        PVector2 onScreen;  // x to the right, y down
        HitSide side;
    } cases[] = {
        {{0.0f, -1.0f}, HitSide::Ahead}, {{0.0f, 1.0f}, HitSide::Behind},  {{-1.0f, 0.0f}, HitSide::Left},
        {{1.0f, 0.0f}, HitSide::Right},  {{-0.9f, -1.0f}, HitSide::Ahead}, {{-1.0f, -0.9f}, HitSide::Left},
        {{1.0f, 0.9f}, HitSide::Right},  {{0.9f, 1.0f}, HitSide::Behind},  {{-1.0f, 1.0f}, HitSide::Behind},
        {{1.0f, -1.0f}, HitSide::Ahead}, {{-1e-3f, 0.0f}, HitSide::Left},  {{0.0f, 0.0f}, HitSide::Ahead},
    };
    for (const auto& c : cases) EXPECT_EQ(HitSideOf(c.onScreen), c.side) << c.onScreen.x << ", " << c.onScreen.y;
}

}  // namespace
