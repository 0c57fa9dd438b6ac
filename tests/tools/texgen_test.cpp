// The texture tool paints a level's ground pictures from its level text: the ground line's
// colours, the road along the course from the player's start through the check points; a level
// text it cannot paint from is refused with a message that names what is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace {

constexpr int kSide = 256;

// Runs texgen level on the folder's level9.txt, painting into out/level9; its exit code, and what
// it said in said.
int RunTexgen(const testsupport::TempDir& folder, std::string& said) {
    const std::string command = std::string(VX_TEXGEN_BINARY) + " level '" + (folder / "level9.txt").string() + "' '" +
                                (folder / "out/level9").string() + "' 2> '" + (folder / "said.txt").string() + "'";
    const int status = std::system(command.c_str());
    said = testsupport::ReadBytes(folder / "said.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same on a level9.txt of the text.
int PaintLevel(const testsupport::TempDir& folder, const std::string& text, std::string& said) {
    std::ofstream(folder / "level9.txt", std::ios::binary) << text;
    return RunTexgen(folder, said);
}

// The colour 0xRRGGBB of a texel of color.dds (A8R8G8B8 after a 128-byte header) or map.tga
// (B, G, R, A after an 18-byte header), rows from the top.
uint32_t Texel(const std::string& bytes, size_t header, int x, int y) {
    const size_t at = header + 4 * static_cast<size_t>(y * kSide + x);
    if (bytes.size() < at + 4) return 0xDEADu;
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 | static_cast<uint8_t>(bytes[at]);
}

// The texel over a point of a level of half size 40 (+x toward the picture's right, +y its top).
int Column(float x) { return static_cast<int>((x / 40.0f + 1.0f) * 0.5f * kSide); }
int Row(float y) { return static_cast<int>((1.0f - y / 40.0f) * 0.5f * kSide); }

TEST(TexgenTest, PaintsALevelsGroundFromItsText) {
    testsupport::TempDir folder;
    std::string said;
    // The start in the south, check point 2 before 1 in the file: the road runs start, 1, 2.
    ASSERT_EQ(PaintLevel(folder,
                         "size 40 40\nground 806040 202020\n"
                         "object player 0 -30 0 0 0 1 0\n"
                         "object chk2_beacon 30 20 0 0 0 0 1\n"
                         "object chk1_beacon 0 20 0 0 0 0 1\n",
                         said),
              0)
        << said;
    const std::string colour = testsupport::ReadBytes(folder / "out/level9/color.dds");
    const std::string map = testsupport::ReadBytes(folder / "out/level9/map.tga");
    ASSERT_EQ(colour.size(), 128u + 4u * kSide * kSide);
    ASSERT_EQ(map.size(), 18u + 4u * kSide * kSide);
    for (const char* detail : {"detail1.dds", "detail2.dds"})
        EXPECT_TRUE(std::filesystem::exists(folder / "out/level9" / detail)) << detail;
    const struct {
        float x, y;
        uint32_t expected;
        const char* what;
    } points[] = {
        {0.0f, -30.0f, 0x202020u, "the start"},
        {0.0f, 0.0f, 0x202020u, "on the way to check point 1"},
        {15.0f, 20.0f, 0x202020u, "between 1 and 2"},
        {-30.0f, -30.0f, 0x806040u, "away from the road"},
        {20.0f, -10.0f, 0x806040u, "not from the start straight to 2"},
    };
    for (const auto& point : points) {
        const int x = Column(point.x), y = Row(point.y);
        // The ground has a faint checker of +5% red and green; the road is plain.
        const uint32_t texel = Texel(colour, 128, x, y) & 0xF0F0F0u;
        EXPECT_EQ(texel, point.expected & 0xF0F0F0u) << point.what << std::hex << " 0x" << Texel(colour, 128, x, y);
        EXPECT_EQ(Texel(map, 18, x, y), Texel(colour, 128, x, y)) << point.what << ": the minimap the same";
    }
}

TEST(TexgenTest, RefusesALevelItCannotPaintNamingWhatIsMissing) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"size 40 40\nobject player 0 0 0 0 0 1 0\n",
         "level9.txt has no ground line (\"ground <ground RRGGBB> <road RRGGBB>\")"},
        {"size 40 40\nground 806040\n", "level9.txt: line 2: not \"ground <ground RRGGBB> <road RRGGBB>\""},
    };
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        std::string said;
        EXPECT_EQ(PaintLevel(folder, c.text, said), 1) << c.text;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(folder / "out/level9/color.dds")) << c.text;
    }
    testsupport::TempDir folder;
    std::string said;
    EXPECT_EQ(RunTexgen(folder, said), 1);
    EXPECT_NE(said.find("cannot read the level text " + (folder / "level9.txt").string()), std::string::npos) << said;
}

}  // namespace
