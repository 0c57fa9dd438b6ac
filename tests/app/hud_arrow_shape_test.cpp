// The sample HUD's arrows read one way at a glance: drawn on the 640 x 480 screen and turned
// every 15 degrees, the check point's and a tower's arrow each show a shape clearly longer along
// the way it points than wide across it, whose pixel farthest from the shape's middle (its tip)
// lies the way it points. Before, both were triangles about as wide at the base as they were
// long (0.94 to 1.07 times), whose base corners a glance took for the tip once they turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <vector>

#include "InProcessGame.h"
#include "Render/PRender.h"
#include "Render/PRenderBlock.h"
#include "ScreenPixels.h"
#include "WorkingFolder.h"
#include "app/Application.h"
#include "core/SettingsVariables.h"
#include "interface/HudArrows.h"
#include "interface/PInterface.h"
#include "math/PMathConstants.h"

namespace {

using apptest::MiddleOf;
using apptest::Spot;

// An arrow of the sample HUD and the colour hud.tga paints it.
struct ArrowCase {
    const char* name;
    uint32_t colour;
};

void PrintTo(const ArrowCase& c, std::ostream* out) { *out << c.name; }

// An arrow as a frame shows it: how many pixels it covers, its extent along the way it points and
// across it (in pixels, a pixel counting whole), and how many degrees its tip lies off the way it
// points.
struct ArrowShape {
    size_t pixels = 0;
    float length = 0.0f, width = 0.0f, tipOff = 0.0f;
};

// Measures the pixels near the colour in the frame, the arrow's that points at angle (radians, 0
// up, clockwise).
ArrowShape Measure(const CapturedFrame& frame, uint32_t colour, float angle) {
    std::vector<Spot> pixels;
    for (int32_t y = 0; y < frame.height; ++y) {
        for (int32_t x = 0; x < frame.width; ++x) {
            if (apptest::Near(frame.Pixel(x, y) & 0xFFFFFFu, colour)) {
                pixels.push_back({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            }
        }
    }
    if (pixels.empty()) return {};
    const Spot middle = MiddleOf(pixels);
    const Spot along{std::sin(angle), -std::cos(angle)}, across{std::cos(angle), std::sin(angle)};
    constexpr float kFar = std::numeric_limits<float>::infinity();
    float lowAlong = kFar, highAlong = -kFar, lowAcross = kFar, highAcross = -kFar, farthest = -1.0f;
    Spot tip{0.0f, 0.0f};
    for (const Spot& pixel : pixels) {
        const float dx = pixel.x - middle.x, dy = pixel.y - middle.y;
        const float ahead = dx * along.x + dy * along.y, aside = dx * across.x + dy * across.y;
        lowAlong = std::min(lowAlong, ahead);
        highAlong = std::max(highAlong, ahead);
        lowAcross = std::min(lowAcross, aside);
        highAcross = std::max(highAcross, aside);
        if (std::hypot(dx, dy) > farthest) {
            farthest = std::hypot(dx, dy);
            tip = {dx, dy};
        }
    }
    const float off = std::remainder(AngleAlong(tip.x, tip.y) - angle, 2.0f * kPi);
    return {pixels.size(), highAlong - lowAlong + 1.0f, highAcross - lowAcross + 1.0f, std::fabs(off) * 180.0f / kPi};
}

class HudArrowShapeTest : public ::testing::TestWithParam<ArrowCase> {
protected:
    void SetUp() override {
        apptest::CopyGameFolder(VX_SAMPLE_DATA, m_folder.Path());
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }

    apptest::WorkingFolder m_folder;
};

TEST_P(HudArrowShapeTest, TheArrowIsLongerThanWideAndItsTipLiesTheWayItPoints) {
    CPApplication application;
    application.Init();
    TPtr<CPRender> render;
    ASSERT_TRUE(apptest::OpenWindowWithRenderer(application, render, 640, 480));
    ASSERT_EQ(g_screenWidth, 640);
    ASSERT_EQ(g_screenHeight, 480);
    TPtr<CPInterface> hud(new CPInterface);
    hud->Load("hud", 0);
    hud->Activate(200);
    for (const TPtr<CPWindow>& window : hud->GetElements()) window->SetVisible(false);
    CPWindow* arrow = hud->FindElement(GetParam().name);
    ASSERT_TRUE(arrow);
    arrow->SetVisible(true);
    const auto drawn = [&] {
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
        arrow->x = degrees != 0 ? 320.0f : 320.0f - arrow->w / 2.0f;
        arrow->y = degrees != 0 ? 240.0f : 240.0f - arrow->h / 2.0f;
        hud->BuildGeometry();
        const ArrowShape shape = Measure(drawn(), GetParam().colour, arrow->angle);
        ASSERT_GT(shape.pixels, 100u) << degrees << " degrees: the arrow shows";
        EXPECT_GE(shape.length, 1.6f * shape.width)
            << degrees << " degrees: " << shape.length << " long, " << shape.width << " wide";
        EXPECT_LE(shape.tipOff, 10.0f) << degrees << " degrees";
    }
    hud->Deactivate();
    hud = nullptr;
    render = nullptr;
    CollectGarbage();
}

INSTANTIATE_TEST_SUITE_P(SampleHud, HudArrowShapeTest,
                         ::testing::Values(ArrowCase{"arrow", 0x40E0FFu}, ArrowCase{"arrow1", 0xFFD040u}));

}  // namespace
