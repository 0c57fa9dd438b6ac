// The worked example of docs/modding.md ("A new level, step by step") followed as a modder
// would: its files (docs/example/level4) are the ones the guide shows, the guide's own commands
// build the level, its ground pictures and its mission into a copy of the sample game, level4
// joins the missions, and the player-view driver (tools/vxdriver), headless, plays the mission:
// through the pen at the course's middle, which it enters and leaves once its tower falls, to the
// finish. What the player sees: a ground of the level's colours, not the magenta error texture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DriverRun.h"
#include "ProgramRun.h"
#include "ScriptRecorder.h"
#include "WorkingFolder.h"

namespace {

const std::filesystem::path kExample = VX_MODDING_EXAMPLE;
constexpr char kSection[] = "### A new level, step by step";

std::string GuideSection() {
    const std::string guide = apptest::ReadBytes(VX_MODDING_GUIDE);
    const size_t start = guide.find(kSection);
    if (start == std::string::npos) return "";
    return guide.substr(start, guide.find("\n## ", start) - start);
}

// The first code block of the text (lines indented by four blanks) whose first line starts with
// the given words, without its indent.
std::string CodeBlock(const std::string& text, const std::string& firstWords) {
    const size_t start = text.find("\n    " + firstWords);
    if (start == std::string::npos) return "";
    std::istringstream lines(text.substr(start + 1));
    std::string block;
    for (std::string line; std::getline(lines, line) && line.rfind("    ", 0) == 0;) block += line.substr(4) + "\n";
    return block;
}

// A file of the example as the guide shows it: without its comment lines.
std::string WithoutComments(const std::string& text) {
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("//", 0) != 0) kept += line + "\n";
    }
    return kept;
}

TEST(ModdingExampleTest, TheGuideShowsTheExamplesFilesAsTheyAre) {
    const std::string section = GuideSection();
    ASSERT_FALSE(section.empty()) << "docs/modding.md lacks " << kSection;
    const struct {
        const char* file;
        const char* firstWords;
    } files[] = {{"level4.txt", "size "}, {"level4.rdf", "mesh = "}, {"mission4", "20 1 1 0"}};
    for (const auto& file : files) {
        EXPECT_EQ(CodeBlock(section, file.firstWords), WithoutComments(apptest::ReadBytes(kExample / file.file)))
            << file.file;
    }
}

class ModdingExampleRunTest : public ::testing::Test {
protected:
    void SetUp() override { apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path()); }

    // Runs the guide's commands in the example's folder, GAME the game folder and the tools on
    // the PATH, as the guide says; what they said on stderr, or the exit status.
    ::testing::AssertionResult RunGuideCommands(const std::string& commands) {
        m_folder.Write("guide.sh", commands);
        const std::string tools = std::filesystem::path(VX_LEVEL_TOOL).parent_path().string() + ":" +
                                  std::filesystem::path(VX_TEXGEN_BINARY).parent_path().string();
        const std::string command = "cd '" + kExample.string() + "' && GAME='" + m_folder.Path().string() + "' PATH='" +
                                    tools + "':\"$PATH\" sh -e '" + (m_folder.Path() / "guide.sh").string() + "' 2> '" +
                                    (m_folder.Path() / "guide.err").string() + "'";
        const int status = std::system(command.c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << commands << "failed: " << apptest::ReadBytes(m_folder.Path() / "guide.err");
    }

    // The guide's last step: level4 after the other missions of main.lua.
    void AddMission() {
        std::string main = apptest::ReadBytes(m_folder.Path() / "data/scripts/main.lua");
        const size_t list = main.find("local missions = {\n");
        ASSERT_NE(list, std::string::npos);
        main.insert(main.find("\n}", list) + 1, "    { level = \"level4\" },\n");
        m_folder.Write("data/scripts/main.lua", main);
    }

    apptest::WorkingFolder m_folder;
};

bool IsMagenta(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 160 && (rgb >> 8 & 0xFF) < 80 && (rgb & 0xFF) > 160; }

// The example's ground (a06a30) or road (403028) as lit: more red than green, more green than blue.
bool IsExampleGround(uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    return r > g && g > b && r - b > 12;
}

TEST_F(ModdingExampleRunTest, TheDriverWinsTheNewLevelThroughItsMiddlePenOverItsOwnGround) {
    const std::string commands = CodeBlock(GuideSection(), "vxlevel build ");
    ASSERT_NE(commands.find("texgen level "), std::string::npos) << commands;
    ASSERT_TRUE(RunGuideCommands(commands));
    AddMission();
    std::string error;
    ASSERT_TRUE(apptest::RecordScripts(m_folder, {"main", "level", "gamemenu"}, {}, error)) << error;

    const std::string shot = (m_folder.Path() / "ground.png").string();
    const apptest::DriverResult result = apptest::RunPlayerViewDriver(
        m_folder.Path(), "VX_LEVEL=level4 VX_SEED=5 VX_LOG=stderr VX_SCREENSHOT='" + shot + ":12'");
    EXPECT_EQ(result.status, 0) << result.output << result.errors;
    EXPECT_EQ(result.output.rfind("won in ", 0), 0u) << result.output;

    // Check point 2 is reached once its pen's gates open with the tower of stage 1, and left: the
    // finish lies beyond the pen's other gate.
    const std::vector<std::string> heard = apptest::RecordedLines(m_folder);
    EXPECT_TRUE(
        apptest::HeardInOrder(heard, {"level,check_point,1,", "gamemenu,mission_text,The gate ", "level,check_point,2,",
                                      "level,check_point,3,", "main,mission_complete"}));
    EXPECT_TRUE(apptest::HeardInOrder(heard, {"gamemenu,mission_text,The finish pen's gate is open"}));
    EXPECT_EQ(result.errors.find("The texture data/textures/level4"), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("Script "), std::string::npos) << result.errors;

    // The lower third of the view, below the horizon, around the car: the level's ground.
    SPImage image;
    ASSERT_TRUE(apptest::ReadScreenshot(shot, image, error)) << error;
    ASSERT_FALSE(image.levels.empty());
    const auto* pixels = reinterpret_cast<const uint32_t*>(image.levels[0].data());
    int ground = 0, magenta = 0, sampled = 0;
    for (uint32_t y = image.height * 2 / 3; y < image.height; y += 4) {
        for (uint32_t x = 0; x < image.width; x += 4, ++sampled) {
            const uint32_t rgb = pixels[y * image.width + x] & 0xFFFFFFu;
            ground += IsExampleGround(rgb);
            magenta += IsMagenta(rgb);
        }
    }
    EXPECT_EQ(magenta, 0);
    EXPECT_GT(ground, sampled / 2) << ground << " of " << sampled;
}

}  // namespace
