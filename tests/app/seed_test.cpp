// VX_SEED: the seed it names, and two runs of the real program with the same seed and frame
// time showing the same picture, pixel for pixel, particles and all.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "WorkingFolder.h"
#include "app/GameSeed.h"
#include "support/TempDir.h"

namespace {

// One ParseSeed case: the text and the seed it must give, or nullopt where the text must be
// refused.
struct SeedText {
    std::string text;
    std::optional<unsigned int> seed;
};

TEST(GameSeed, ReadsAPlainDecimalNumberThatFitsThirtyTwoBits) {
    // Only bare decimal digits pass: leading zeros are fine ("007" gives 7), but a sign, spaces on
    // either side, a hex prefix, trailing letters, the empty text and 4294967296, one past the
    // largest unsigned 32-bit value, are refused.
    const SeedText cases[] = {
        {"0", 0u},
        {"42", 42u},
        {"4294967295", 4294967295u},
        {"007", 7u},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"4294967296", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const SeedText& c : cases) EXPECT_EQ(ParseSeed(c.text), c.seed) << '"' << c.text << '"';
}

// Each test gets its own temporary copy of the sample game; every run in a test writes the same
// shot.png there.
class SeededRunTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path()); }

    apptest::ProgramResult Run(const std::string& seed) {
        apptest::ProgramRun run;
        run.folder = m_folder.Path();
        // A fixed frame count and a fixed 0.05 s frame time, so only the seed can differ between
        // two runs.
        run.environment = {{"VX_FRAMES", "16"},       {"VX_SCREENSHOT", Shot() + ":12"},
                           {"VX_FRAME_TIME", "0.05"}, {"VX_SEED", seed},
                           {"VX_LOG", "stderr"},      {"SDL_VIDEODRIVER", "offscreen"}};
        return apptest::RunProgram(run);
    }

    // The screenshot of a run with that seed; empty pixels after a failure.
    std::vector<uint8_t> Pixels(const std::string& seed) {
        const apptest::ProgramResult result = Run(seed);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        SPImage image;
        std::string error;
        EXPECT_TRUE(apptest::ReadScreenshot(Shot(), image, error)) << error;
        // Only the first level of the image is compared; a failed read leaves no levels and gives
        // an empty vector.
        return image.levels.empty() ? std::vector<uint8_t>{} : image.levels[0];
    }

    std::string Shot() const { return (m_folder.Path() / "shot.png").string(); }

    testsupport::TempDir m_folder;
};

// Bytes of the two pictures that differ.
size_t Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Counting starts from the length difference, so pictures of different sizes never match: 10
    // and 12 bytes with equal shared bytes give 2.
    size_t count = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i] ? 1 : 0;
    return count;
}

TEST_F(SeededRunTest, TheSameSeedShowsTheSameFrameAndAnotherSeedAnotherOne) {
    // Each run overwrites shot.png, so each image is read right after its own run, before the next
    // one starts.
    const std::vector<uint8_t> first = Pixels("1234");
    const std::vector<uint8_t> second = Pixels("1234");
    const std::vector<uint8_t> other = Pixels("99");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Differences(first, second), 0u) << "the same seed and frame time, the same picture";
    EXPECT_GT(Differences(first, other), 0u) << "the particles fly elsewhere with another seed";
}

TEST_F(SeededRunTest, ASeedThatIsNoNumberEndsTheProgramWithTheReason) {
    const apptest::ProgramResult result = Run("twelve");
    EXPECT_EQ(result.exitCode, 2);
    // The failure quotes the variable and the rejected value exactly, and the exit code is 2.
    EXPECT_NE(result.errors.find("VX_SEED=\"twelve\""), std::string::npos) << result.errors;
}

}  // namespace
