// The renderer's frame: lights, fade, statistics text, debug lines, device reset and resize.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "Render/PDeviceObject.h"
#include "Render/PGameObject.h"
#include "core/PGlobalTimer.h"
#include "core/SettingsVariables.h"
#include "support/AllocationCounter.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "support/FakeClock.h"
#include "renderer_fixture.h"

namespace rendertest {
namespace {

using platform::gfx::Light;
using platform::gfx::LightType;

// A directional light shining straight into the screen.
Light Directional(float red, float green, float blue) {
    // The empty braces zero every field not set below. The direction +z points into the screen.
    Light light{};
    light.type = LightType::Directional;
    light.diffuse = {red, green, blue, 1.0f};
    light.direction = {0.0f, 0.0f, 1.0f};
    return light;
}

// A device object that hands the renderer a light whenever the device is reset, as the level
// does.
class LightOnReset : public IPDeviceObject {
public:
    void OnLostDevice() override {}
    // The light is added from inside the reset itself. The reset test checks that the renderer
    // drops it.
    void OnResetDevice() override { GetRender()->AddLight(Directional(1.0f, 0.0f, 0.0f)); }
};

class RendererFrameTest : public RendererTest {
protected:
    // The lit quad's centre in a frame with these lights.
    uint32_t LitCentre(const std::vector<Light>& lights) {
        // Layer 40 gets the pixel camera so the full-screen quad lands on the whole screen.
        Render().SetLayerCamera(40, PixelCamera());
        TPtr<CPRenderObject> quad = FullScreenQuad(Material(40, kLit), kWhite);
        // The lights are added in every handover, because a frame that is not drawn lets go of its
        // lights and objects.
        const CapturedFrame frame = Drawn([&] {
            for (const Light& light : lights) Render().AddLight(light);
            Block().AddRenderObject(quad);
        });
        EXPECT_FALSE(frame.pixels.empty());
        // Returning 0 on an empty frame avoids reading a pixel that does not exist; the EXPECT
        // above has already recorded the failure.
        return frame.pixels.empty() ? 0 : frame.Pixel(kMiddleX, kMiddleY);
    }

    // Red is bits 16–23 of 0xAARRGGBB.
    static int Red(uint32_t colour) { return static_cast<int>((colour >> 16) & 0xFF); }
};

TEST_F(RendererFrameTest, TheThirtyFirstLightOfAFrameIsIgnored) {
    // kMaxLights dark lights fill every slot, so unlit is the quad with no colour from any light.
    const std::vector<Light> dark(CPRender::kMaxLights, Directional(0.0f, 0.0f, 0.0f));
    const uint32_t unlit = LitCentre(dark);

    std::vector<Light> firstIsRed = dark;
    firstIsRed.front() = Directional(1.0f, 0.0f, 0.0f);
    const uint32_t lit = LitCentre(firstIsRed);
    // A margin of 50 on red separates a real red light from rounding.
    EXPECT_GT(Red(lit), Red(unlit) + 50) << "a red light in the first slot shows";

    std::vector<Light> thirtyFirstIsRed = dark;
    // The red light comes after all kMaxLights slots are full. It must change nothing, so the
    // centre still matches unlit.
    thirtyFirstIsRed.push_back(Directional(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(ColourNear(unlit, LitCentre(thirtyFirstIsRed)));
}

TEST_F(RendererFrameTest, HalfFadeOverWhiteReads128) {
    TPtr<CPRenderObject> quad = FullScreenQuad(Material(200), kWhite);
    // Half fade over white reads 0x80 = 128 in each channel. It is checked at the centre and near
    // two opposite corners to show the fade covers the whole screen.
    Render().SetFade(0.5f);
    const CapturedFrame frame = Drawn([&] { Block().AddRenderObject(quad); });
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(ColourNear(0xFF808080u, frame.Pixel(kMiddleX, kMiddleY)));
    EXPECT_TRUE(ColourNear(0xFF808080u, frame.Pixel(1, 1)));
    EXPECT_TRUE(ColourNear(0xFF808080u, frame.Pixel(kWidth - 2, kHeight - 2)));
}

struct FadeCase {
    float level;
    uint32_t overWhite;
};

class FadeLevelTest : public RendererTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeLevelTest, FadeLevelsOutsideTheRangeCountAsItsEnds) {
    TPtr<CPRenderObject> quad = FullScreenQuad(Material(200), kWhite);
    Render().SetFade(GetParam().level);
    const CapturedFrame frame = Drawn([&] { Block().AddRenderObject(quad); });
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(ColourNear(GetParam().overWhite, frame.Pixel(kMiddleX, kMiddleY)));
}

// Levels are clamped: 3 acts as 1 (white) and -2 as 0 (black). 0.25 × 255 = 63.75, which is within
// the tolerance of 0x40 = 64.
INSTANTIATE_TEST_SUITE_P(Levels, FadeLevelTest,
                         ::testing::Values(FadeCase{1.0f, kWhite}, FadeCase{3.0f, kWhite}, FadeCase{0.0f, kBlack},
                                           FadeCase{-2.0f, kBlack}, FadeCase{0.25f, 0xFF404040u}));

TEST_F(RendererFrameTest, TheStatisticsTextLiesUnderTheFade) {
    // Turning on the statistics is what makes the renderer draw the text.
    g_statistic = 1;
    // The text stands below the HUD's top corners: the window of the smallest game screen shows it.
    SDL_SetWindowSize(static_cast<SDL_Window*>(GetWindow().Handle()), 640, 480);
    // The back buffer only takes the new window size after a reset, as the resize test shows.
    Render().ResetDevice();
    // The text's bright yellow, 0xFFFFE040.
    auto textPixels = [](const CapturedFrame& frame) {
        return std::count_if(frame.pixels.begin(), frame.pixels.end(), [](uint32_t pixel) {
            // The bounds accept the bright yellow and reject the black background and dim colours.
            return (pixel >> 16 & 0xFF) >= 0xF0 && (pixel >> 8 & 0xFF) >= 0xD0 && (pixel & 0xFF) <= 0x50;
        });
    };
    const CapturedFrame shown = Frame();
    ASSERT_EQ(shown.width, 640);
    EXPECT_GT(textPixels(shown), 20) << "the text is drawn in bright yellow";
    EXPECT_TRUE(ColourNear(kBlack, shown.Pixel(5, 160))) << "left of the text";

    Render().SetFade(0.0f);
    const CapturedFrame faded = Frame();
    ASSERT_FALSE(faded.pixels.empty());
    // Fade 0 blacks out the text too, so the text is drawn beneath the fade.
    EXPECT_EQ(textPixels(faded), 0);
}

// A renderer started on a clock that moves only when the test says so.
class RendererOnAFakeClockTest : public RendererFrameTest {
protected:
    void SetUp() override {
        // The clock is set before the base SetUp so the renderer starts on the fake clock. It is
        // cleared only after the base TearDown.
        platform::SetClock(&m_clock);
        RendererFrameTest::SetUp();
    }
    void TearDown() override {
        RendererFrameTest::TearDown();
        platform::SetClock(nullptr);
    }

    testsupport::FakeClock m_clock;
};

// A replay plays the recorded frame lengths as game time, however fast the frames are drawn: the
// frame rate counts the frames over the clock.
TEST_F(RendererOnAFakeClockTest, TheFrameRateCountsFramesOverTheClockNotOverGameTime) {
    g_statistic = 1;
    const float frameDelta = g_frameDelta;
    g_frameDelta = 1.0f / 60.0f;
    // 10 frames × 0.1 s of clock make one second, so FPS reads 10. Counted over game time the same
    // frames would take 10 / 60 s and read 60.
    for (int frame = 0; frame < 10; ++frame) {
        m_clock.Advance(0.1);
        Frame();
    }
    // g_frameDelta is put back so later tests get their own frame length.
    g_frameDelta = frameDelta;
    const std::string text = Render().GetStatisticsText();
    EXPECT_NE(text.find("FPS 10 "), std::string::npos) << text;
    EXPECT_NE(text.find("FRAMES 10 "), std::string::npos) << text;
}

TEST_F(RendererFrameTest, DebugLinesAreDrawnAfterLayer20AndLastOneFrame) {
    Render().SetLayerCamera(20, PixelCamera());
    // The one-pixel black quad gives layer 20 something to draw, which is what brings the lines
    // onto the screen.
    TPtr<CPRenderObject> corner = Quad(Material(20), 0.0f, 0.0f, 1.0f, 1.0f, kBlack);
    auto line = [&] { Render().AddLine(kGreen, {0.0f, 24.0f, 0.5f}, {64.0f, 24.0f, 0.5f}); };
    const CapturedFrame drawn = Drawn([&] {
        line();
        Block().AddRenderObject(corner);
    });
    ASSERT_FALSE(drawn.pixels.empty());
    EXPECT_TRUE(ColourNear(kGreen, drawn.Pixel(kMiddleX, 24)));

    // No line is added this frame, so the row at y = 24 is black again.
    const CapturedFrame next = Frame([&] { Block().AddRenderObject(corner); });
    ASSERT_FALSE(next.pixels.empty());
    EXPECT_TRUE(ColourNear(kBlack, next.Pixel(kMiddleX, 24)));
}

// An effect that leaves the texture stages alone draws textured after a frame with debug lines.
TEST_F(RendererFrameTest, DebugLinesLeaveTheStatesAsTheyFoundThem) {
    // The effect names a texture but sets no texture stage states. It draws correctly only if the
    // stages are as the renderer left them.
    WriteEffect("stagesunset.fx", "texture tex0;\ntechnique { pass { Lighting = false; CullMode = None; } }\n");
    WriteTexture("blue.tga", kBlue);
    Render().SetLayerCamera(20, PixelCamera());
    TPtr<CPRenderObject> corner = Quad(Material(20), 0.0f, 0.0f, 1.0f, 1.0f, kBlack);
    TPtr<CPRenderObject> quad =
        FullScreenQuad(GetMaterialManager()->GetMaterial(40, "stagesunset.fx", {"blue.tga"}), kWhite);
    const auto handOver = [&](bool withLine) {
        return [&, withLine] {
            if (withLine) Render().AddLine(kGreen, {0.0f, 2.0f, 0.5f}, {64.0f, 2.0f, 0.5f});
            Block().AddRenderObject(corner);
            Block().AddRenderObject(quad);
        };
    };
    const CapturedFrame before = Drawn(handOver(false));
    ASSERT_FALSE(before.pixels.empty());
    // A white quad modulated by the blue texture reads blue.
    ASSERT_TRUE(ColourNear(kBlue, before.Pixel(kMiddleX, kMiddleY))) << "the texture modulates the white quad";
    Frame(handOver(true));
    // The frame with lines comes between the two checks. Afterwards the texture must still
    // modulate and ZEnable must be back at 1.
    const CapturedFrame after = Frame(handOver(false));
    ASSERT_FALSE(after.pixels.empty());
    EXPECT_TRUE(ColourNear(kBlue, after.Pixel(kMiddleX, kMiddleY)));
    EXPECT_EQ(Render().GetDevice()->GetRenderState(platform::gfx::RenderState::ZEnable), 1u);
}

TEST_F(RendererFrameTest, DebugLinesAreNotDrawnWhenASecondCameraLayerCameFirst) {
    // A camera on layer 19 as well means another camera layer is drawn before layer 20. In that
    // case the line must not appear.
    Render().SetLayerCamera(19, PixelCamera());
    Render().SetLayerCamera(20, PixelCamera());
    TPtr<CPRenderObject> corner = Quad(Material(20), 0.0f, 0.0f, 1.0f, 1.0f, kBlack);
    const CapturedFrame frame = Drawn([&] {
        Render().AddLine(kGreen, {0.0f, 24.0f, 0.5f}, {64.0f, 24.0f, 0.5f});
        Block().AddRenderObject(corner);
    });
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_TRUE(ColourNear(kBlack, frame.Pixel(kMiddleX, 24)));
}

TEST_F(RendererFrameTest, DebugLinesOfAFrameWithoutLayer20AreNotKeptForLater) {
    Render().SetLayerCamera(20, PixelCamera());
    TPtr<CPRenderObject> corner = Quad(Material(20), 0.0f, 0.0f, 1.0f, 1.0f, kBlack);
    for (int frame = 0; frame < 3; ++frame) {
        // Layer 20 has a camera but nothing to draw in these frames, so each frame's lines are
        // dropped rather than queued.
        Frame([&] { Render().AddLine(kGreen, {0.0f, 24.0f, 0.5f}, {64.0f, 24.0f, 0.5f}); });
    }
    // Layer 20 is drawn from here on, but nobody queues lines any more.
    const CapturedFrame later = Drawn([&] { Block().AddRenderObject(corner); });
    ASSERT_FALSE(later.pixels.empty());
    EXPECT_TRUE(ColourNear(kBlack, later.Pixel(kMiddleX, 24)));
}

TEST_F(RendererFrameTest, AfterAResetTheLightsOfTheFrameAreNotDoubled) {
    // Constructing this object is the only setup before the reset. The reset then calls its
    // OnResetDevice, which adds a light.
    LightOnReset level;
    Render().ResetDevice();
    EXPECT_EQ(Render().GetLightCount(), 0) << "lights handed over during the reset are dropped";
    Render().AddLight(Directional(1.0f, 0.0f, 0.0f));  // the level's light of the frame
    EXPECT_EQ(Render().GetLightCount(), 1);
}

TEST_F(RendererFrameTest, DrawingSurvivesASimulatedDeviceLoss) {
    TPtr<CPRenderObject> quad = FullScreenQuad(Material(200), kWhite);
    auto handOver = [&] { Block().AddRenderObject(quad); };
    ASSERT_TRUE(ColourNear(kWhite, Drawn(handOver).Pixel(kMiddleX, kMiddleY)));

    // No ResetDevice follows right away, so the frames below run on the lost device.
    IPDeviceObject::BroadcastLostDevice();  // what a lost device takes: the default-pool buffers
    for (int frame = 0; frame < 3; ++frame) {
        Render().AddLight(Directional(1.0f, 1.0f, 1.0f));
        EXPECT_TRUE(Frame(handOver).pixels.empty()) << "a lost device draws nothing";
        EXPECT_EQ(Render().GetLightCount(), 0) << "a skipped frame lets go of its lights";
        // A count of 1 means only the test still holds the quad, so the skipped frame's block let
        // go of it.
        EXPECT_EQ(quad->GetRefCount(), 1) << "and of its objects";
    }

    Render().ResetDevice();
    const CapturedFrame after = Drawn(handOver);
    ASSERT_FALSE(after.pixels.empty());
    EXPECT_TRUE(ColourNear(kWhite, after.Pixel(kMiddleX, kMiddleY)));
}

TEST_F(RendererFrameTest, DrawingSurvivesAResize) {
    // The quad is white and covers the left half. The fade turns it to 0x80, while the black right
    // half stays black.
    TPtr<CPRenderObject> leftHalf = Quad(Material(200), 0.0f, 0.0f, kWidth / 2, kHeight, kWhite);
    auto handOver = [&] { Block().AddRenderObject(leftHalf); };
    Render().SetFade(0.5f);
    ASSERT_FALSE(Drawn(handOver).pixels.empty());

    SDL_SetWindowSize(static_cast<SDL_Window*>(GetWindow().Handle()), 2 * kWidth, 2 * kHeight);
    ASSERT_EQ(GetWindow().ClientWidth(), 2 * kWidth);
    // The window is already twice as large, but without a reset nothing is drawn.
    EXPECT_TRUE(Frame(handOver).pixels.empty()) << "not drawn before the window procedure resets the device";

    Render().ResetDevice();
    const CapturedFrame frame = Drawn(handOver);
    ASSERT_EQ(frame.width, 2 * kWidth);
    ASSERT_EQ(frame.height, 2 * kHeight);
    // The quad's [0, kWidth/2) in screen-layer pixels scales to [0, kWidth) in the doubled window,
    // so kWidth/2 falls inside it.
    EXPECT_TRUE(ColourNear(0xFF808080u, frame.Pixel(kWidth / 2, kHeight))) << "the screen layer scales to the window";
    EXPECT_TRUE(ColourNear(kBlack, frame.Pixel(3 * kWidth / 2, kHeight)));
    EXPECT_TRUE(ColourNear(0xFF808080u, frame.Pixel(kWidth - 2, 2 * kHeight - 1))) << "the fade covers the window";
}

TEST_F(RendererFrameTest, AResetBringsBackTheDeviceStates) {
    platform::gfx::Device& device = *Render().GetDevice();
    // These states are changed away from the values the reset sets, so the checks below show the
    // reset writing them back.
    device.SetRenderState(platform::gfx::RenderState::CullMode, platform::gfx::CullMode::None);
    device.SetRenderState(platform::gfx::RenderState::Ambient, 0u);
    Render().ResetDevice();
    EXPECT_EQ(device.GetRenderState(platform::gfx::RenderState::CullMode),
              static_cast<uint32_t>(platform::gfx::CullMode::CCW));
    EXPECT_EQ(device.GetRenderState(platform::gfx::RenderState::Ambient), 0xFF969696u);
    EXPECT_EQ(device.GetSamplerState(0, platform::gfx::SamplerState::MinFilter),
              static_cast<uint32_t>(platform::gfx::TextureFilter::Linear));
}

TEST_F(RendererFrameTest, TheAnisotropyOfTheSettingsOutlastsAReset) {
    Render().Stop();
    g_aniso = 2;
    ASSERT_TRUE(Render().Start());
    // The anisotropy is set at Start and read after a reset. It is capped by the device, which is
    // why min is used.
    Render().ResetDevice();
    EXPECT_EQ(Render().GetDevice()->GetSamplerState(0, platform::gfx::SamplerState::MaxAnisotropy),
              std::min(2u, static_cast<uint32_t>(Render().GetDevice()->Caps().maxAnisotropy)));
    // g_aniso is put back to 0 so later starts use the default.
    g_aniso = 0;
}

// Handing over is per-object work of every frame. (The draws themselves allocate inside the GL
// driver, which the sanitizer's counter cannot tell apart; the driver's threads may still be
// finishing the frame before while the next is handed over, so only this thread's own count.)
TEST_F(RendererFrameTest, HandingOverTheSameSceneAgainAllocatesNothing) {
    Render().SetLayerCamera(20, PixelCamera());
    TPtr<CPRenderObject> scene = FullScreenQuad(Material(20), kWhite);
    TPtr<CPGameObject> tree(new CPGameObject("tree"));
    tree->SetAttachment(CPGameObject::kMesh, Quad(Material(200), 0.0f, 0.0f, 8.0f, 8.0f, kRed));
    TPtr<CPGameObject> leaf(new CPGameObject("leaf"));
    leaf->SetAttachment(CPGameObject::kMesh, Quad(Material(21), 8.0f, 8.0f, 16.0f, 16.0f, kBlue));
    ASSERT_TRUE(tree->AddChild(leaf));
    auto handOver = [&] {
        Render().AddLight(Directional(1.0f, 1.0f, 1.0f));
        Render().AddLine(kGreen, {0.0f, 0.0f, 0.5f}, {8.0f, 8.0f, 0.5f});
        Block().AddRenderObject(scene);
        Block().AddObjectTree(tree);
    };
    // Three whole frames let buffers and lists grow to this scene's size before anything is
    // counted.
    for (int frame = 0; frame < 3; ++frame) Frame(handOver);

    testsupport::ResetCountedAllocations();
    for (int frame = 0; frame < 5; ++frame) {
        // Counting covers only the handover on this thread, with Update outside it.
        testsupport::SetCountingAllocations(true);
        handOver();
        testsupport::SetCountingAllocations(false);
        Render().Update();
    }
    EXPECT_EQ(testsupport::CountedOwnAllocations(), 0);
}

TEST_F(RendererFrameTest, AnAnisotropyBeyondTheDevicesIsLoweredInTheSettingsToo) {
    Render().Stop();
    // 1000 is far above any device's cap. Start must lower the setting itself to the cap, and
    // sampler stage 1 must get the same value.
    g_aniso = 1000;
    ASSERT_TRUE(Render().Start());
    const int32_t maximum = Render().GetDevice()->Caps().maxAnisotropy;
    EXPECT_EQ(g_aniso, maximum);
    EXPECT_EQ(Render().GetDevice()->GetSamplerState(1, platform::gfx::SamplerState::MaxAnisotropy),
              static_cast<uint32_t>(maximum));
    g_aniso = 0;
}

struct MultisampleCase {
    bool fullScreen;
    int32_t fsaa;
    int32_t quality;
    int32_t samples;
};

class MultisampleTest : public ::testing::TestWithParam<MultisampleCase> {};

TEST_P(MultisampleTest, TheSettingsChooseTheSamplesOfAFullScreenBackBuffer) {
    g_fsaa = GetParam().fsaa;
    g_quality = GetParam().quality;
    // Traced cases: windowed gives 0, fsaa 0 gives 0, and quality 0 gives 0. Full screen with fsaa
    // 1 gives 4, 8 and 16 for qualities 1, 2 and 5.
    EXPECT_EQ(CPRender::MultisampleFromSettings(GetParam().fullScreen), GetParam().samples);
    g_fsaa = 0;
    g_quality = 0;
}

INSTANTIATE_TEST_SUITE_P(Settings, MultisampleTest,
                         ::testing::Values(MultisampleCase{false, 1, 2, 0}, MultisampleCase{true, 0, 2, 0},
                                           MultisampleCase{true, 1, 0, 0}, MultisampleCase{true, 1, 1, 4},
                                           MultisampleCase{true, 1, 2, 8}, MultisampleCase{true, 1, 5, 16}));

}  // namespace
}  // namespace rendertest
