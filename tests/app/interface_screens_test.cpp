// Interface screens as the real program draws them (screenshots of the offscreen window): a text
// in the sample font lights the pixels of its glyphs and none elsewhere, while a text in a font
// that does not exist draws nothing; the HUD in the sample level shows the car's life, its
// weapon with the upgrade points, the mines, the super weapon with its marks, and the arrow at
// the screen's border toward the next check point; with the next check point under a top corner's
// texts, the arrow beside them points at its beacon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "WorkingFolder.h"
#include "game/LevelFile.h"
#include "interface/FontFiles.h"
#include "math/PMathConstants.h"

namespace {

using apptest::MiddleOf;
using apptest::Near;
using apptest::Spot;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

int Brightness(uint32_t pixel) {
    return std::max(
        {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF), static_cast<int>(pixel & 0xFF)});
}

uint32_t Grey(int level) { return static_cast<uint32_t>(level * 0x010101); }

// The colour of a pixel of a screenshot.
uint32_t PixelOf(const SPImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.levels[0].data())[y * kWidth + x] & 0xFFFFFFu;
}

// Cyan and lime green pixels (the check point's arrow, the towers' arrows) around the
// arrow's place.
struct ArrowColours {
    int cyan = 0, green = 0;
};

class InterfaceScreensTest : public ::testing::Test {
protected:
    void SetUp() override { apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path()); }

    // Runs the program until the frame is drawn and keeps its screenshot.
    void Shoot(int frame, const std::vector<std::pair<std::string, std::string>>& environment) {
        apptest::ProgramRun run;
        run.folder = m_folder.Path();
        const std::string shot = (m_folder.Path() / "shot.png").string();
        run.environment = {{"VX_FRAMES", std::to_string(frame + 2)},
                           {"VX_SCREENSHOT", shot + ":" + std::to_string(frame)},
                           {"VX_FRAME_TIME", "0.05"},
                           {"VX_LOG", "stderr"},
                           {"SDL_VIDEODRIVER", "offscreen"}};
        run.environment.insert(run.environment.end(), environment.begin(), environment.end());
        const apptest::ProgramResult result = apptest::RunProgram(run);
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        std::string error;
        ASSERT_TRUE(apptest::ReadScreenshot(shot, m_image, error)) << error;
        ASSERT_EQ(m_image.width, static_cast<uint32_t>(kWidth));
        ASSERT_EQ(m_image.height, static_cast<uint32_t>(kHeight));
    }

    void PrepareHud(const std::string& prefix, const PVector3& place);
    void MoveRecords(const std::string& levelName, const std::string& prefix, const PVector3& place);
    ArrowColours ColoursAround(float arrowX, float arrowY) const;

    uint32_t Pixel(int x, int y) const { return PixelOf(m_image, x, y); }

    apptest::WorkingFolder m_folder;
    SPImage m_image;
};

// A screen of two texts: "Vexmoor" in the sample font "text" at (100, 100), and the same in a
// font that does not exist at (100, 300), both centred on their x as every text starts. The script "main" shows it for
// the frames of VX_FRAMES.
constexpr char kTextScreen[] = R"(none
menu.tga,256,128
none,off
text
known text,100,100,Vexmoor,lu
text
unknown nosuch,100,300,Vexmoor,lu
)";
constexpr char kShowScreen[] = R"(local screen = CreateInterface("texts", 0)
ActivateInterface(screen)
local frames = 0
while true do
  while SetNextCommand(globalObject) do
    if GetCurrentCommand(globalObject) == "release_all" then
      DeactivateInterface(screen)
      Release(screen)
    end
  end
  UpdateInterface(screen)
  frames = frames + 1
  if frames >= tonumber(os.getenv("VX_FRAMES")) then KillAllTasks() end
  Update()
end
)";

TEST_F(InterfaceScreensTest, ATextInTheSampleFontLightsItsGlyphsAndNothingElse) {
    m_folder.Write("data/interface/texts1024.int", kTextScreen);
    m_folder.Write("data/scripts/main.lua", kShowScreen);
    Shoot(6, {});

    // Where the glyphs lie: the font's metrics as the build wrote them (scale 2, no spacing).
    const std::string metrics = apptest::ReadBytes(m_folder.Path() / "data/fonts/text.fnt");
    SPFontGlyphs glyphs;
    ASSERT_TRUE(ParseFontMetrics(metrics.data(), static_cast<int32_t>(metrics.size()), 2.0f, 0.0f, glyphs));
    const uint32_t background = Pixel(kWidth - 1, kHeight - 1);
    const auto lit = [&](int x, int y) { return Brightness(Pixel(x, y)) > Brightness(background) + 96; };
    // A layout's text starts centred on its x (and half a pixel on, like every layout position).
    const std::string text = "Vexmoor";
    float width = 0.0f;
    for (const char c : text) width += glyphs.advances[static_cast<uint8_t>(c)] - 2.0f;
    const int left = static_cast<int>(100.5f - width / 2.0f);
    float pen = 100.5f - width / 2.0f;
    for (const char c : text) {
        const auto code = static_cast<uint8_t>(c);
        // The glyph's quad holds white ink in the letter's shape, not a filled block.
        int ink = 0, area = 0, coloured = 0;
        for (int y = 100; y < 100 + static_cast<int>(glyphs.lineHeight); ++y) {
            for (int x = static_cast<int>(pen); x < static_cast<int>(pen + glyphs.advances[code]); ++x) {
                ++area;
                if (!lit(x, y)) continue;
                ++ink;
                coloured += !Near(Pixel(x, y), Grey(Brightness(Pixel(x, y))), 12);
            }
        }
        EXPECT_GT(ink, 8) << "the glyph " << c;
        EXPECT_LT(ink, area / 2) << "the glyph " << c;
        EXPECT_EQ(coloured, 0) << "the glyph " << c;
        pen += glyphs.advances[code] - 2.0f;
    }
    // Nothing lit outside the text's box (a pixel of margin for the half-pixel placement): the
    // text in the unknown font below it draws nothing.
    const int right = static_cast<int>(pen) + 4;
    const int bottom = 100 + static_cast<int>(glyphs.lineHeight) + 1;
    int stray = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= left - 1 && x <= right && y >= 99 && y <= bottom;
            stray += !inside && Pixel(x, y) != background;
        }
    }
    EXPECT_EQ(stray, 0);
}

// The HUD on the sample level: the script "main" opens it when the level starts, and its script
// "gamemenu" refreshes and draws it every frame, and writes where the check-point arrow is. The
// car's set-up gives every part of the HUD something to show.
constexpr char kHudScript[] = R"(local hud = nil
while true do
  while SetNextCommand(globalObject) do
    local command, first = GetCurrentCommand(globalObject), GetCurrentParams(globalObject)
    if command == "add_object" then
      hud = StringToPointer(first)
      Release(hud)
    elseif command == "release_all" then
      hud = nil
    end
  end
  if hud then
    UpdateGameInterface(hud)
    UpdateInterface(hud)
    local arrow = io.open("arrow.txt", "w")
    arrow:write(table.concat({GetWindowPosition(hud, "arrow")}, " "))
    arrow:close()
  end
  Update()
end
)";
constexpr char kSetUp[] =
    "hmgun3\nssrlauncher\nnone\nminelayer\narmor1\nbamper1\nengine1\nsuper3\n7\nnone\nnone\n2\n0\n0\n";

// The HUD's scripts and the car's set-up in the working folder, and level1 with the records whose
// names start with the prefix moved to the place.
void InterfaceScreensTest::PrepareHud(const std::string& prefix, const PVector3& place) {
    std::string main = apptest::ReadBytes(m_folder.Path() / "data/scripts/main.lua");
    const std::string started = "    StartLevel()\n";
    const size_t start = main.find(started);
    ASSERT_NE(start, std::string::npos);
    main.insert(start + started.size(), "    local hud = CreateInterface('hud', 0)\n    ActivateInterface(hud)\n");
    m_folder.Write("data/scripts/main.lua", main);
    m_folder.Write("data/scripts/gamemenu.lua", kHudScript);
    const std::string list = apptest::ReadBytes(m_folder.Path() / "data/scripts/list.dat");
    m_folder.Write("data/scripts/list.dat", list + "gamemenu t_interface\n");
    m_folder.Write("data/player.dat", kSetUp);
    MoveRecords("level1", prefix, place);
}

// The level's records whose names start with the prefix moved to the place.
void InterfaceScreensTest::MoveRecords(const std::string& levelName, const std::string& prefix, const PVector3& place) {
    const std::string path = "data/levels/" + levelName + ".lvl";
    const std::string bytes = apptest::ReadBytes(m_folder.Path() / path);
    SPLevelFile level;
    std::string error;
    ASSERT_TRUE(ReadLevelFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), level, error)) << error;
    for (SPLevelRecord& record : level.records) {
        if (record.name.rfind(prefix, 0) == 0) record.position = place;
    }
    const std::vector<uint8_t> written = WriteLevelFile(level);
    m_folder.Write(path, std::string(written.begin(), written.end()));
}

// Counted around the arrow's place.
ArrowColours InterfaceScreensTest::ColoursAround(float arrowX, float arrowY) const {
    ArrowColours colours;
    for (int y = static_cast<int>(arrowY) - 16; y < static_cast<int>(arrowY) + 32; ++y) {
        for (int x = static_cast<int>(arrowX) - 16; x < static_cast<int>(arrowX) + 32; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < kWidth && y < kHeight;
            colours.cyan += inside && Near(Pixel(x, y), 0x40E0FF);
            colours.green += inside && Near(Pixel(x, y), 0xA0FF40);
        }
    }
    return colours;
}

TEST_F(InterfaceScreensTest, TheHudInTheSampleLevelShowsLifeWeaponMinesSuperWeaponAndTheArrow) {
    // The first check point, ahead of the car, moved straight behind it, off screen.
    PrepareHud("chk1_", {0.0f, -60.0f, 0.8f});
    Shoot(20, {{"VX_LEVEL", "level1"}});

    // The layout's places on 640 × 480 (the weapon's windows are anchored at the top left, the life
    // panel's at the bottom left, 288 higher than on 1024 × 768), inside each window away from its border (the upgrade
    // points on their lowest row, below the arrow), and the colours of the HUD's texture.
    struct Place {
        const char* what;
        int x, y;
        uint32_t colour;
        bool shown;
    };
    const Place places[] = {
        {"heavy machine gun's plate in the slot", 14, 14, 0xC03030, true},
        {"upgrade point 1", 14, 53, 0x40E040, true},
        {"upgrade point 2", 26, 53, 0x40E040, true},
        {"upgrade point 3", 38, 53, 0x40E040, false},
        {"upgrade point 4", 50, 53, 0x40E040, false},
        {"super weapon", 244, 448, 0x8040C0, true},
        {"super weapon mark 3", 279, 441, 0x40E040, true},
        {"super weapon mark 4", 279, 455, 0x40E040, true},
        {"mines", 414, 448, 0x806020, true},
        {"empty mine layer", 414, 448, 0x505050, false},
    };
    for (const Place& place : places) EXPECT_EQ(Near(Pixel(place.x, place.y), place.colour), place.shown) << place.what;

    // Life: 100 in the title font, white, from the text's place on (right of its label), as wide
    // as the font makes it.
    const std::string metrics = apptest::ReadBytes(m_folder.Path() / "data/fonts/title.fnt");
    SPFontGlyphs glyphs;
    ASSERT_TRUE(ParseFontMetrics(metrics.data(), static_cast<int32_t>(metrics.size()), 2.0f, 1.0f, glyphs));
    const float step = glyphs.advances['0'] - 2.5f;  // the pen's step over a digit
    int first = kWidth, last = -1;
    for (int y = 432; y < 432 + static_cast<int>(glyphs.lineHeight); ++y) {
        for (int x = 54; x < 140; ++x) {
            if (!Near(Pixel(x, y), 0xFFFFFF)) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    EXPECT_GE(first, 62);
    EXPECT_GT(last - first, 2.0f * step) << "three digits";
    EXPECT_LT(last - first, 3.0f * step) << "three digits";

    // The next check point lies off screen behind the car: the arrow points down from the bottom's
    // middle, where the life panel stands along the border (its top at 426), so it sits right
    // above the panel; drawn in cyan, unlike the towers' green arrows (centred on its place when
    // turned).
    float arrowX = 0.0f, arrowY = 0.0f;
    ASSERT_EQ(std::sscanf(apptest::ReadBytes(m_folder.Path() / "arrow.txt").c_str(), "%f %f", &arrowX, &arrowY), 2);
    EXPECT_NEAR(arrowX, kWidth / 2.0f, 2.0f) << "at the bottom's middle: behind the view, which looks along the car";
    EXPECT_LT(arrowY + 16.0f, 426.0f) << "above the life panel";
    EXPECT_GT(arrowY + 16.0f, 426.0f - 10.0f) << "right above it";
    const ArrowColours colours = ColoursAround(arrowX, arrowY);
    EXPECT_GT(colours.cyan, 100) << "the arrow shows at " << arrowX << ", " << arrowY << " (it blinks every 0.25 s)";
    EXPECT_EQ(colours.green, 0) << "the check point's arrow is not a tower's";
}

// The next check point in view, far ahead and to the left, where the course runs at the top of
// the screen: its arrow stays over its beacon, pointing down at it, and no panel of the HUD hides
// the beacon (its yellow stripes and lamp show under the arrow). Before, the arrow went as soon
// as the beacon came into view, and the life panel covered the top left.
TEST_F(InterfaceScreensTest, TheCheckPointInViewKeepsItsArrowOverItsBeaconAndNoPanelHidesIt) {
    PrepareHud("player", {-22.0f, -50.0f, 0.0f});
    Shoot(20, {{"VX_LEVEL", "level1"}});
    float arrowX = 0.0f, arrowY = 0.0f;
    ASSERT_EQ(std::sscanf(apptest::ReadBytes(m_folder.Path() / "arrow.txt").c_str(), "%f %f", &arrowX, &arrowY), 2);
    EXPECT_LT(arrowX, kWidth / 2.0f) << "over the beacon, left of the middle";
    EXPECT_GT(arrowX, 40.0f) << "not at the border";
    EXPECT_LT(arrowY, kHeight / 4.0f) << "over the beacon, far ahead";
    const ArrowColours colours = ColoursAround(arrowX, arrowY);
    EXPECT_GT(colours.cyan, 100) << "the arrow shows at " << arrowX << ", " << arrowY;
    int beacon = 0;
    for (int y = static_cast<int>(arrowY); y < static_cast<int>(arrowY) + 60; ++y) {
        for (int x = static_cast<int>(arrowX) - 20; x < static_cast<int>(arrowX) + 20; ++x) {
            beacon += x >= 0 && x < kWidth && Near(Pixel(x, y), 0xFFD040, 40);
        }
    }
    EXPECT_GT(beacon, 10) << "the beacon's yellow under the arrow";
}

}  // namespace

// The middle of the top third of the view, where the chase view shows the course far ahead: at the
// start of each mission, with the sample's HUD, it shows what it shows under a HUD of nothing but
// the arrows (the check point's, and the towers' toward a lamp that the screen's top edge cuts),
// pixel for pixel. Before, the weapon's name plate and its label stood there, the arrow to the far
// beacon across the plate's letters, and the mission's message below.
class TopThirdTest : public InterfaceScreensTest, public ::testing::WithParamInterface<int> {};

TEST_P(TopThirdTest, TheMiddleOfTheTopThirdShowsTheCourse) {
    const std::vector<std::pair<std::string, std::string>> mission = {
        {"VX_LEVEL", "level" + std::to_string(GetParam())}, {"VX_SEED", "3"}};
    Shoot(20, mission);
    const SPImage withHud = m_image;
    std::string arrows = "gamemenu\nhud.tga,256,256\nnone,off\nwindow\narrow 0,0,32,32,176,80,32,32,false\n";
    for (int tower = 1; tower <= 10; ++tower) {
        arrows += "window\narrow" + std::to_string(tower) + " 0,0,32,32,176,216,32,32,false\n";
    }
    m_folder.Write("data/interface/hud1024.int", arrows);
    Shoot(20, mission);
    int covered = 0;
    for (int y = 0; y < kHeight / 3; ++y) {
        for (int x = kWidth / 3; x < kWidth * 2 / 3; ++x) covered += !Near(PixelOf(withHud, x, y), Pixel(x, y), 8);
    }
    EXPECT_EQ(covered, 0) << "pixels of the HUD in the middle of the top third";
}

INSTANTIATE_TEST_SUITE_P(EveryMission, TopThirdTest, ::testing::Values(1, 2, 3));

namespace {

// A rectangle of the screen, in pixels, right and bottom excluded.
struct PixelBox {
    int left, top, right, bottom;
};

// The pixels inside the box whose colour is near the colour.
std::vector<Spot> PixelsOf(const SPImage& image, const PixelBox& box, uint32_t colour) {
    std::vector<Spot> spots;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (Near(PixelOf(image, x, y), colour, 8)) spots.push_back({static_cast<float>(x), static_cast<float>(y)});
        }
    }
    return spots;
}

// An arrow's axis: through its middle, along (alongX, alongY) toward its tip.
struct ArrowAxis {
    Spot middle;
    float alongX, alongY;

    // How far the point lies from the axis, and how far ahead of the arrow's middle.
    float Miss(Spot point) const { return std::fabs((point.x - middle.x) * alongY - (point.y - middle.y) * alongX); }
    float Ahead(Spot point) const { return (point.x - middle.x) * alongX + (point.y - middle.y) * alongY; }
};

// How many of the pixels the mirror across the axis puts on a pixel of the arrow too.
int MirroredOnTheArrow(const std::vector<Spot>& pixels, const ArrowAxis& axis) {
    std::set<std::pair<long, long>> taken;
    for (const Spot& pixel : pixels) taken.insert({std::lround(pixel.x), std::lround(pixel.y)});
    int mirrored = 0;
    for (const Spot& pixel : pixels) {
        const float ahead = axis.Ahead(pixel);
        const float x = 2.0f * (axis.middle.x + ahead * axis.alongX) - pixel.x;
        const float y = 2.0f * (axis.middle.y + ahead * axis.alongY) - pixel.y;
        mirrored += taken.count({std::lround(x), std::lround(y)}) > 0 ? 1 : 0;
    }
    return mirrored;
}

// The axis of the arrow whose pixels these are, toward its tip: the line through their middle
// across which they mirror best (the arrow is a dart, alike on either side), turned toward the end
// where the arrow reaches furthest on the axis itself: its nose, where the other end has its notch
// between the barbs.
ArrowAxis AxisOf(const std::vector<Spot>& pixels) {
    const Spot middle = MiddleOf(pixels);
    ArrowAxis best{middle, 1.0f, 0.0f};
    int bestMirrored = -1;
    for (int degree = 0; degree < 180; ++degree) {
        const float turn = static_cast<float>(degree) * kPi / 180.0f;
        const ArrowAxis axis{middle, std::cos(turn), std::sin(turn)};
        const int mirrored = MirroredOnTheArrow(pixels, axis);
        if (mirrored > bestMirrored) std::tie(best, bestMirrored) = std::pair{axis, mirrored};
    }
    constexpr float kFar = std::numeric_limits<float>::infinity();
    float front = -kFar, back = kFar, frontOnAxis = -kFar, backOnAxis = kFar;
    for (const Spot& pixel : pixels) {
        const float ahead = best.Ahead(pixel);
        front = std::max(front, ahead);
        back = std::min(back, ahead);
        if (best.Miss(pixel) > 1.0f) continue;
        frontOnAxis = std::max(frontOnAxis, ahead);
        backOnAxis = std::min(backOnAxis, ahead);
    }
    if (front - frontOnAxis > backOnAxis - back) best = {middle, -best.alongX, -best.alongY};
    return best;
}

// A mission whose first check point is moved to the place, and the corner whose plates then hide
// its beacon's lamp at the start.
struct CornerCase {
    int mission;
    PVector3 checkPoint;
    PixelBox corner;
};

void PrintTo(const CornerCase& c, std::ostream* out) { *out << "mission " << c.mission; }

class CheckPointInACornerTest : public InterfaceScreensTest, public ::testing::WithParamInterface<CornerCase> {};

// The first check point ahead and to the right in mission 1, its lamp between "Kills" and "Score"
// at the top right, and ahead and to the left in missions 2 and 3, under the weapon's label at the
// top left: the cyan arrow stands beside the texts, and its axis (as its pixels show it) passes
// within a few pixels of the lamp (as the same frame shows it under a HUD of nothing, where the
// middle of its glowing yellow lies). Before, the arrow stood beside the texts pointing straight
// down, at the ground: 60 to 80 pixels beside the lamp.
TEST_P(CheckPointInACornerTest, TheArrowBesideTheCornersTextsPointsAtTheBeaconsLamp) {
    const CornerCase& c = GetParam();
    const std::string level = "level" + std::to_string(c.mission);
    MoveRecords(level, "chk1_", c.checkPoint);
    const std::vector<std::pair<std::string, std::string>> mission = {{"VX_LEVEL", level}, {"VX_SEED", "3"}};
    Shoot(20, mission);
    const SPImage withHud = m_image;
    // A HUD of one pixel's window, so that the frame is drawn as under the HUD.
    m_folder.Write("data/interface/hud1024.int",
                   "gamemenu\nhud.tga,256,256\nnone,off\nwindow\ndot 0,0,1,1,64,32,8,8,true,lu\n");
    Shoot(20, mission);
    const std::vector<Spot> glow = PixelsOf(m_image, c.corner, 0xFFE040);
    ASSERT_GT(glow.size(), 100u) << "the lamp's glow in the corner";
    const Spot lamp = MiddleOf(glow);
    const std::vector<Spot> cyan = PixelsOf(withHud, {0, 0, kWidth, kHeight}, 0x40E0FF);
    ASSERT_GT(cyan.size(), 60u) << "the check point's arrow";
    const ArrowAxis arrow = AxisOf(cyan);
    EXPECT_LT(arrow.Miss(lamp), 6.0f) << "the arrow at " << arrow.middle.x << ", " << arrow.middle.y << " along "
                                      << arrow.alongX << ", " << arrow.alongY << "; the lamp at " << lamp.x << ", "
                                      << lamp.y;
    EXPECT_GT(arrow.Ahead(lamp), 0.0f) << "the lamp lies where the arrow's tip points";
}

constexpr PixelBox kTopRight{441, 0, kWidth, 160};
constexpr PixelBox kTopLeft{0, 0, 141, 160};

INSTANTIATE_TEST_SUITE_P(EveryMission, CheckPointInACornerTest,
                         ::testing::Values(CornerCase{1, {-22.0f, -8.0f, 0.0f}, kTopRight},
                                           CornerCase{2, {-24.0f, -40.0f, 0.0f}, kTopLeft},
                                           CornerCase{3, {-24.0f, -40.0f, 0.0f}, kTopLeft}));

}  // namespace
