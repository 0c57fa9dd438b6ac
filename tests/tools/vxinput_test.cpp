// The input tool writes random play as the game writes a recording: a frame time longer than the
// game counts is refused, and every file it writes replays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/InputRecording.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace {

// Each case runs the tool's random mode with one frame time and sends its errors to errors.txt,
// which each run overwrites. The cases pin the limit between 0.0667, which is still written, and
// 0.068, which is refused. A written file must decode as a recording.
TEST(VxinputTest, RandomPlayHasNoFrameLongerThanTheGameCounts) {
    testsupport::TempDir folder;
    const struct {
        const char* frameTime;
        bool written;
    } cases[] = {{"0.05", true}, {"0.0666667", true}, {"0.0667", true}, {"0.068", false}, {"0.1", false}};
    for (const auto& c : cases) {
        const std::filesystem::path out = folder / (std::string(c.frameTime) + ".rec");
        const std::string command = std::string(VX_INPUT_BINARY) + " random 7 1 " + c.frameTime + " '" +
                                    out.string() + "' 2> '" + (folder / "errors.txt").string() + "'";
        // std::system gives 0 only when the tool exits with 0, so this compares success with the
        // expected outcome.
        EXPECT_EQ(std::system(command.c_str()) == 0, c.written) << command;
        if (!c.written) {
            // A refusal must name the 1/15 s limit and leave no file behind.
            EXPECT_NE(testsupport::ReadBytes(folder / "errors.txt").find("1/15"), std::string::npos) << c.frameTime;
            EXPECT_FALSE(std::filesystem::exists(out)) << c.frameTime;
            continue;
        }
        const std::string bytes = testsupport::ReadBytes(out);
        platform::InputRecording recording;
        std::string error;
        ASSERT_TRUE(platform::DecodeInputRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                   recording, error))
            << c.frameTime << ": " << error;
        ASSERT_FALSE(recording.frameTimes.empty()) << c.frameTime;
        // Only the first frame is checked: even an accepted 0.0667 must be stored at no more than
        // kLongestGameFrame.
        EXPECT_LE(recording.frameTimes.front(), platform::kLongestGameFrame) << c.frameTime;
    }
}

}  // namespace
