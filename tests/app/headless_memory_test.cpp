// A headless run (SDL's offscreen driver, whose swap shows nothing) holds its memory as a run in a
// window does: the program's resident peak after 3N frames is that after N frames within a few per
// cent, on the title and in a mission. (The software GL driver used to keep the work of every
// unshown frame, 200 to 600 KB a frame.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ProgramRun.h"
#include "WorkingFolder.h"

namespace {

constexpr int kShortRun = 100;  // frames
constexpr int kLongRun = 3 * kShortRun;
constexpr double kAllowedGrowth = 1.05;

struct Scene {
    const char* name;
    std::vector<std::pair<std::string, std::string>> switches;
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class HeadlessMemoryTest : public ::testing::TestWithParam<Scene> {
protected:
    void SetUp() override { apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path()); }

    // Runs the scene headless for the frames; the run's resident peak in KiB.
    long PeakResidentKb(int frames) {
        apptest::ProgramRun run;
        run.folder = m_folder.Path();
        // Under the sanitizers freed memory is reused at once, so that the peaks compare live memory.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        run.environment = {{"SDL_VIDEODRIVER", "offscreen"},
                           {"VX_FRAME_TIME", "0.05"},
                           {"VX_SEED", "1"},
                           {"VX_FRAMES", std::to_string(frames)},
                           {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") +
                                                ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"}};
        run.environment.insert(run.environment.end(), GetParam().switches.begin(), GetParam().switches.end());
        // 300 frames take about 5 s under the sanitizers on a busy machine.
        run.timeLimit = std::chrono::minutes(3);
        const apptest::ProgramResult result = apptest::RunProgram(run);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return result.peakResidentKb;
    }

private:
    apptest::WorkingFolder m_folder;
};

TEST_P(HeadlessMemoryTest, ResidentPeakStopsGrowing) {
    const long shortPeakKb = PeakResidentKb(kShortRun);
    const long longPeakKb = PeakResidentKb(kLongRun);
    ASSERT_GT(shortPeakKb, 0);
    EXPECT_LE(longPeakKb, shortPeakKb * kAllowedGrowth)
        << "resident peak " << shortPeakKb / 1024 << " MiB after " << kShortRun << " frames, " << longPeakKb / 1024
        << " MiB after " << kLongRun;
}

INSTANTIATE_TEST_SUITE_P(Scenes, HeadlessMemoryTest,
                         ::testing::Values(Scene{"Title", {}}, Scene{"Mission", {{"VX_LEVEL", "level1"}}}),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

}  // namespace
