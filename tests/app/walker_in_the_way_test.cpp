// Walkers in the car's way: the real program plays mission 1, two walkers come to stand before
// the standing car's nose and strike it, then the car is driven on (full throttle for 3 s, as Up
// held would): they step aside and the car drives off, hurt only by their blows.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "ProgramRun.h"
#include "StateFile.h"
#include "CarScriptLine.h"
#include "WorkingFolder.h"
#include "game/LevelFile.h"

namespace {

// Frames of 0.05 s: the walkers come at kWalkersFrame, 3 and 5 units before the car's centre,
// one a little to each side; the throttle is held from kThrottleFrame to kReleaseFrame (3 s),
// before the mission's own first enemy comes (10 s in).
constexpr int kWalkersFrame = 40, kThrottleFrame = 80, kReleaseFrame = 140;
constexpr float kLeastDriven = 10.0f;

// A line for the car's script "jeep", run each frame after it aims.
std::string WalkersLine() {
    return "wayFrame = (wayFrame or 0) + 1 "
           "if wayFrame == " +
           std::to_string(kWalkersFrame) +
           " then local x, y = GetPlayerPosition() local way = GetPlayerDirection() "
           "AddEnemy('walker', x + 3.5 * math.cos(way) - 0.4 * math.sin(way), y + 3.5 * math.sin(way) + 0.4 * "
           "math.cos(way)) "
           "AddEnemy('walker', x + 5 * math.cos(way) + 0.4 * math.sin(way), y + 5 * math.sin(way) - 0.4 * "
           "math.cos(way)) end "
           "if wayFrame >= " +
           std::to_string(kThrottleFrame) + " and wayFrame < " + std::to_string(kReleaseFrame) +
           " then SetCarParams(car, 1, 0) elseif wayFrame == " + std::to_string(kReleaseFrame) +
           " then SetCarParams(car, 0, 0) end\n";
}

// Where the level file puts the car.
PVector3 StartOf(const apptest::WorkingFolder& folder) {
    const std::string bytes = apptest::ReadBytes(folder.Path() / "data/levels/level1.lvl");
    SPLevelFile file;
    std::string error;
    EXPECT_TRUE(ReadLevelFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file, error)) << error;
    for (const SPLevelRecord& record : file.records) {
        if (record.name == "player") return record.position;
    }
    ADD_FAILURE() << "level1 has no car";
    return {};
}

TEST(WalkerInTheWayTest, TwoWalkersBeforeTheCarsNoseStepAsideWhenItIsDrivenOn) {
    apptest::WorkingFolder folder;
    std::string error;
    ASSERT_TRUE(apptest::CopyGameWithCarLine(folder, WalkersLine(), error)) << error;
    apptest::ProgramRun run;
    run.folder = folder.Path();
    run.environment = {{"VX_LEVEL", "level1"},    {"VX_FRAMES", std::to_string(kReleaseFrame)},
                       {"VX_FRAME_TIME", "0.05"}, {"VX_SEED", "1"},
                       {"VX_STATE", "state.txt"}, {"VX_LOG", "stderr"},
                       {"VX_MEDIA_SILENT", "1"},  {"SDL_VIDEODRIVER", "offscreen"}};
    run.timeLimit = std::chrono::minutes(3);
    const apptest::ProgramResult result = apptest::RunProgram(run);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string state = apptest::ReadBytes(folder.Path() / "state.txt");
    float health = -1.0f;
    apptest::ReadCarHealth(state, health);
    EXPECT_LT(health, 100.0f) << "the walkers reached the car and struck it\n" << state;
    EXPECT_GT(health, 0.0f) << state;
    PVector3 car{};
    ASSERT_TRUE(apptest::ReadCarPosition(state, car)) << state;
    const PVector3 start = StartOf(folder);
    EXPECT_GT(std::hypot(car.x - start.x, car.y - start.y), kLeastDriven)
        << "from " << start.x << "," << start.y << "\n"
        << state;
}

}  // namespace
