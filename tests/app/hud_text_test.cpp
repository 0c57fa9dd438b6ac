// The sample HUD's words as the 640 x 480 and the 1024 x 768 screens draw them: every text reads
// on white ground (the course's red and white fence, the super weapon's flash) as on dark, a dark
// rim all round its glyphs; and the statistics text (statistic = 1) stands clear of every plate and
// text of the HUD.
// Before, the glyphs were white with nothing round them: over white ground the words were gone,
// and the statistics' two lines stood over the weapon's name plate ("FRAMES 025" over "LIGHT GUN").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "InProcessGame.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"
#include "Render/PRenderObject.h"
#include "ScreenPixels.h"
#include "WorkingFolder.h"
#include "app/Application.h"
#include "core/SettingsVariables.h"
#include "interface/PFontManager.h"
#include "interface/PInterface.h"

namespace {

// A screen size the game offers.
struct ScreenSize {
    int width, height;
};

void PrintTo(const ScreenSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

// A ground screen under the HUD (layer 199): one window over the whole screen, white.
constexpr char kGroundLayout[] = "none\nwhite.tga,1,1\nnone,off\nwindow\nground 0,0,1024,768,0,0,1,1,true,stretch\n";

// A one-texel TGA, opaque white.
std::string WhiteTexture() {
    std::string tga(18, '\0');
    tga[2] = 2;    // true colour
    tga[12] = 1;   // 1 wide
    tga[14] = 1;   // 1 high
    tga[16] = 32;  // bits a pixel
    tga[17] = 0x28;
    return tga + std::string(4, '\xFF');
}

// What a glyph's pixel over black ground is at least (its body), and a pixel of the ground beside
// it at most; over white ground that pixel must be at most kDark, so the glyph's edge shows.
constexpr int kBody = 0xC0;
constexpr int kGround = 0x40;
constexpr int kDark = 0x80;

int Brightness(uint32_t pixel) {
    return std::max(
        {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF), static_cast<int>(pixel & 0xFF)});
}

// A box of the screen, in whole pixels, right and bottom excluded.
struct Box {
    int left, top, right, bottom;

    bool Meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "(" << box.left << ", " << box.top << ") to (" << box.right << ", " << box.bottom << ")";
}

// The box round a text's glyph quads.
Box TextBox(const SPInterfaceText& text) {
    Box box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const SPVertex& vertex : text.object->GetAttachment().Get<CPRenderObject>()->GetVertices()) {
        box.left = std::min(box.left, static_cast<int>(vertex.position.x));
        box.top = std::min(box.top, static_cast<int>(vertex.position.y));
        box.right = std::max(box.right, static_cast<int>(vertex.position.x) + 1);
        box.bottom = std::max(box.bottom, static_cast<int>(vertex.position.y) + 1);
    }
    return box;
}

// The edges of a text's glyphs in a box: each pair of side by side pixels, the one a glyph's body
// over black ground, the other ground; how many there are and how many of them show over white
// ground (the ground pixel dark there), the first that does not.
struct Edges {
    int count = 0;
    int shown = 0;
    int firstBareX = -1, firstBareY = -1;
};

Edges EdgesIn(const CapturedFrame& overBlack, const CapturedFrame& overWhite, const Box& box) {
    Edges edges;
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < overBlack.width && y < overBlack.height; };
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, overBlack.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, overBlack.width); ++x) {
            if (Brightness(overBlack.Pixel(x, y)) < kBody) continue;
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int gx = x + dx, gy = y + dy;
                if (!inside(gx, gy) || Brightness(overBlack.Pixel(gx, gy)) > kGround) continue;
                ++edges.count;
                if (Brightness(overWhite.Pixel(gx, gy)) <= kDark) {
                    ++edges.shown;
                } else if (edges.firstBareX < 0) {
                    edges.firstBareX = gx;
                    edges.firstBareY = gy;
                }
            }
        }
    }
    return edges;
}

// The box round the frame's pixels of the statistics text (bright yellow over its black shadow);
// an empty box when there are none.
Box StatisticsBox(const CapturedFrame& frame) {
    Box box{frame.width, frame.height, 0, 0};
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (!apptest::Near(frame.Pixel(x, y) & 0xFFFFFFu, 0xFFE040u, 24)) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    return box;
}

// Whether a HUD window has a place of its own in the layout: the arrows and the marks of a hit
// are placed by the HUD as they show.
bool PlacedByLayout(const CPWindow& window) {
    const std::string& name = window.GetName();
    return name.rfind("arrow", 0) != 0 && name.rfind("hit_", 0) != 0;
}

// The sample HUD on a screen of the game's sizes, over a ground screen that shows white or not at
// all (black, the renderer's clear colour), the texts showing what the game writes into them.
class HudTextTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path());
        m_folder.Write("data/interface/ground1024.int", kGroundLayout);
        m_folder.Write("data/textures/white.tga", WhiteTexture());
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const ScreenSize screen = GetParam();
        m_folder.Write("config.cfg", "screenWidth = " + std::to_string(screen.width) +
                                         "\nscreenHeight = " + std::to_string(screen.height) + "\n");
        m_statistic = g_statistic;
        m_application.Init();
        ASSERT_TRUE(apptest::OpenWindowWithRenderer(m_application, m_render, screen.width, screen.height));
        ASSERT_EQ(g_screenWidth, screen.width);
        ASSERT_EQ(g_screenHeight, screen.height);
        ASSERT_TRUE(m_fonts.Load());
        m_ground = new CPInterface;
        m_ground->Load("ground", -1);
        ASSERT_EQ(m_ground->GetElements().size(), 1u);
        m_ground->Activate(200);
        m_hud = new CPInterface;
        m_hud->Load("hud", 0);
        m_hud->Activate(200);
        for (const auto& [name, text] : {std::pair{"score", "000600"}, std::pair{"time", "02:46"},
                                         std::pair{"message", "The gate ahead of you is open"}}) {
            m_hud->SetTextString(name, text);
        }
        // The renderer fills the buffers of what it is first handed at the start of the next frame.
        Drawn();
    }

    void TearDown() override {
        g_statistic = m_statistic;
        if (m_hud) m_hud->Deactivate();
        if (m_ground) m_ground->Deactivate();
        m_hud = nullptr;
        m_ground = nullptr;
        m_render = nullptr;
        CollectGarbage();
        unsetenv("SDL_VIDEODRIVER");
    }

    const CapturedFrame& Drawn() {
        m_render->GetRenderBlock()->AddObjectTree(m_ground);
        m_render->GetRenderBlock()->AddObjectTree(m_hud);
        m_render->CaptureNextFrame();
        m_render->Update();
        return m_render->GetCapturedFrame();
    }

    // The frame drawn with the ground shown or not.
    CapturedFrame DrawnOverGround(bool white) {
        m_ground->GetElements().front()->SetVisible(white);
        m_ground->BuildGeometry();
        Drawn();
        return Drawn();
    }

    apptest::WorkingFolder m_folder;
    CPApplication m_application;
    TPtr<CPRender> m_render;
    CPFontManager m_fonts;
    TPtr<CPInterface> m_ground;
    TPtr<CPInterface> m_hud;
    int32_t m_statistic = 0;
};

TEST_P(HudTextTest, EveryTextsGlyphsShowTheirEdgeOnWhiteGround) {
    for (const TPtr<CPWindow>& window : m_hud->GetElements()) window->SetVisible(false);
    m_hud->BuildGeometry();
    const CapturedFrame overBlack = DrawnOverGround(false);
    const CapturedFrame overWhite = DrawnOverGround(true);
    ASSERT_FALSE(overBlack.pixels.empty());
    ASSERT_FALSE(overWhite.pixels.empty());
    ASSERT_GE(m_hud->GetTexts().size(), 14u);
    for (const auto& [name, text] : m_hud->GetTexts()) {
        const Box box = TextBox(text);
        const Edges edges = EdgesIn(overBlack, overWhite, box);
        EXPECT_GT(edges.count, 10) << name << " at " << box << ": the text shows over black ground";
        EXPECT_EQ(edges.shown, edges.count)
            << name << " at " << box << ": " << edges.count - edges.shown << " of " << edges.count
            << " edges of its glyphs are lost on white ground, the first beside (" << edges.firstBareX << ", "
            << edges.firstBareY << ")";
    }
}

TEST_P(HudTextTest, TheStatisticsTextStandsClearOfThePlatesAndTexts) {
    std::vector<std::pair<std::string, Box>> hud;
    for (const TPtr<CPWindow>& window : m_hud->GetElements()) {
        if (!PlacedByLayout(*window)) continue;
        hud.emplace_back(window->GetName(),
                         Box{static_cast<int>(window->x), static_cast<int>(window->y),
                             static_cast<int>(window->x + window->w), static_cast<int>(window->y + window->h)});
        window->SetVisible(false);
    }
    for (const auto& [name, text] : m_hud->GetTexts()) {
        hud.emplace_back(name, TextBox(text));
        text.object->SetVisible(false);
    }
    m_hud->BuildGeometry();
    g_statistic = 1;
    const CapturedFrame frame = DrawnOverGround(false);
    ASSERT_FALSE(frame.pixels.empty());
    const Box statistics = StatisticsBox(frame);
    ASSERT_GT(statistics.right - statistics.left, 200) << "the statistics show";
    ASSERT_GT(statistics.bottom - statistics.top, 20) << "both lines";
    for (const auto& [name, box] : hud) {
        EXPECT_FALSE(statistics.Meets(box)) << "the statistics at " << statistics << " meet " << name << " at " << box;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleHud, HudTextTest, ::testing::Values(ScreenSize{640, 480}, ScreenSize{1024, 768}));

}  // namespace
