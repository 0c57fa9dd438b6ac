// The player-view driver (tools/vxdriver, --player-view) wins mission 1 of the sample game: it sees
// only what a player sees, reacts a quarter of a second late and holds each key a tenth of a
// second, so a newcomer can win it too. tools/player-view-table.sh plays every mission and seed.
#include <gtest/gtest.h>

#include "DriverRun.h"
#include "WorkingFolder.h"

namespace {

TEST(PlayerViewDriver, WinsMissionOne) {
    apptest::WorkingFolder folder;
    apptest::CopyGameFolder(VX_SAMPLE_DATA, folder.Path());
    const apptest::DriverResult result = apptest::RunPlayerViewDriver(folder.Path(), "VX_LEVEL=level1 VX_SEED=3");
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    EXPECT_EQ(result.output.rfind("won in ", 0), 0u) << result.output;
}

}  // namespace
