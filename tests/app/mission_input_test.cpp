// The player's car in mission 1 under recorded input, played by the real program on the sample
// data: a throttle let go for a moment every other frame and then released stops driving as soon
// as a plain hold does, a file of version 3 replays it as the build that wrote it showed the keys,
// the throttle held drives as far in the mission's time at any frame rate,
// and a notch of the mouse wheel changes the weapon.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "InputTimeline.h"
#include "ProgramRun.h"
#include "StateFile.h"
#include "WorkingFolder.h"
#include "core/PGlobalTimer.h"

namespace {

using apptest::InputTimeline;

class MissionInputTest : public ::testing::Test {
protected:
    void SetUp() override { apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path()); }

    // The play state after that many passes of mission 1 played with the input, every frame
    // lasting the frame time.
    std::string Play(const InputTimeline& input, int passes, const std::string& frameTime = "0.05") {
        return Play(input.Encode(), passes, frameTime);
    }
    // The same with the recording's bytes, and the switches added to the run's.
    std::string Play(const std::string& recording, int passes, const std::string& frameTime = "0.05",
                     const std::vector<std::pair<std::string, std::string>>& switches = {}) {
        m_folder.Write("play.rec", recording);
        apptest::ProgramRun run;
        run.folder = m_folder.Path();
        run.timeLimit = std::chrono::minutes(3);
        run.environment = {{"VX_REPLAY", "play.rec"},
                           {"VX_LEVEL", "level1"},
                           {"VX_FRAME_TIME", frameTime},
                           {"VX_SEED", "1"},
                           {"VX_FRAMES", std::to_string(passes)},
                           {"VX_STATE", "state.txt"},
                           {"VX_LOG", "stderr"},
                           {"VX_MEDIA_SILENT", "1"},
                           {"SDL_VIDEODRIVER", "offscreen"}};
        run.environment.insert(run.environment.end(), switches.begin(), switches.end());
        const apptest::ProgramResult result = apptest::RunProgram(run);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        return apptest::ReadBytes(m_folder.Path() / "state.txt");
    }

    apptest::WorkingFolder m_folder;
};

float Distance(const PVector3& a, const PVector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Up held from pass 30 to 110, once plainly and once let go and pressed again within one pass every
// other pass (a finger lifting for a moment): 50 passes after the release both cars stand where
// the plain hold left the car.
TEST_F(MissionInputTest, AReGrippedThrottleStopsDrivingWhenReleasedAsAPlainHoldDoes) {
    constexpr uint32_t kFirst = 30, kLast = 110;
    InputTimeline plain, regripped;
    plain.Hold(kFirst, "Up", kLast - kFirst);
    for (uint32_t pass = kFirst; pass < kLast; pass += 2) regripped.Hold(pass, "Up", 2);
    PVector3 start, plainEnd, regrippedEnd;
    ASSERT_TRUE(apptest::ReadCarPosition(Play(InputTimeline(), kFirst), start));
    ASSERT_TRUE(apptest::ReadCarPosition(Play(plain, kLast + 50), plainEnd));
    ASSERT_TRUE(apptest::ReadCarPosition(Play(regripped, kLast + 50), regrippedEnd));
    EXPECT_GT(Distance(start, plainEnd), 10.0f) << "the plain hold drove the car";
    EXPECT_LT(Distance(plainEnd, regrippedEnd), 0.5f) << "the re-gripped throttle drove on after the release";
}

// The re-gripped throttle in a file of version 3, as the build that queued the edges wrote it:
// that build showed it held for two passes and let go for one, 40 times (to pass 149, the takes
// running behind the key after its release), and so does the replay. Written by a later build of
// version 3, which showed the keys by the prompt rule, the file replays with VX_REPLAY_KEYS=prompt
// as that build played it: as the same passes in a file of version 4.
TEST_F(MissionInputTest, AVersion3FileReplaysAsTheBuildThatWroteItShowedTheKeys) {
    constexpr uint32_t kFirst = 30, kLast = 110;
    InputTimeline regripped, asShown;
    for (uint32_t pass = kFirst; pass < kLast; pass += 2) regripped.Hold(pass, "Up", 2);
    for (uint32_t pass = kFirst; pass < kFirst + 3 * 40; pass += 3) asShown.Hold(pass, "Up", 2);
    std::string version3 = regripped.Encode();
    version3[4] = 3;
    PVector3 replayed, shown;
    ASSERT_TRUE(apptest::ReadCarPosition(Play(version3, kLast + 50), replayed));
    ASSERT_TRUE(apptest::ReadCarPosition(Play(asShown, kLast + 50), shown));
    EXPECT_LT(Distance(replayed, shown), 0.01f)
        << "the car at y " << replayed.y << ", as the build that wrote the file showed the keys at " << shown.y;

    const std::string byThePromptRule = Play(version3, kLast + 50, "0.05", {{"VX_REPLAY_KEYS", "prompt"}});
    const std::string version4 = Play(regripped, kLast + 50);
    PVector3 prompt;
    ASSERT_TRUE(apptest::ReadCarPosition(byThePromptRule, prompt));
    EXPECT_EQ(byThePromptRule, version4) << "the car at y " << prompt.y << ", the version 4 file's ends elsewhere";
}

// Up held for 4 s of the game's time from 1 s in, at 20 frames a second, at 15 (the longest frame
// the game counts), and at frames longer than that, which count as the longest: the car drives as
// far at each, within 2 %, as physics keeps pace with the mission's clock.
TEST_F(MissionInputTest, TheThrottleHeldDrivesAsFarInTheMissionsTimeAtEveryFrameTime) {
    PVector3 start;
    ASSERT_TRUE(apptest::ReadCarPosition(Play(InputTimeline(), 20), start));
    float reference = 0.0f;
    for (const char* frameTime : {"0.05", "0.0666667", "0.08", "0.1"}) {
        SCOPED_TRACE(frameTime);
        const float counted = std::min(std::stof(frameTime), CPGlobalTimer::kLongestFrame);
        const auto passes = [counted](float seconds) { return static_cast<uint32_t>(std::lround(seconds / counted)); };
        InputTimeline up;
        up.Hold(passes(1.0f), "Up", passes(4.0f));
        const std::string state = Play(up, static_cast<int>(passes(5.0f)), frameTime);
        PVector3 end;
        double seconds = 0.0;
        ASSERT_TRUE(apptest::ReadCarPosition(state, end));
        ASSERT_TRUE(apptest::ReadGameTime(state, seconds));
        EXPECT_NEAR(seconds, 5.0, counted + 1e-3) << "the game's clock, within a frame";
        const float driven = std::hypot(end.x - start.x, end.y - start.y);
        std::printf("Up held 4 s at frames of %s s: %.2f units\n", frameTime, driven);
        if (reference == 0.0f) reference = driven;
        EXPECT_NEAR(driven, reference, 0.02f * reference);
    }
    EXPECT_GT(reference, 40.0f) << "the car drove";
}

// With three weapons mounted, one notch of the wheel forward shows the next weapon, one notch
// backward the previous one (round to the last).
TEST_F(MissionInputTest, AWheelNotchChangesTheWeapon) {
    std::string setup = apptest::ReadBytes(m_folder.Path() / "data/player.dat");
    const std::string weapons = "lgun\nnone\nnone\n";
    ASSERT_NE(setup.find(weapons), std::string::npos) << setup;
    setup.replace(setup.find(weapons), weapons.size(), "lgun\nhmgun\nssrlauncher\n");
    m_folder.Write("data/player.dat", setup);
    const struct {
        int32_t steps;
        const char* weapon;
    } cases[] = {{0, "lgun"}, {1, "hmgun"}, {-1, "ssrlauncher"}};
    for (const auto& c : cases) {
        InputTimeline input;
        if (c.steps != 0) input.Wheel(30, c.steps);
        std::string weapon;
        const std::string state = Play(input, 40);
        ASSERT_TRUE(apptest::ReadCarWeapon(state, weapon)) << state;
        EXPECT_EQ(weapon, c.weapon) << c.steps << " notches";
    }
}

}  // namespace
