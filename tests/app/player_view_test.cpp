// The player-view driver (tools/vxdriver, --player-view) wins mission 1 of the sample game: it sees
// only what a player sees, reacts a quarter of a second late and holds each key a tenth of a
// second, so a newcomer can win it too. tools/player-view-table.sh plays every mission and seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "WorkingFolder.h"

namespace {

TEST(PlayerViewDriver, WinsMissionOne) {
    apptest::WorkingFolder folder;
    apptest::CopyGameFolder(VX_SAMPLE_DATA, folder.Path());
    // The GL libraries leak on their own under the sanitizers.
    const std::string command = "cd '" + folder.Path().string() +
                                "' && VX_LEVEL=level1 VX_SEED=3 VX_FRAME_TIME=0.05 SDL_VIDEODRIVER=offscreen "
                                "VX_MEDIA_SILENT=1 ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 '" VX_DRIVER_BINARY
                                "' --player-view";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output.rfind("won in ", 0), 0u) << output;
}

}  // namespace
