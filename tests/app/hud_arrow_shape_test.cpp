// The sample HUD's arrows read one way at a glance, in hud.tga and as the 640 x 480 and the
// 1024 x 768 screens draw them (the check point's and a tower's alike at 32 px) turned every 15
// degrees, over a grey ground: each covers at most 40% of itself turned half round about its
// centre of area, its colour touches the ground nowhere but through its dark rim, its front is its
// narrow end, its head is solid: across it the fill runs unbroken over half the arrow's width, and
// no white of the pictures beside it in hud.tga bleeds in at its edges: in hud.tga, the texels all
// round each arrow window's picture are transparent; and its tail is short and narrower than its
// head: at most three tenths of its length lie behind its widest row.
// Before, a head barely wider than its shaft covered 85% of itself so turned (the triangle before
// it 67%): turned toward WSW it read as pointing NE. Then a dart of two thin barbs, whose fill ran
// unbroken over a third of its width, met at a point of a few pixels of rim; players read it as a
// tick mark, the way its open end pointed, the more so at the 24 px the towers' arrow was drawn.
// And the towers' arrow, turned a quarter or half round, showed a white line along its back or
// side: the borders of the plates beside and below its cell, sampled at the edge of its window; the
// check point's, turned toward the west, a white line along it from the border of the plate left of
// its cell in hud.tga's top right corner. And the dart's two legs, as wide apart as its head and a
// third of its length behind it, read turned S to SSE as a tick mark pointing SW, and turned N to
// NW, one leg trailing long, as pointing NE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "InProcessGame.h"
#include "Render/ImageDecoders.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"
#include "ScreenPixels.h"
#include "WorkingFolder.h"
#include "app/Application.h"
#include "core/SettingsVariables.h"
#include "interface/HudArrows.h"
#include "interface/PInterface.h"
#include "interface/PInterfaceLayout.h"
#include "math/PMathConstants.h"

namespace {

// An arrow of the sample HUD: its window, the colour hud.tga paints it and how big the HUD draws it.
struct ArrowCase {
    const char* name;
    uint32_t colour;
    float drawnSize;
};

void PrintTo(const ArrowCase& c, std::ostream* out) { *out << c.name; }

constexpr ArrowCase kCheckPointArrow{"arrow", 0x40E0FFu, 32.0f};
constexpr ArrowCase kTowerArrow{"arrow1", 0xA0FF40u, 32.0f};

// A screen size the game offers.
struct ScreenSize {
    int width, height;
};

void PrintTo(const ScreenSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

constexpr uint32_t kRimColour = 0x101010u;
constexpr float kMostHalfTurnShare = 0.40f;
constexpr float kLeastSolidWidthShare = 0.5f;
constexpr float kMostTailLengthShare = 0.3f;
constexpr float kMostBackWidthShare = 0.95f;

// What a pixel of an arrow's picture shows.
enum class Kind : uint8_t { Ground, Rim, Fill };

// A picture sorted into the arrow's fill, its rim and the ground around it.
struct ArrowPicture {
    int width = 0, height = 0;
    std::vector<Kind> kinds;

    Kind At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return Kind::Ground;
        return kinds[static_cast<size_t>(y * width + x)];
    }
};

// The picture's pixels sorted by the fill's colour; pixelAt(x, y) gives 0xAARRGGBB, where a
// transparent pixel is ground.
template <typename PixelAt>
ArrowPicture Sort(int width, int height, uint32_t colour, PixelAt pixelAt) {
    ArrowPicture picture{width, height, {}};
    picture.kinds.reserve(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixelAt(x, y);
            const bool seen = (pixel >> 24) != 0;
            picture.kinds.push_back(!seen                                              ? Kind::Ground
                                    : apptest::Near(pixel & 0xFFFFFFu, colour)         ? Kind::Fill
                                    : apptest::Near(pixel & 0xFFFFFFu, kRimColour, 24) ? Kind::Rim
                                                                                       : Kind::Ground);
        }
    }
    return picture;
}

struct Pixel {
    int x, y;
};

// hud.tga of a game folder: its texels as 0xAARRGGBB, row by row from the top.
struct HudTexture {
    int width = 0, height = 0;
    std::vector<uint32_t> texels;

    bool Holds(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t At(int x, int y) const { return texels[static_cast<size_t>(y * width + x)]; }
};

HudTexture ReadHudTexture(const std::filesystem::path& game) {
    const std::string file = apptest::ReadBytes(game / "data" / "textures" / "hud.tga");
    SPImage image;
    std::string error;
    HudTexture texture;
    if (!DecodeTga(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image, error)) {
        ADD_FAILURE() << "hud.tga: " << error;
        return texture;
    }
    texture.width = static_cast<int>(image.width);
    texture.height = static_cast<int>(image.height);
    const auto first = reinterpret_cast<const uint32_t*>(image.levels[0].data());
    texture.texels.assign(first, first + static_cast<size_t>(image.width) * image.height);
    return texture;
}

// An arrow window of the sample HUD (`arrow`, `arrow1` on) as hud1024.int gives it: its name and
// the box of hud.tga it draws, in texels.
struct ArrowWindow {
    std::string name;
    apptest::Box cell;
};

std::vector<ArrowWindow> HudArrowWindows(const std::filesystem::path& game) {
    const std::string bytes = apptest::ReadBytes(game / "data" / "interface" / "hud1024.int");
    const SPInterfaceLayout layout = ParseInterfaceLayout(bytes.data(), static_cast<int32_t>(bytes.size()));
    const auto texels = [](float coordinate, int32_t size) {
        return static_cast<int>(std::lround(coordinate * static_cast<float>(size)));
    };
    std::vector<ArrowWindow> arrows;
    for (const SPLayoutElement& element : layout.elements) {
        if (element.kind != SPLayoutElement::Kind::Window) continue;
        const SPWindowDef& window = element.looks.front();
        const bool arrow =
            window.name.rfind("arrow", 0) == 0 && window.name.find_first_not_of("0123456789", 5) == std::string::npos;
        if (!arrow) continue;
        arrows.push_back({window.name,
                          {texels(window.left, layout.textureWidth), texels(window.top, layout.textureHeight),
                           texels(window.right, layout.textureWidth), texels(window.bottom, layout.textureHeight)}});
    }
    return arrows;
}

// The box of the sample HUD's arrow window of that name in hud.tga (an empty box, and a test
// failure, when hud1024.int has no such window).
apptest::Box HudArrowCell(const std::filesystem::path& game, const std::string& name) {
    for (const ArrowWindow& arrow : HudArrowWindows(game)) {
        if (arrow.name == name) return arrow.cell;
    }
    ADD_FAILURE() << "hud1024.int has no window " << name;
    return {0, 0, 0, 0};
}

// The ring one texel wide all round a box of hud.tga, which a filtered draw of the box blends in at
// its edges: how many of its texels lie beyond the texture's edge, where the sampler brings in
// texels the box cannot vouch for, and those that are not fully transparent, another picture's.
struct Ring {
    int beyondEdge = 0;
    std::vector<Pixel> opaque;
};

Ring RingRound(const HudTexture& texture, const apptest::Box& box) {
    Ring ring;
    for (int y = box.top - 1; y <= box.bottom; ++y) {
        for (int x = box.left - 1; x <= box.right; ++x) {
            if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) continue;
            if (!texture.Holds(x, y)) {
                ++ring.beyondEdge;
            } else if ((texture.At(x, y) >> 24) != 0) {
                ring.opaque.push_back({x, y});
            }
        }
    }
    return ring;
}

std::vector<Pixel> ArrowPixels(const ArrowPicture& picture) {
    std::vector<Pixel> pixels;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != Kind::Ground) pixels.push_back({x, y});
        }
    }
    return pixels;
}

// The share of the arrow's pixels (fill and rim) that the arrow turned half round about its centre
// of area covers too.
float HalfTurnShare(const ArrowPicture& picture) {
    const std::vector<Pixel> pixels = ArrowPixels(picture);
    if (pixels.empty()) return 0.0f;
    double sumX = 0.0, sumY = 0.0;
    for (const Pixel& pixel : pixels) {
        sumX += pixel.x;
        sumY += pixel.y;
    }
    const double twiceX = 2.0 * sumX / static_cast<double>(pixels.size());
    const double twiceY = 2.0 * sumY / static_cast<double>(pixels.size());
    size_t shared = 0;
    for (const Pixel& pixel : pixels) {
        const auto x = static_cast<int>(std::lround(twiceX - pixel.x));
        const auto y = static_cast<int>(std::lround(twiceY - pixel.y));
        if (picture.At(x, y) != Kind::Ground) ++shared;
    }
    return static_cast<float>(shared) / static_cast<float>(pixels.size());
}

// How many sides of fill pixels touch the ground: none where a dark rim runs all round.
int BareSides(const ArrowPicture& picture) {
    int bare = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != Kind::Fill) continue;
            for (const Pixel step : {Pixel{1, 0}, Pixel{-1, 0}, Pixel{0, 1}, Pixel{0, -1}}) {
                if (picture.At(x + step.x, y + step.y) == Kind::Ground) ++bare;
            }
        }
    }
    return bare;
}

// How wide the front quarter of the arrow pointing at angle (radians, 0 up, clockwise) is, as a
// share of the whole arrow's width across the way it points: small where one tip leads.
float FrontWidthShare(const ArrowPicture& picture, float angle) {
    const std::vector<Pixel> pixels = ArrowPixels(picture);
    const float alongX = std::sin(angle), alongY = -std::cos(angle);
    constexpr float kFar = std::numeric_limits<float>::infinity();
    float lowAlong = kFar, highAlong = -kFar;
    for (const Pixel& pixel : pixels) {
        const float ahead = static_cast<float>(pixel.x) * alongX + static_cast<float>(pixel.y) * alongY;
        lowAlong = std::min(lowAlong, ahead);
        highAlong = std::max(highAlong, ahead);
    }
    const float frontFrom = highAlong - (highAlong - lowAlong + 1.0f) / 4.0f;
    float low = kFar, high = -kFar, frontLow = kFar, frontHigh = -kFar;
    for (const Pixel& pixel : pixels) {
        const float x = static_cast<float>(pixel.x), y = static_cast<float>(pixel.y);
        const float aside = -x * alongY + y * alongX;
        low = std::min(low, aside);
        high = std::max(high, aside);
        if (x * alongX + y * alongY >= frontFrom) {
            frontLow = std::min(frontLow, aside);
            frontHigh = std::max(frontHigh, aside);
        }
    }
    return pixels.empty() ? 1.0f : (frontHigh - frontLow + 1.0f) / (high - low + 1.0f);
}

// What lies behind the arrow's head, the arrow pointing at angle (radians, 0 up, clockwise): its
// rows one pixel deep across it, the front-most of its widest (within a pixel) and the rows behind
// it, as a share of the arrow's length; and its back row's width as a share of the widest. Long
// legs behind the head, as wide apart as it, read as the strokes of a tick mark or a fork.
struct Tail {
    float lengthShare, backWidthShare;
};

Tail TailOf(const ArrowPicture& picture, float angle) {
    const float alongX = std::sin(angle), alongY = -std::cos(angle);
    std::map<int, std::pair<float, float>> rows;  // across each row: its lowest and highest
    for (const Pixel& pixel : ArrowPixels(picture)) {
        const float x = static_cast<float>(pixel.x), y = static_cast<float>(pixel.y);
        const float aside = -x * alongY + y * alongX;
        const auto [row, added] = rows.try_emplace(static_cast<int>(std::floor(x * alongX + y * alongY)), aside, aside);
        row->second = {std::min(row->second.first, aside), std::max(row->second.second, aside)};
    }
    if (rows.empty()) return {1.0f, 1.0f};
    const auto width = [](const std::pair<float, float>& row) { return row.second - row.first + 1.0f; };
    float widest = 0.0f;
    for (const auto& [ahead, row] : rows) widest = std::max(widest, width(row));
    int shoulders = rows.begin()->first;
    for (const auto& [ahead, row] : rows) {
        if (width(row) >= widest - 1.0f) shoulders = ahead;
    }
    const int back = rows.begin()->first, nose = rows.rbegin()->first;
    return {static_cast<float>(shoulders - back + 1) / static_cast<float>(nose - back + 1),
            width(rows.begin()->second) / widest};
}

// A test on a copy of the sample game, whose windows SDL's offscreen driver opens.
template <typename Param>
class OnSampleGame : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path());
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

    apptest::WorkingFolder m_folder;
};

// How wide the arrow pointing at angle (radians, 0 up, clockwise) is solid: the longest unbroken
// run of fill across the way it points, as a share of the whole arrow's width that way. Large where
// a solid head leads, small where two thin barbs meet at a point of rim.
float SolidWidthShare(const ArrowPicture& picture, float angle) {
    const float alongX = std::sin(angle), alongY = -std::cos(angle);
    const auto aside = [&](const Pixel& pixel) {
        return -static_cast<float>(pixel.x) * alongY + static_cast<float>(pixel.y) * alongX;
    };
    // The fill's pixels in rows one pixel deep across the arrow, each row's sorted across it.
    std::map<int, std::vector<float>> rows;
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (const Pixel& pixel : ArrowPixels(picture)) {
        low = std::min(low, aside(pixel));
        high = std::max(high, aside(pixel));
        if (picture.At(pixel.x, pixel.y) != Kind::Fill) continue;
        const float ahead = static_cast<float>(pixel.x) * alongX + static_cast<float>(pixel.y) * alongY;
        rows[static_cast<int>(std::floor(ahead))].push_back(aside(pixel));
    }
    // Neighbours of a turned grid lie up to the diagonal apart; rim or ground between fill pixels
    // puts them further.
    constexpr float kUnbroken = 1.5f;
    float longest = 0.0f;
    for (auto& [ahead, across] : rows) {
        std::sort(across.begin(), across.end());
        for (size_t first = 0, last = 0; last < across.size(); ++last) {
            if (last > 0 && across[last] - across[last - 1] > kUnbroken) first = last;
            longest = std::max(longest, across[last] - across[first] + 1.0f);
        }
    }
    return longest / (high - low + 1.0f);
}

// The frame's pixels light in every channel: none of the arrows' colours, their rim or the grey
// ground, nor any blend of them, but the white borders of hud.tga's other pictures.
int LightPixels(const CapturedFrame& frame) {
    return static_cast<int>(std::count_if(frame.pixels.begin(), frame.pixels.end(), [](uint32_t pixel) {
        return (pixel & 0xFF) >= 0xC0 && (pixel >> 8 & 0xFF) >= 0xC0 && (pixel >> 16 & 0xFF) >= 0xC0;
    }));
}

class HudArrowShapeTest : public OnSampleGame<ArrowCase> {};
class HudArrowDrawnShapeTest : public OnSampleGame<std::tuple<ArrowCase, ScreenSize>> {};

TEST(HudArrowPictureTest, NoArrowWindowSamplesAnotherPictureOfHudTga) {
    const std::filesystem::path game = VX_SAMPLE_DATA;
    const HudTexture texture = ReadHudTexture(game);
    const std::vector<ArrowWindow> arrows = HudArrowWindows(game);
    ASSERT_EQ(arrows.size(), 11u) << "arrow and arrow1 to arrow10";
    for (const ArrowWindow& arrow : arrows) {
        const Ring ring = RingRound(texture, arrow.cell);
        const auto where = [&] {
            std::ostringstream text;
            text << arrow.name << " draws hud.tga's (" << arrow.cell.left << ", " << arrow.cell.top << ") to ("
                 << arrow.cell.right << ", " << arrow.cell.bottom << ")";
            return text.str();
        };
        EXPECT_EQ(ring.beyondEdge, 0) << where() << ": texels round it lie beyond the texture's edge";
        EXPECT_TRUE(ring.opaque.empty()) << where() << ": " << ring.opaque.size()
                                         << " texels round it are not transparent, the first at ("
                                         << ring.opaque.front().x << ", " << ring.opaque.front().y << ")";
    }
}

TEST_P(HudArrowShapeTest, InHudTgaTheArrowIsADartWithADarkRim) {
    const HudTexture texture = ReadHudTexture(m_folder.Path());
    ASSERT_FALSE(texture.texels.empty());
    const apptest::Box cell = HudArrowCell(m_folder.Path(), GetParam().name);
    ASSERT_EQ(cell.right - cell.left, 32);
    ASSERT_EQ(cell.bottom - cell.top, 32);
    const ArrowPicture arrow =
        Sort(32, 32, GetParam().colour, [&](int x, int y) { return texture.At(cell.left + x, cell.top + y); });
    EXPECT_LE(HalfTurnShare(arrow), kMostHalfTurnShare);
    EXPECT_EQ(BareSides(arrow), 0);
    EXPECT_LE(FrontWidthShare(arrow, 0.0f), 0.5f);
    EXPECT_GE(SolidWidthShare(arrow, 0.0f), kLeastSolidWidthShare);
    const Tail tail = TailOf(arrow, 0.0f);
    EXPECT_LE(tail.lengthShare, kMostTailLengthShare);
    EXPECT_LE(tail.backWidthShare, kMostBackWidthShare);
}

TEST_P(HudArrowDrawnShapeTest, DrawnTurnedEvery15DegreesTheArrowReadsOneWay) {
    const auto [arrowCase, screen] = GetParam();
    const float width = static_cast<float>(screen.width), height = static_cast<float>(screen.height);
    m_folder.Write("config.cfg", "screenWidth = " + std::to_string(screen.width) +
                                     "\nscreenHeight = " + std::to_string(screen.height) + "\n");
    CPApplication application;
    application.Init();
    TPtr<CPRender> render;
    ASSERT_TRUE(apptest::OpenWindowWithRenderer(application, render, screen.width, screen.height));
    ASSERT_EQ(g_screenWidth, screen.width);
    ASSERT_EQ(g_screenHeight, screen.height);
    TPtr<CPInterface> hud(new CPInterface);
    hud->Load("hud", 0);
    hud->Activate(200);
    for (const TPtr<CPWindow>& window : hud->GetElements()) window->SetVisible(false);
    // The HUD's first window, under every other, becomes a grey ground over the whole screen: a
    // texel of the mine layer's sign, where no white of hud.tga blends in.
    CPWindow* ground = hud->GetElements().front().Get();
    ground->Load(SPWindowDef{"ground", -4.0f, -4.0f, width + 8.0f, height + 8.0f, 144.0f / 256.0f, 48.0f / 256.0f,
                             145.0f / 256.0f, 49.0f / 256.0f, true, ""},
                 screen.width, screen.height);
    CPWindow* arrow = hud->FindElement(arrowCase.name);
    ASSERT_TRUE(arrow);
    ASSERT_EQ(arrow->w, arrowCase.drawnSize);
    ASSERT_EQ(arrow->h, arrowCase.drawnSize);
    arrow->SetVisible(true);
    const auto drawn = [&]() -> const CapturedFrame& {
        render->GetRenderBlock()->AddObjectTree(hud);
        render->CaptureNextFrame();
        render->Update();
        return render->GetCapturedFrame();
    };
    // The renderer fills the buffers of what it is first handed at the start of the next frame.
    drawn();
    for (int degrees = 0; degrees < 360; degrees += 15) {
        // In the screen's middle: a turned window turns about its centre, which stands at its
        // place; one pointing up stands at its top-left corner.
        arrow->angle = static_cast<float>(degrees) * kPi / 180.0f;
        arrow->x = degrees != 0 ? width / 2.0f : (width - arrow->w) / 2.0f;
        arrow->y = degrees != 0 ? height / 2.0f : (height - arrow->h) / 2.0f;
        hud->BuildGeometry();
        const CapturedFrame& frame = drawn();
        const ArrowPicture shape = Sort(frame.width, frame.height, arrowCase.colour,
                                        [&](int x, int y) { return 0xFF000000u | frame.Pixel(x, y); });
        const size_t fill = static_cast<size_t>(std::count(shape.kinds.begin(), shape.kinds.end(), Kind::Fill));
        ASSERT_GT(fill, 20u) << degrees << " degrees: the arrow shows";
        EXPECT_LE(HalfTurnShare(shape), kMostHalfTurnShare) << degrees << " degrees";
        EXPECT_EQ(BareSides(shape), 0) << degrees << " degrees: the fill meets the ground";
        EXPECT_LE(FrontWidthShare(shape, arrow->angle), 0.5f) << degrees << " degrees";
        EXPECT_GE(SolidWidthShare(shape, arrow->angle), kLeastSolidWidthShare) << degrees << " degrees";
        const Tail tail = TailOf(shape, arrow->angle);
        EXPECT_LE(tail.lengthShare, kMostTailLengthShare) << degrees << " degrees: the legs run long";
        EXPECT_LE(tail.backWidthShare, kMostBackWidthShare) << degrees << " degrees: the legs stand as wide as the head";
        EXPECT_EQ(LightPixels(frame), 0) << degrees << " degrees: a neighbour's white bleeds in at the edge";
    }
    hud->Deactivate();
    hud = nullptr;
    render = nullptr;
    CollectGarbage();
}

INSTANTIATE_TEST_SUITE_P(SampleHud, HudArrowShapeTest, ::testing::Values(kCheckPointArrow, kTowerArrow));
INSTANTIATE_TEST_SUITE_P(SampleHud, HudArrowDrawnShapeTest,
                         ::testing::Combine(::testing::Values(kCheckPointArrow, kTowerArrow),
                                            ::testing::Values(ScreenSize{640, 480}, ScreenSize{1024, 768})));

}  // namespace
