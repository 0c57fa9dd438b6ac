// vxdriver's figures of a mission and the lines it prints of them (the tables read these lines).
#include <gtest/gtest.h>

#include <string>

#include "CheckPointWatch.h"
#include "MissionLines.h"

namespace {

constexpr float kFrame = 0.05f;

// Frames of a car that keeps the same distance to the shown check point, give or take a unit.
void Stall(CheckPointWatch& watch, int index, float distance, float seconds) {
    for (int frame = 0; frame * kFrame < seconds - 1e-4f; ++frame)
        watch.Watch(index, true, distance + (frame % 2 ? 1.0f : -1.0f), kFrame);
}

TEST(VxdriverTest, TheWatchCountsTheLongestStallAnywhereAndTheLongestTimeNearACheckPoint) {
    CheckPointWatch watch;
    // Check point 1: driven at from 60 units, stalled 45 units away for 30 s, then 40 s more
    // while not shown (which counts for nothing), then driven on to within 12 units.
    for (float distance = 60.0f; distance > 45.0f; distance -= 0.5f) watch.Watch(1, true, distance, kFrame);
    EXPECT_LT(watch.LongestWithoutProgress(), 0.5f) << "getting nearer 5 units at a time";
    Stall(watch, 1, 45.0f, 30.0f);
    EXPECT_NEAR(watch.LongestWithoutProgress(), 30.0f, 0.2f);
    EXPECT_EQ(watch.LongestNear(), 0.0f) << "never near the check point";
    for (int frame = 0; frame < 800; ++frame) watch.Watch(1, false, 0.0f, kFrame);
    Stall(watch, 1, 10.0f, 4.0f);
    EXPECT_NEAR(watch.LongestNear(), 4.0f, 0.1f);
    EXPECT_NEAR(watch.LongestWithoutProgress(), 30.0f, 0.2f) << "the longest stays";

    // Check point 2: each count starts afresh; 6 s near, of which the stall is the last 5.
    watch.Watch(2, true, 11.0f, kFrame);
    Stall(watch, 2, 8.0f, 1.0f);
    watch.Watch(2, true, 3.0f, kFrame);
    Stall(watch, 2, 3.0f, 5.0f);
    EXPECT_NEAR(watch.LongestNear(), 6.1f, 0.1f);
    EXPECT_NEAR(watch.LongestWithoutProgress(), 30.0f, 0.2f);
    Stall(watch, 3, 50.0f, 31.0f);
    EXPECT_NEAR(watch.LongestWithoutProgress(), 31.0f, 0.2f);
}

TEST(VxdriverTest, LinesShowLifeRoundedUpSoThatALiveCarNeverReadsNought) {
    const struct {
        float health;
        const char* life;
    } cases[] = {{0.31f, "life 1"}, {0.0f, "life 0"}, {-0.4f, "life 0"}, {-3.5f, "life -3"}, {99.2f, "life 100"},
                 {64.0f, "life 64"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.health);
        const std::string stood = StandStillLine(30.0f, 0.0f, -30.0f, 0.3f, -29.6f, c.health);
        EXPECT_EQ(stood, std::string("stood 30.0 s: moved 0.5 units, from (0.0, -30.0) to (0.3, -29.6), ") + c.life);
        const MissionOutcome outcome{false, 83.44f, c.health, 136.62f, 220.0f, 4.2f, 46.75f};
        EXPECT_EQ(OutcomeLine(outcome), std::string("lost in 83.4 s, ") + c.life +
                                            ", level time left 136.6 of 220.0 s, longest near a check point 4.2 s, "
                                            "longest without getting 5 units nearer 46.8 s");
    }
}

}  // namespace
