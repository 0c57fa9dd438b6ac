/*
 * Drives effects through the device the GfxTest fixture supplies. Dev().CreateEffect compiles the
 * source, picks the first technique whose passes all build, and writes parse and compiler messages
 * into a string it overwrites on every call. Drawing is bracketed as Begin, BeginPass, EndPass,
 * End; pass states apply inside that bracket and are put back after it. The tests check the pixels
 * drawn, parameters set by index, the engine uniform blocks a shader can read, and the device's
 * behaviour when textures or GL programs are freed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <epoxy/gl.h>

#include "GfxFixture.h"
#include "math/PMatrix.h"

namespace gfxtest {
namespace {

class EffectTest : public GfxTest {
protected:
    // Returns the effect even when it is null, after a non-fatal failure that shows the messages,
    // so callers still assert before use.
    std::unique_ptr<Effect> Make(const std::string& source) {
        std::string messages;
        auto effect = Dev().CreateEffect(source, messages);
        EXPECT_NE(effect, nullptr) << messages;
        return effect;
    }

    // Draws a full-screen quad with every pass of the effect.
    void DrawWith(Effect& effect, uint32_t colour = kWhite) {
        // Begin reports how many passes the active technique has. An ASSERT failing here leaves
        // only this helper, so callers see the failure but keep running.
        uint32_t passes = 0;
        ASSERT_TRUE(effect.Begin(passes));
        for (uint32_t pass = 0; pass < passes; ++pass) {
            ASSERT_TRUE(effect.BeginPass(pass));
            DrawFullScreen(colour);
            ASSERT_TRUE(effect.EndPass());
        }
        ASSERT_TRUE(effect.End());
    }

    // A 4×4 managed texture whose 16 texels all hold one colour.
    std::unique_ptr<Texture> Solid(uint32_t colour) {
        auto texture = Dev().CreateTexture(4, 4, 1, Format::A8R8G8B8, TextureUsage::Normal, Pool::Managed);
        const std::vector<uint32_t> pixels(16, colour);
        EXPECT_TRUE(texture->Update(0, nullptr, pixels.data(), 16));
        return texture;
    }
};

std::string ReadSample(const char* name) {
    // The path is built from this source file's location, so the test finds the samples from any
    // working directory. A missing file yields an empty string, which the caller rejects.
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../../../data/game/data/effects" / name;
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(EffectTest, SampleEffectsCompile) {
    // Both shipped samples must build cleanly: no messages at all, and their first technique is
    // the one chosen.
    for (const char* name : {"_default.fx", "error.fx"}) {
        const std::string source = ReadSample(name);
        ASSERT_FALSE(source.empty()) << name;
        std::string messages;
        auto effect = Dev().CreateEffect(source, messages);
        ASSERT_NE(effect, nullptr) << name << ": " << messages;
        EXPECT_EQ(messages, "") << name;
        EXPECT_EQ(effect->ActiveTechnique(), 0u) << name;
    }
    auto fallback = Make(ReadSample("_default.fx"));
    // Per the code, _default.fx declares tex0 first, while error.fx only needs to have some `time`
    // parameter.
    EXPECT_EQ(fallback->FindParameter("tex0"), 0);
    auto error = Make(ReadSample("error.fx"));
    EXPECT_GE(error->FindParameter("time"), 0);
}

TEST_F(EffectTest, FirstTechniqueThatCompilesIsUsed) {
    // Broken lacks a semicolon, so GLSL compilation fails and the effect falls through to the
    // second technique.
    auto effect = Make(R"(
pixelshader Broken { void main() { vx_FragColor = vec4(1.0, 0.0, 0.0, 1.0) } }
pixelshader Green { void main() { vx_FragColor = vec4(0.0, 1.0, 0.0, 1.0); } }
technique First { pass { PixelShader = Broken; } }
technique Second { pass { PixelShader = Green; } }
)");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->TechniqueCount(), 2u);
    EXPECT_EQ(effect->ActiveTechnique(), 1u);
    EXPECT_EQ(effect->TechniqueName(effect->ActiveTechnique()), "Second");
    ClearAll(kBlack);
    DrawWith(*effect);
    EXPECT_EQ(Pixel(3, 3), kGreen);

    std::string messages;
    // A technique that fails to parse is skipped in the same way. Its message gets the quoted
    // technique prefix and a trailing newline.
    auto afterBadState = Dev().CreateEffect(
        "technique First {\n pass { Fog = 1; } }\n"
        "technique Second { pass { Lighting = false; } }\n",
        messages);
    ASSERT_NE(afterBadState, nullptr) << messages;
    EXPECT_EQ(afterBadState->ActiveTechnique(), 1u);
    EXPECT_EQ(messages, "technique 'First': line 2: unknown state 'Fog'\n");

    // messages still holds the previous call's text, so expecting "" shows that each call replaces
    // it.
    Dev().CreateEffect(R"(pixelshader P { void main() { vx_FragColor = vec4(1.0, 0.0, 0.0, 1.0); } }
technique T { pass { PixelShader = P; } })",
                       messages);
    EXPECT_EQ(messages, "");
}

// Whether a compiler message names the line of the effect file, in any of the forms drivers
// write: "0:4(23)", "0(4)", "ERROR: 0:4:", "line 4".
bool NamesLine(const std::string& messages, int line) {
    const std::string number = std::to_string(line);
    const std::regex form("(\\b[0-9]+[:(]|\\bline )" + number + "\\b", std::regex::icase);
    return std::regex_search(messages, form);
}

TEST_F(EffectTest, EffectWithoutAUsableTechniqueIsRefusedWithTheCompilerMessages) {
    std::string messages;
    for (int line : {2, 4}) {
        const std::string blank(static_cast<size_t>(line - 2), '\n');
        EXPECT_EQ(Dev().CreateEffect("pixelshader P {\n" + blank +
                                         " void main() { undeclared = 1.0; }\n}\n"
                                         "technique Only { pass One { PixelShader = P; } }",
                                     messages),
                  nullptr);
        // The message names both the technique and the pass whose shader failed.
        EXPECT_NE(messages.find("technique 'Only', pass 'One'"), std::string::npos) << messages;
        EXPECT_NE(messages.find("undeclared"), std::string::npos) << messages;
        EXPECT_TRUE(NamesLine(messages, line)) << line << ": " << messages;
    }

    // A file that fails to parse as a whole gets its error verbatim: no technique prefix and no
    // trailing newline.
    EXPECT_EQ(Dev().CreateEffect("technique {", messages), nullptr);
    EXPECT_EQ(messages, "line 1: a technique needs at least one pass");
}

TEST_F(EffectTest, PassChangesNoStateOutsideItself) {
    // tex0 is bound by the effect to unit 0 during the pass, replacing the texture the engine set
    // there.
    auto effect = Make(R"(texture tex0;
technique T { pass {
    CullMode = None; AlphaBlendEnable = true; SrcBlend = One; DestBlend = One; ZWriteEnable = false;
    MinFilter[1] = Linear; ColorOp[0] = SelectArg2; ColorArg2[0] = Diffuse; Lighting = false;
} })");
    ASSERT_NE(effect, nullptr);
    auto engineTexture = Solid(kRed);
    auto effectTexture = Solid(kGreen);
    Dev().SetTexture(0, engineTexture.get());
    ASSERT_TRUE(effect->SetTexture(effect->FindParameter("tex0"), effectTexture.get()));
    Dev().SetRenderState(RenderState::AlphaBlendEnable, false);
    Dev().SetRenderState(RenderState::FillMode, FillMode::Solid);

    uint32_t passes = 0;
    ASSERT_TRUE(effect->Begin(passes));
    ASSERT_EQ(passes, 1u);
    // Begin, BeginPass and End each fail when repeated without their closing call.
    EXPECT_FALSE(effect->Begin(passes));
    ASSERT_TRUE(effect->BeginPass(0));
    EXPECT_FALSE(effect->BeginPass(0));
    EXPECT_EQ(Dev().GetRenderState(RenderState::CullMode), static_cast<uint32_t>(CullMode::None));
    EXPECT_EQ(Dev().GetRenderState(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(Dev().GetSamplerState(1, SamplerState::MinFilter), static_cast<uint32_t>(TextureFilter::Linear));
    EXPECT_EQ(Dev().GetTexture(0), effectTexture.get());
    // AlphaTestEnable is not among the pass's states. It must survive End, which shows that only
    // the states the pass set are restored.
    Dev().SetRenderState(RenderState::AlphaTestEnable, true);  // the engine's own change inside the pass
    ASSERT_TRUE(effect->EndPass());
    ASSERT_TRUE(effect->End());
    EXPECT_FALSE(effect->End());

    // Each value is the one the device held before Begin; SrcBlend reads One because the pass set
    // One, which matches the earlier value.
    EXPECT_EQ(Dev().GetRenderState(RenderState::CullMode), static_cast<uint32_t>(CullMode::CCW));
    EXPECT_EQ(Dev().GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(Dev().GetRenderState(RenderState::SrcBlend), static_cast<uint32_t>(BlendFactor::One));
    EXPECT_EQ(Dev().GetRenderState(RenderState::DestBlend), static_cast<uint32_t>(BlendFactor::Zero));
    EXPECT_EQ(Dev().GetRenderState(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(Dev().GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(Dev().GetSamplerState(1, SamplerState::MinFilter), static_cast<uint32_t>(TextureFilter::Point));
    EXPECT_EQ(Dev().GetTextureStageState(0, TextureStageState::ColorOp), static_cast<uint32_t>(TextureOp::Modulate));
    EXPECT_EQ(Dev().GetTexture(0), engineTexture.get());
    EXPECT_EQ(Dev().GetRenderState(RenderState::AlphaTestEnable), 1u);

    // And on the screen: the pass drew additively without culling; afterwards culling and
    // replacement are back.
    Dev().SetRenderState(RenderState::AlphaTestEnable, false);
    ClearAll(0xFF000080u);
    // The pass uses the vertex colour with One+One blending. Red 0x80 added to the cleared blue
    // 0x80 gives 0xFF800080, and the triangle survives because the pass turned culling off.
    const ScreenVertex counterClockwise[3] = {{-1, -1, 0.5f, 1, 0xFF800000u, 0, 0},
                                              {-1, 100, 0.5f, 1, 0xFF800000u, 0, 0},
                                              {100, -1, 0.5f, 1, 0xFF800000u, 0, 0}};
    ASSERT_TRUE(effect->Begin(passes));
    ASSERT_TRUE(effect->BeginPass(0));
    ASSERT_TRUE(Dev().DrawPrimitiveUP(PrimitiveType::TriangleList, 1, counterClockwise));
    ASSERT_TRUE(effect->EndPass());
    ASSERT_TRUE(effect->End());
    EXPECT_EQ(Pixel(2, 2), 0xFF800080u);
    // Back under the engine's states, a draw that replaced the colour would give 0xFF800000. The
    // pixel is unchanged only because the default counter-clockwise culling removes the triangle.
    UseVertexColour();
    ASSERT_TRUE(Dev().DrawPrimitiveUP(PrimitiveType::TriangleList, 1, counterClockwise));
    EXPECT_EQ(Pixel(2, 2), 0xFF800080u);  // culled
}

TEST_F(EffectTest, TextureAndFloatParametersReachThePixelShader) {
    auto effect = Make(R"(texture tex0;
texture tex1;
float time;
pixelshader Mix { void main() { vx_FragColor = (texture(tex0, vx_TexCoord0) + texture(tex1, vx_TexCoord0)) * time; } }
technique T { pass { PixelShader = Mix; } })");
    ASSERT_NE(effect, nullptr);
    // Indices follow declaration order: tex0 is 0, tex1 is 1, time is 2.
    EXPECT_EQ(effect->ParameterCount(), 3u);
    EXPECT_EQ(effect->GetParameterType(1), ParameterType::Texture);
    EXPECT_EQ(effect->FindParameter("tex2"), -1);
    auto red = Solid(kRed);
    auto blue = Solid(kBlue);
    ASSERT_TRUE(effect->SetTexture(0, red.get()));
    ASSERT_TRUE(effect->SetTexture(1, blue.get()));
    ASSERT_TRUE(effect->SetFloat(2, 0.5f));
    // Each setter refuses a parameter of another type.
    EXPECT_FALSE(effect->SetFloat(0, 0.5f));
    EXPECT_FALSE(effect->SetTexture(2, red.get()));
    ClearAll(kBlack);
    DrawWith(*effect);
    // Red plus blue, each with full alpha, gives (1, 0, 1, 2); halved by time that is 0xFF800080.
    EXPECT_TRUE(ColourNear(0xFF800080u, Pixel(4, 4), 1));

    // Changed inside a pass, a parameter takes effect at once.
    uint32_t passes = 0;
    ASSERT_TRUE(effect->Begin(passes));
    ASSERT_TRUE(effect->BeginPass(0));
    // With time at 1 and tex1 sampling white, red plus white clamps to white, which shows both
    // changes reached the draw inside the pass.
    ASSERT_TRUE(effect->SetFloat(2, 1.0f));
    ASSERT_TRUE(effect->SetTexture(1, nullptr));  // samples white
    DrawFullScreen(kWhite);
    ASSERT_TRUE(effect->EndPass());
    ASSERT_TRUE(effect->End());
    EXPECT_EQ(Pixel(4, 4), kWhite);
}

TEST_F(EffectTest, VertexShaderGetsTheEngineTransformsAndAlphaTestStillApplies) {
    auto effect = Make(R"(
vertexshader Move {
    void main() {
        gl_Position = vec4(vx_Position, 1.0) * vx_World * vx_View * vx_Projection;
        vx_Color = vx_Diffuse;
    }
}
pixelshader Flat { void main() { vx_FragColor = vx_Color; } }
technique T { pass { VertexShader = Move; PixelShader = Flat; AlphaTestEnable = true; AlphaFunc = Greater; AlphaRef = 0x80; } })");
    ASSERT_NE(effect, nullptr);
    Dev().SetTransform(TransformType::Projection, MatrixOrthoOffCenterLH(0, kWidth, kHeight, 0, 0, 1));
    Dev().SetTransform(TransformType::World, MatrixTranslation(10, 5, 0));
    // A pixel-sized square at (0, 0) moved by the world transform to pixel (10, 5).
    const Vertex square[4] = {MakeVertex(0.5f, -0.5f, 0.5f, kGreen), MakeVertex(0.5f, 0.5f, 0.5f, kGreen),
                              MakeVertex(-0.5f, -0.5f, 0.5f, kGreen), MakeVertex(-0.5f, 0.5f, 0.5f, kGreen)};
    Vertex faint[4];
    for (int i = 0; i < 4; ++i) {
        faint[i] = square[i];
        faint[i].diffuse = 0x40FF0000u;
    }
    ClearAll(kBlack);
    uint32_t passes = 0;
    ASSERT_TRUE(effect->Begin(passes));
    ASSERT_TRUE(effect->BeginPass(0));
    ASSERT_TRUE(Dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, square));
    Dev().SetTransform(TransformType::World, MatrixTranslation(20, 5, 0));
    // Alpha 0x40 fails AlphaFunc Greater against AlphaRef 0x80, so pixel (20, 5) stays black.
    ASSERT_TRUE(Dev().DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, faint));  // fails the alpha test
    ASSERT_TRUE(effect->EndPass());
    ASSERT_TRUE(effect->End());
    const std::vector<uint32_t> pixels = ReadTarget();
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // Every pixel is checked, so a stray or misplaced draw anywhere fails the test.
            ASSERT_EQ(pixels[static_cast<size_t>(y * kWidth + x)], x == 10 && y == 5 ? kGreen : kBlack)
                << x << "," << y;
        }
    }
}

// A pixel stage holds only the engine blocks its code names (the software rasteriser copies the
// whole pixel-stage state whenever a block bound to it changes, and the transform block changes
// with every object): each block still reaches a pixel shader that reads it.
TEST_F(EffectTest, APixelShaderReadsTheEngineBlocksItNames) {
    // Each expression reads the blue channel from a different engine block. The expected values
    // follow the settings below: material blue 0.5 and AlphaRef 0x80 give 0x80, SpecularEnable
    // gives 0xFF, and the viewport's z is expected to equal kWidth.
    const std::string blueFrom[] = {"vx_Viewport.z / 255.0", "vx_MaterialDiffuse.b", "float(vx_PixelFlags.z) / 255.0",
                                    "vx_SpecularOn ? 1.0 : 0.0"};
    Material material{};
    material.diffuse = {0.0f, 0.0f, 0.5f, 1.0f};
    Dev().SetMaterial(material);
    Dev().SetRenderState(RenderState::AlphaRef, 0x80u);
    Dev().SetRenderState(RenderState::SpecularEnable, true);
    const uint32_t expected[] = {0xFF000000u | static_cast<uint32_t>(kWidth), 0xFF000080u, 0xFF000080u, 0xFF0000FFu};
    // Every effect lives to the end of the test: a program deleted while current stays the one
    // GL reports as current, and a later effect would try to bring it back.
    std::vector<std::unique_ptr<Effect>> effects;
    for (size_t i = 0; i < std::size(blueFrom); ++i) {
        auto& effect = effects.emplace_back();
        effect = Make("pixelshader Read { void main() { vx_FragColor = vec4(0.0, 0.0, " + blueFrom[i] +
                      ", 1.0); } }\ntechnique T { pass { PixelShader = Read; } }");
        ASSERT_NE(effect, nullptr) << blueFrom[i];
        ClearAll(kBlack);
        DrawWith(*effect);
        EXPECT_TRUE(ColourNear(expected[i], Pixel(4, 4), 1)) << blueFrom[i] << ": " << std::hex << Pixel(4, 4);
    }
}

TEST(EngineBlocksTest, TheBuiltInPixelStageLeavesOutTheBlocksItDoesNotRead) {
    // Needs no device, since it only inspects the assembled shader text for the uniform blocks
    // each built-in stage declares.
    const std::string steering = FixedFunctionPrograms::Steering(0);
    const std::string pixel = AssemblePixelShader({{}, {}, FixedFunctionPixelCode(), steering});
    EXPECT_EQ(pixel.find("uniform VxTransform"), std::string::npos);
    EXPECT_EQ(pixel.find("uniform VxLighting"), std::string::npos);
    EXPECT_NE(pixel.find("uniform VxPixel"), std::string::npos);
    const std::string vertex = AssembleVertexShader(VertexKind::Engine, {{}, {}, FixedFunctionVertexCode(), steering});
    EXPECT_NE(vertex.find("uniform VxTransform"), std::string::npos);
    EXPECT_NE(vertex.find("uniform VxLighting"), std::string::npos);
}

TEST_F(EffectTest, PixelShaderPassDrawsScreenVerticesIntoRenderTargets) {
    // The way bloom works: a pixel shader over a pre-transformed quad, target to target.
    auto effect = Make(R"(texture source;
pixelshader Halve { void main() { vx_FragColor = texture(source, vx_TexCoord0) * 0.5; } }
technique T { pass { PixelShader = Halve; ZEnable = false; } })");
    ASSERT_NE(effect, nullptr);
    auto first = Dev().CreateTexture(8, 8, 1, Format::A8R8G8B8, TextureUsage::RenderTarget, Pool::Default);
    auto second = Dev().CreateTexture(8, 8, 1, Format::A8R8G8B8, TextureUsage::RenderTarget, Pool::Default);
    ASSERT_TRUE(Dev().SetRenderTarget(first.get()));
    ClearAll(kBlack);
    UseVertexColour();
    // The rectangle covers the pixel centres of rows 0 and 1 across all 8 columns of the first
    // target.
    DrawScreenRect(-0.5f, -0.5f, 7.5f, 1.5f, kWhite);  // the two top rows
    ASSERT_TRUE(Dev().SetRenderTarget(second.get()));
    ClearAll(kBlack);
    ASSERT_TRUE(effect->SetTexture(effect->FindParameter("source"), first.get()));
    DrawWith(*effect);
    const std::vector<uint32_t> pixels = ReadTarget();
    // White halved gives 0x80 in every channel, alpha included. Pixels 0 and 15 are the ends of
    // the two lit rows; pixel 16 starts the third row, where black halves to 0x80000000.
    EXPECT_TRUE(ColourNear(0x80808080u, pixels[0], 1));
    EXPECT_TRUE(ColourNear(0x80808080u, pixels[15], 1));
    EXPECT_EQ(pixels[16], 0x80000000u);
}

TEST_F(EffectTest, ADestroyedTextureIsNotBoundByTheEffectAgain) {
    auto effect = Make(R"(
texture tex0;
texture tex1;
technique T { pass { Lighting = false; CullMode = None; ColorOp[0] = SelectArg1; ColorArg1[0] = Texture; } }
)");
    ASSERT_NE(effect, nullptr);
    auto red = Solid(kRed);
    auto green = Solid(kGreen);
    ASSERT_TRUE(effect->SetTexture(effect->FindParameter("tex0"), red.get()));
    ASSERT_TRUE(effect->SetTexture(effect->FindParameter("tex1"), green.get()));
    DrawWith(*effect);
    red.reset();
    green.reset();
    ClearAll(kBlack);
    DrawWith(*effect);
    EXPECT_EQ(Pixel(3, 3), kWhite) << "the unit of a destroyed texture samples white";
    // Unit 1 is left empty rather than rebound to the freed texture tex1 pointed at.
    EXPECT_EQ(Dev().GetTexture(1), nullptr);
}

// The driver may hand a freed program's name to the next program it makes: an effect destroyed
// while its program was the last one used must leave the device able to use the next one.
TEST_F(EffectTest, AnEffectMadeAfterTheLastUsedOneIsDestroyedDrawsWithItsOwnProgram) {
    auto first = Make(
        "pixelshader Red { void main() { vx_FragColor = vec4(1.0, 0.0, 0.0, 1.0); } }\n"
        "technique T { pass { PixelShader = Red; } }");
    ASSERT_NE(first, nullptr);
    DrawWith(*first);
    first.reset();
    // Clears pending GL errors so the check after the next effect only sees errors made while
    // building it.
    while (glGetError() != GL_NO_ERROR) {}
    auto second = Make(
        "texture tex0;\n"
        "pixelshader Green { void main() { vx_FragColor = vec4(0.0, 1.0, 0.0, 1.0); } }\n"
        "technique T { pass { PixelShader = Green; } }");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "while the effect was made";
    ClearAll(kBlack);
    DrawWith(*second);
    // Green shows the device drew with the new program, not the freed one it last used.
    EXPECT_EQ(Pixel(3, 3), kGreen);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace gfxtest
