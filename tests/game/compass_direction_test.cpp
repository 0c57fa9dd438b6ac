// Where a point lies from another, as the minimap shows it with north up: +y is north and +x west.
#include <gtest/gtest.h>

#include <string>

#include "game/CompassDirection.h"

namespace {

TEST(CompassDirectionTest, APointLiesInOneOfEightDirectionsOrBeside) {
    const PVector3 from{10.0f, -5.0f, 2.5f};
    const struct {
        float dx, dy;
        const char* key;
    } cases[] = {
        {0.0f, 40.0f, "dir_n"},   {-30.0f, 30.0f, "dir_ne"}, {-40.0f, 5.0f, "dir_e"},   {-30.0f, -25.0f, "dir_se"},
        {3.0f, -40.0f, "dir_s"},  {30.0f, -30.0f, "dir_sw"}, {40.0f, -10.0f, "dir_w"},  {25.0f, 30.0f, "dir_nw"},
        {-40.0f, -10.0f, "dir_e"}, {14.0f, 36.0f, "dir_n"},  {3.0f, 4.0f, "dir_near"}, {0.0f, 0.0f, "dir_near"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(CompassDirectionKey(from, {from.x + c.dx, from.y + c.dy, 0.0f})), c.key)
            << c.dx << ", " << c.dy;
    }
}

}  // namespace
