// A car left standing at the start of a mission stays where it is and lives: the real program
// plays each sample mission for 30 s with no key pressed, under several enemy seeds; the enemies
// come and strike the car, but none shoves it off the course (at most a few units), and it keeps
// at least half its life.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>

#include "ProgramRun.h"
#include "StateFile.h"
#include "WorkingFolder.h"
#include "game/LevelFile.h"

namespace {

constexpr int kFrames = 450;  // of 1/15 s, the longest frame the game counts
constexpr float kMostMoved = 5.0f;
constexpr float kLeastLife = 50.0f;

// Where the level file puts the car.
PVector3 StartOf(const apptest::WorkingFolder& folder, const std::string& level) {
    const std::string bytes = apptest::ReadBytes(folder.Path() / ("data/levels/" + level + ".lvl"));
    SPLevelFile file;
    std::string error;
    EXPECT_TRUE(ReadLevelFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file, error)) << error;
    for (const SPLevelRecord& record : file.records) {
        if (record.name == "player") return record.position;
    }
    ADD_FAILURE() << level << " has no car";
    return {};
}

class StandingCarTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(StandingCarTest, StaysWhereItStoodAndKeepsHalfItsLifeWhileTheEnemiesStrike) {
    const auto [mission, seed] = GetParam();
    const std::string level = "level" + std::to_string(mission);
    apptest::WorkingFolder folder;
    apptest::CopyGameFolder(VX_SAMPLE_DATA, folder.Path());
    apptest::ProgramRun run;
    run.folder = folder.Path();
    run.environment = {{"VX_LEVEL", level},
                       {"VX_FRAMES", std::to_string(kFrames)},
                       {"VX_FRAME_TIME", "0.0666667"},
                       {"VX_SEED", std::to_string(seed)},
                       {"VX_STATE", "state.txt"},
                       {"VX_LOG", "stderr"},
                       {"SDL_VIDEODRIVER", "offscreen"}};
    run.timeLimit = std::chrono::minutes(3);
    const apptest::ProgramResult result = apptest::RunProgram(run);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string state = apptest::ReadBytes(folder.Path() / "state.txt");
    PVector3 car{};
    ASSERT_TRUE(apptest::ReadCarPosition(state, car)) << state;
    float health = -1.0f;
    apptest::ReadCarHealth(state, health);
    EXPECT_GE(health, kLeastLife) << state;
    EXPECT_LT(health, 100.0f) << "the enemies reached the car\n" << state;
    const PVector3 start = StartOf(folder, level);
    EXPECT_LT(std::hypot(car.x - start.x, car.y - start.y), kMostMoved) << "from " << start.x << "," << start.y << "\n"
                                                                        << state;
}

INSTANTIATE_TEST_SUITE_P(SampleMissions, StandingCarTest,
                         ::testing::Combine(::testing::Values(1, 2, 3), ::testing::Values(1, 3, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return "Mission" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
