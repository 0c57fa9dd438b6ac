// Where a hit came from: the real program plays mission 1, a blast goes off beside the standing
// car, on the side the screen shows left, and the HUD flashes red at the screen's left edge, not at
// the right one, and only for a moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "StateFile.h"
#include "WorkingFolder.h"

namespace {

using apptest::Box;

// A line for the car's script "jeep", run each frame after it aims: at its frame kBlastFrame (of
// 0.05 s, well before the first enemy comes 10 s in) a mine's blast goes off 3 units beside the
// car, a quarter turn clockwise of its heading: the chase view shows the world mirrored, so that
// is the screen's left (the blast's own glow there shows it).
constexpr int kBlastFrame = 60;
std::string BlastLine() {
    return "blastFrame = (blastFrame or 0) + 1 if blastFrame == " + std::to_string(kBlastFrame) +
           " then local x, y = GetPlayerPosition() local side = GetPlayerDirection() - math.pi / 2 "
           "SetBonus2(x + 3 * math.cos(side), y + 3 * math.sin(side), 'mine_exp1') end\n";
}

// The middles of the window's left and right edges, where the marks of a hit from the left and
// from the right show; beside the car, left and right of it, where the blast's glow falls.
constexpr Box kLeftEdge{0, 200, 12, 280};
constexpr Box kRightEdge{628, 200, 640, 280};
constexpr Box kLeftOfCar{180, 180, 300, 300};
constexpr Box kRightOfCar{340, 180, 460, 300};

int Channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }

// The pixels of the box whose red stands well above their green and blue.
int Reds(const SPImage& image, const Box& box) {
    int reds = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const uint32_t pixel = apptest::Pixel(image, x, y);
            const int red = Channel(pixel, 16), green = Channel(pixel, 8), blue = Channel(pixel, 0);
            reds += red > 150 && red > green + 80 && red > blue + 80;
        }
    }
    return reds;
}

// How yellow the box is: the sum over its pixels of how far red and green both stand above blue.
long Yellow(const SPImage& image, const Box& box) {
    long yellow = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const uint32_t pixel = apptest::Pixel(image, x, y);
            yellow += std::max(0, std::min(Channel(pixel, 16), Channel(pixel, 8)) - Channel(pixel, 0));
        }
    }
    return yellow;
}

TEST(HitMarkTest, ABlastOnTheLeftOfTheCarFlashesTheScreensLeftEdgeRedForAMoment) {
    apptest::WorkingFolder folder;
    apptest::CopyGameFolder(VX_SAMPLE_DATA, folder.Path());
    std::string jeep = apptest::ReadBytes(folder.Path() / "data/scripts/jeep.lua");
    const std::string aim = "        Aim()\n";
    ASSERT_NE(jeep.find(aim), std::string::npos) << jeep;
    jeep.insert(jeep.find(aim) + aim.size(), BlastLine());
    folder.Write("data/scripts/jeep.lua", jeep);
    const auto shot = [&](const char* name, int frame) {
        return (folder.Path() / name).string() + ":" + std::to_string(frame);
    };
    apptest::ProgramRun run;
    run.folder = folder.Path();
    run.environment = {{"VX_LEVEL", "level1"},
                       {"VX_FRAMES", std::to_string(kBlastFrame + 30)},
                       {"VX_FRAME_TIME", "0.05"},
                       {"VX_SEED", "1"},
                       {"VX_STATE", "state.txt"},
                       {"VX_LOG", "stderr"},
                       {"VX_MEDIA_SILENT", "1"},
                       {"VX_SCREENSHOT", shot("before.png", kBlastFrame - 2) + ";" + shot("hit.png", kBlastFrame + 2) +
                                             ";" + shot("after.png", kBlastFrame + 25)},
                       {"SDL_VIDEODRIVER", "offscreen"}};
    run.timeLimit = std::chrono::minutes(3);
    const apptest::ProgramResult result = apptest::RunProgram(run);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string state = apptest::ReadBytes(folder.Path() / "state.txt");
    float health = -1.0f;
    apptest::ReadCarHealth(state, health);
    EXPECT_GT(health, 0.0f) << state;
    EXPECT_LT(health, 100.0f) << "the blast hurt the car\n" << state;

    const SPImage before = apptest::ReadShot(folder.Path() / "before.png");
    const SPImage hit = apptest::ReadShot(folder.Path() / "hit.png");
    const SPImage after = apptest::ReadShot(folder.Path() / "after.png");
    EXPECT_GT(Yellow(hit, kLeftOfCar), Yellow(hit, kRightOfCar) * 5 / 4) << "the blast shows left of the car";
    const int edgePixels = (kLeftEdge.right - kLeftEdge.left) * (kLeftEdge.bottom - kLeftEdge.top);
    EXPECT_EQ(Reds(before, kLeftEdge), 0) << "no mark before the hit";
    EXPECT_GT(Reds(hit, kLeftEdge), edgePixels / 2) << "the left edge flashes red";
    EXPECT_EQ(Reds(hit, kRightEdge), 0) << "the right edge does not";
    EXPECT_EQ(Reds(after, kLeftEdge), 0) << "gone after half a second";
}

}  // namespace
