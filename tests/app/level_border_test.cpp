// The fog border keeps the car in the level: the real program plays the sample level with the
// car started 25 units from a side, facing it, and a probe script holding the accelerator down
// (as the bound key does) until the game ends; the car must end on the ground inside the
// terrain, stopped at the border's rim, and from there reverse away from it as it would anywhere.
// The sides (named as the minimap shows them: +x is west, +y north) are driven at an edge piece
// (east, west) and at a corner piece's arm (north, south), so both pieces are met turned every way
// the level turns them. Facing each side, the car's view shows its fence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "StateFile.h"
#include "WorkingFolder.h"
#include "game/LevelFile.h"

namespace {

constexpr float kHalfSize = 60.0f;  // level1's half width and depth
constexpr float kRim = 6.0f;        // the car stops this close to the side at most
constexpr int kFrames = 160;        // of 0.05 s: 1 s to land, then 7 s of full throttle

// Holds the accelerator down (as the bound key does) from frame 20, and then, from frame
// kReverseFrame on, the reverse key in its place.
constexpr int kReverseFrame = 170;
constexpr char kProbeScript[] = R"(
local frame = 0
while true do
    frame = frame + 1
    if frame == 20 then SendCommandByCategory("action_listener", "key_action", "forward,1") end
    if frame == 170 then
        SendCommandByCategory("action_listener", "key_action", "forward,0")
        SendCommandByCategory("action_listener", "key_action", "backward,1")
    end
    Update()
end
)";

constexpr char kProbeModel[] = "mesh = box.msh\n[box]\nscript = probe\n";

struct Side {
    const char* name;
    float x, y;    // the car's start
    float dx, dy;  // the direction it drives
};

class LevelBorderTest : public ::testing::TestWithParam<Side> {};

// The player's rotation as the level file holds it: the turn about z that points the car's
// forward (-y) along (dx, dy).
PQuaternion Facing(float dx, float dy) {
    const float angle = std::atan2(dy, dx) + 3.14159265f / 2.0f;
    return {0.0f, 0.0f, std::sin(angle / 2.0f), std::cos(angle / 2.0f)};
}

void PlaceCar(const apptest::WorkingFolder& folder, const Side& side) {
    const std::string path = "data/levels/level1.lvl";
    const std::string bytes = apptest::ReadBytes(folder.Path() / path);
    SPLevelFile file;
    std::string error;
    ASSERT_TRUE(ReadLevelFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file, error)) << error;
    for (SPLevelRecord& record : file.records) {
        if (record.name == "player") {
            record.position = {side.x, side.y, 0.0f};
            record.rotation = Facing(side.dx, side.dy);
        }
    }
    // Behind the car, out of its way.
    file.records.push_back({"probe", {side.x - 8.0f * side.dx, side.y - 8.0f * side.dy, 0.8f}, {0, 0, 0, 1}, {}});
    const std::vector<uint8_t> written = WriteLevelFile(file);
    folder.Write(path, std::string(written.begin(), written.end()));
}

// The sample game with the probe script, and level1 with the car placed at the side.
void PrepareSide(const apptest::WorkingFolder& folder, const Side& side) {
    apptest::CopyGameFolder(VX_SAMPLE_DATA, folder.Path());
    const std::string list = apptest::ReadBytes(folder.Path() / "data/scripts/list.dat");
    folder.Write("data/scripts/list.dat", list + "probe t_level level\n");
    folder.Write("data/scripts/probe.lua", kProbeScript);
    folder.Write("data/meshes/probe.rdf", kProbeModel);
    PlaceCar(folder, side);
}

// Plays level1 with the car placed at the side for that many frames and reads where the car
// ended.
PVector3 DriveAtTheSide(const Side& side, int frames) {
    apptest::WorkingFolder folder;
    PVector3 car{};
    PrepareSide(folder, side);
    if (::testing::Test::HasFatalFailure()) return car;

    apptest::ProgramRun run;
    run.folder = folder.Path();
    run.environment = {{"VX_LEVEL", "level1"},          {"VX_FRAMES", std::to_string(frames)},
                       {"VX_FRAME_TIME", "0.05"},       {"VX_SEED", "3"},
                       {"VX_STATE", "state.txt"},       {"VX_LOG", "stderr"},
                       {"SDL_VIDEODRIVER", "offscreen"}};
    // About 10 s under the sanitizers on a quiet machine; more on a busy one.
    run.timeLimit = std::chrono::minutes(3);
    const apptest::ProgramResult result = apptest::RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    const std::string state = apptest::ReadBytes(folder.Path() / "state.txt");
    EXPECT_TRUE(apptest::ReadCarPosition(state, car)) << state;
    EXPECT_GT(car.z, 0.0f) << "on the ground, not falling\n" << state;
    return car;
}

// How far the car is along its driving direction from the level's middle.
float Reach(const PVector3& car, const Side& side) { return car.x * side.dx + car.y * side.dy; }

TEST_P(LevelBorderTest, TheCarDrivenAtFullThrottleStopsAtTheSide) {
    const Side& side = GetParam();
    const PVector3 car = DriveAtTheSide(side, kFrames);
    EXPECT_LT(std::fabs(car.x), kHalfSize);
    EXPECT_LT(std::fabs(car.y), kHalfSize);
    EXPECT_GT(Reach(car, side), kHalfSize - kRim) << "stopped only at the rim";
}

// At the rim the car backs away as it would anywhere: 4 s of reverse take it well clear.
TEST_P(LevelBorderTest, TheCarAtTheSideBacksAwayFromIt) {
    constexpr float kBackedAway = 10.0f;
    const Side& side = GetParam();
    const PVector3 car = DriveAtTheSide(side, kReverseFrame + 80);
    EXPECT_LT(Reach(car, side), kHalfSize - kRim - kBackedAway);
}

// The side is seen as one: from 25 units away, facing it, the car's view shows a red and white
// fence along the rim across the screen (at a corner piece's arm it turns down the screen's side) (before, the ground
// ran on into flat grey and the car stopped against nothing a player could see).
TEST_P(LevelBorderTest, TheSideAheadShowsARedAndWhiteFenceAcrossTheView) {
    constexpr int kFrame = 20;  // the car has landed
    apptest::WorkingFolder folder;
    PrepareSide(folder, GetParam());
    if (HasFatalFailure()) return;
    apptest::ProgramRun run;
    run.folder = folder.Path();
    const std::string shot = (folder.Path() / "shot.png").string();
    run.environment = {{"VX_LEVEL", "level1"},
                       {"VX_FRAMES", std::to_string(kFrame + 2)},
                       {"VX_SCREENSHOT", shot + ":" + std::to_string(kFrame)},
                       {"VX_FRAME_TIME", "0.05"},
                       {"VX_SEED", "3"},
                       {"VX_LOG", "stderr"},
                       {"SDL_VIDEODRIVER", "offscreen"}};
    run.timeLimit = std::chrono::minutes(3);
    const apptest::ProgramResult result = apptest::RunProgram(run);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const SPImage image = apptest::ReadShot(shot);
    // Red of the fence's stripes, lit or in shade; nothing else on the screen at the start is.
    int red = 0, left = 640, right = -1;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint32_t pixel = apptest::Pixel(image, x, y);
            const int r = static_cast<int>(pixel >> 16 & 0xFF), g = static_cast<int>(pixel >> 8 & 0xFF),
                      b = static_cast<int>(pixel & 0xFF);
            if (r < 120 || g * 3 > r || b * 3 > r) continue;
            ++red;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_GT(red, 300) << "the fence's red stripes";
    EXPECT_LT(left, 100) << "the fence runs across the view";
    EXPECT_GT(right, 500) << "the fence runs across the view";
}

INSTANTIATE_TEST_SUITE_P(SampleLevel, LevelBorderTest,
                         ::testing::Values(Side{"EastEdge", -35.0f, 12.0f, -1.0f, 0.0f},
                                           Side{"WestEdge", 35.0f, -12.0f, 1.0f, 0.0f},
                                           Side{"NorthCornerArm", -45.0f, 35.0f, 0.0f, 1.0f},
                                           Side{"SouthCornerArm", 45.0f, -35.0f, 0.0f, -1.0f}),
                         [](const ::testing::TestParamInfo<Side>& info) { return std::string(info.param.name); });

}  // namespace
