// Where hits come from: the real program plays mission 1, a blast goes off beside the standing car,
// on the side the screen shows left, then one behind it, and the HUD marks red the screen's left
// edge, not the right one, then the bottom edge too, each for 1.5 s after its blast.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "StateFile.h"
#include "CarScriptLine.h"
#include "WorkingFolder.h"

namespace {

using apptest::Box;

// A line for the car's script "jeep", run each frame after it aims: at its frame kLeftBlastFrame
// (of 0.05 s, well before the first enemy comes 10 s in) a mine's blast goes off 3 units beside the
// car, a quarter turn clockwise of its heading: the chase view shows the world mirrored, so that
// is the screen's left (the blast's own glow there shows it); at kBehindBlastFrame one 3 units
// behind it.
constexpr int kLeftBlastFrame = 60, kBehindBlastFrame = 70;
std::string BlastLine() {
    const auto blast = [](int frame, const char* turn) {
        return "if blastFrame == " + std::to_string(frame) +
               " then local x, y = GetPlayerPosition() local way = GetPlayerDirection() " + turn +
               " SetBonus2(x + 3 * math.cos(way), y + 3 * math.sin(way), 'mine_exp1') end ";
    };
    return "blastFrame = (blastFrame or 0) + 1 " + blast(kLeftBlastFrame, "- math.pi / 2") +
           blast(kBehindBlastFrame, "+ math.pi") + "\n";
}

// The middles of the window's left and right edges, where the marks of a hit from the left and
// from the right show; beside the car, left and right of it, where the blast's glow falls.
constexpr Box kLeftEdge{0, 200, 12, 280};
constexpr Box kRightEdge{628, 200, 640, 280};
constexpr Box kBottomEdge{280, 470, 360, 480};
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

TEST(HitMarkTest, BlastsBesideAndBehindTheCarMarkTheScreensLeftAndBottomEdgesForOneAndAHalfSeconds) {
    apptest::WorkingFolder folder;
    std::string error;
    ASSERT_TRUE(apptest::CopyGameWithCarLine(folder, BlastLine(), error)) << error;
    const auto shot = [&](const char* name, int frame) {
        return (folder.Path() / name).string() + ":" + std::to_string(frame);
    };
    // Frames of 0.05 s: 1.5 s is 30 frames.
    apptest::ProgramRun run;
    run.folder = folder.Path();
    run.environment = {
        {"VX_LEVEL", "level1"},
        {"VX_FRAMES", std::to_string(kBehindBlastFrame + 36)},
        {"VX_FRAME_TIME", "0.05"},
        {"VX_SEED", "1"},
        {"VX_STATE", "state.txt"},
        {"VX_LOG", "stderr"},
        {"VX_MEDIA_SILENT", "1"},
        {"VX_SCREENSHOT", shot("before.png", kLeftBlastFrame - 2) + ";" + shot("hit.png", kLeftBlastFrame + 2) + ";" +
                              shot("both.png", kBehindBlastFrame + 2) + ";" +
                              shot("left_gone.png", kLeftBlastFrame + 34) + ";" +
                              shot("after.png", kBehindBlastFrame + 34)},
        {"SDL_VIDEODRIVER", "offscreen"}};
    run.timeLimit = std::chrono::minutes(3);
    const apptest::ProgramResult result = apptest::RunProgram(run);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string state = apptest::ReadBytes(folder.Path() / "state.txt");
    float health = -1.0f;
    apptest::ReadCarHealth(state, health);
    EXPECT_GT(health, 0.0f) << state;
    EXPECT_LT(health, 100.0f) << "the blasts hurt the car\n" << state;

    const SPImage before = apptest::ReadShot(folder.Path() / "before.png");
    const SPImage hit = apptest::ReadShot(folder.Path() / "hit.png");
    const SPImage both = apptest::ReadShot(folder.Path() / "both.png");
    const SPImage leftGone = apptest::ReadShot(folder.Path() / "left_gone.png");
    const SPImage after = apptest::ReadShot(folder.Path() / "after.png");
    EXPECT_GT(Yellow(hit, kLeftOfCar), Yellow(hit, kRightOfCar) * 5 / 4) << "the blast shows left of the car";
    const int edgePixels = (kLeftEdge.right - kLeftEdge.left) * (kLeftEdge.bottom - kLeftEdge.top);
    const int bottomPixels = (kBottomEdge.right - kBottomEdge.left) * (kBottomEdge.bottom - kBottomEdge.top);
    EXPECT_EQ(Reds(before, kLeftEdge), 0) << "no mark before the hit";
    EXPECT_EQ(Reds(before, kBottomEdge), 0) << "no mark before the hit";
    EXPECT_GT(Reds(hit, kLeftEdge), edgePixels / 2) << "the left edge is marked red";
    EXPECT_EQ(Reds(hit, kRightEdge), 0) << "the right edge is not";
    EXPECT_EQ(Reds(hit, kBottomEdge), 0) << "nothing came from behind yet";
    EXPECT_GT(Reds(both, kLeftEdge), edgePixels / 2) << "the left mark stays 0.6 s on";
    EXPECT_GT(Reds(both, kBottomEdge), bottomPixels / 2) << "the blast behind marks the bottom edge beside it";
    EXPECT_EQ(Reds(leftGone, kLeftEdge), 0) << "the left mark is gone 1.7 s after its blast";
    EXPECT_GT(Reds(leftGone, kBottomEdge), bottomPixels / 2) << "the one behind is not, 1.2 s after its own";
    EXPECT_EQ(Reds(after, kBottomEdge), 0) << "gone 1.7 s after the blast behind";
}

}  // namespace
