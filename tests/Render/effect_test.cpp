// Effects: loading with their fallbacks, parameters, the cache, and the sample effect files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Render/PEffectCache.h"
#include "Render/PTextureCache.h"
#include "platform/gfx/Effect.h"
#include "resource_fixture.h"
#include "texture_files.h"
#include "support/LogCapture.h"

namespace restest {
namespace {

using namespace platform::gfx;

// The state name in this pass is unknown, so this source fails while its states are read, before
// any shader is compiled.
constexpr const char* kBroken = "texture tex0;\ntechnique { pass { NoSuchState = 1; } }\n";
// This source parses, but its pixel shader uses a name that is never declared, so its only
// technique fails to compile.
constexpr const char* kCompileFails = R"(
pixelshader Bad { void main() { vx_FragColor = undefinedThing; } }
technique First { pass { PixelShader = Bad; } }
)";
// The first technique fails to compile as in kCompileFails, and the second sets only a known
// state, so a loader that falls through to later techniques settles on index 1.
constexpr const char* kSecondTechnique = R"(
texture tex0;
pixelshader Bad { void main() { vx_FragColor = undefinedThing; } }
technique First { pass { PixelShader = Bad; } }
technique Second { pass { Lighting = false; } }
)";

class EffectTest : public ResourceTest {};

// The cache still returns a drawable effect, loaded from _default.fx but named after the request.
// The default declares tex0 and no time parameter, which gives one texture handle and a time
// handle of -1.
TEST_F(EffectTest, AMissingFileIsDrawnWithTheDefaultUnderItsOwnName) {
    TPtr<CPEffect> effect = Effects().GetEffect("nowhere.fx");
    ASSERT_NE(effect->GetEffect(), nullptr);
    EXPECT_EQ(effect->GetName(), "nowhere.fx");
    EXPECT_EQ(effect->GetTextureHandles().size(), 1u) << "_default.fx binds tex0";
    EXPECT_EQ(effect->GetTimeHandle(), -1);
    EXPECT_EQ(effect->GetClassName(), "CPEffect - nowhere.fx");
}

TEST_F(EffectTest, AnUnusableFileIsDrawnWithTheErrorEffect) {
    // Each source has to load afresh, so the object is released and garbage is collected at the
    // end of each loop; otherwise the second pass could be served the cached fallback from the
    // first.
    for (const char* source : {kBroken, kCompileFails}) {
        SCOPED_TRACE(source);
        WriteText("data/effects/bad.fx", source);
        TPtr<CPEffect> effect = Effects().GetEffect("bad.fx");
        ASSERT_NE(effect->GetEffect(), nullptr);
        EXPECT_EQ(effect->GetName(), "error.fx");
        EXPECT_GE(effect->GetTimeHandle(), 0) << "error.fx pulses with the time";
        // The fallback is cached under the requested name, so a second request returns the same
        // object without trying the file again.
        EXPECT_EQ(Effects().GetEffect("bad.fx").Get(), effect.Get()) << "later requests get it at once";
        effect = nullptr;
        CollectGarbage();
    }
}

TEST_F(EffectTest, AFileWhoseFirstTechniqueFailsUsesItsSecond) {
    WriteText("data/effects/two.fx", kSecondTechnique);
    TPtr<CPEffect> effect = Effects().GetEffect("two.fx");
    ASSERT_NE(effect->GetEffect(), nullptr);
    EXPECT_EQ(effect->GetName(), "two.fx");
    EXPECT_EQ(effect->GetEffect()->ActiveTechnique(), 1u);
}

// The log is captured only during the load. It must name the file and the failing technique, and
// give the line within the file and the misspelt state.
TEST_F(EffectTest, AFileWhoseFirstTechniqueCannotBeReadUsesItsSecondAndSaysWhy) {
    WriteText("data/effects/misspelt.fx",
              "texture tex0;\ntechnique First {\n pass { Lightning = false; }\n}\n"
              "technique Second { pass { Lighting = false; } }\n");
    TPtr<CPEffect> effect;
    const std::string log = testsupport::LogOf([&] { effect = Effects().GetEffect("misspelt.fx"); });
    ASSERT_NE(effect->GetEffect(), nullptr);
    EXPECT_EQ(effect->GetName(), "misspelt.fx");
    EXPECT_EQ(effect->GetEffect()->ActiveTechnique(), 1u);
    EXPECT_NE(log.find("misspelt.fx"), std::string::npos) << log;
    EXPECT_NE(log.find("technique 'First': line 3: unknown state 'Lightning'"), std::string::npos) << log;
}

// With both fallback files gone, GetEffect still returns an object, but it holds no device effect
// and carries the error effect's name.
TEST_F(EffectTest, WithoutAnyUsableFileTheEffectDrawsNothing) {
    RemoveFile("data/effects/_default.fx");
    RemoveFile("data/effects/error.fx");
    TPtr<CPEffect> effect = Effects().GetEffect("nowhere.fx");
    EXPECT_EQ(effect->GetEffect(), nullptr);
    EXPECT_EQ(effect->GetName(), "error.fx");
}

// The count is restored only if freeing the fallback also removes its entry under "bad.fx".
// Rewriting bad.fx with a usable source then proves that no stale mapping returns error.fx.
TEST_F(EffectTest, ADestroyedFallbackLeavesNoNameBehind) {
    WriteText("data/effects/bad.fx", kBroken);
    const int32_t before = Effects().CountEffects();
    {
        TPtr<CPEffect> bad = Effects().GetEffect("bad.fx");
        TPtr<CPEffect> error = Effects().GetEffect("error.fx");
        EXPECT_NE(bad.Get(), error.Get());
    }
    CollectGarbage();
    EXPECT_EQ(Effects().CountEffects(), before);
    WriteText("data/effects/bad.fx", kSecondTechnique);
    EXPECT_EQ(Effects().GetEffect("bad.fx")->GetName(), "bad.fx");
}

TEST_F(EffectTest, TextureParametersCountFromZeroUpToTheFirstGap) {
    WriteText("data/effects/gap.fx",
              "texture tex0; texture tex1; texture tex3; float time;\n"
              "technique { pass { Lighting = false; } }\n");
    TPtr<CPEffect> effect = Effects().GetEffect("gap.fx");
    ASSERT_NE(effect->GetEffect(), nullptr);
    // Textures are counted as tex0, tex1, ... up to the first missing index. Here tex2 is absent,
    // so tex3 is not counted, which gives 2 handles. The float time still produces a time handle.
    EXPECT_EQ(effect->GetTextureHandles().size(), 2u);
    EXPECT_GE(effect->GetTimeHandle(), 0);

    // Three 4x4 32-bit images, each filled with a different pixel value, so that each bound
    // texture can be told apart.
    WriteFile("data/textures/a.tga", MakeTga(std::vector<uint32_t>(16, 0xFF000001u), 4, 4, 32, true));
    WriteFile("data/textures/b.tga", MakeTga(std::vector<uint32_t>(16, 0xFF000002u), 4, 4, 32, true));
    WriteFile("data/textures/c.tga", MakeTga(std::vector<uint32_t>(16, 0xFF000003u), 4, 4, 32, true));
    TPtr<CPTextureBlock> block = Textures().GetTextureBlock({"a.tga", "b.tga", "c.tga"}, false);
    effect->SetTextures(block.Get());
    uint32_t passes = 0;
    ASSERT_TRUE(effect->GetEffect()->Begin(passes));
    ASSERT_TRUE(effect->GetEffect()->BeginPass(0));
    // After BeginPass(0), stages 0 and 1 hold the block's first two textures; the block's third
    // texture is never bound because the effect has only two handles.
    EXPECT_EQ(Dev().GetTexture(0), block->GetTexture(0)->GetTexture());
    EXPECT_EQ(Dev().GetTexture(1), block->GetTexture(1)->GetTexture());
    EXPECT_EQ(Dev().GetTexture(2), nullptr) << "tex3 is not one of the effect's textures";
    effect->GetEffect()->End();
    // End unbinds what the effect bound.
    EXPECT_EQ(Dev().GetTexture(0), nullptr);
}

// Every sample effect compiles its first technique, and none of its passes leaves a state
// changed behind it.
TEST_F(EffectTest, SampleEffectsCompileAndKeepTheirStatesToThemselves) {
    for (const char* name : {"_default.fx", "error.fx", "shad.fx", "holey.fx", "holey_tree.fx", "holey_shadow.fx"}) {
        SCOPED_TRACE(name);
        TPtr<CPEffect> effect = Effects().GetEffect(name);
        ASSERT_EQ(effect->GetName(), name);
        ASSERT_NE(effect->GetEffect(), nullptr);
        EXPECT_EQ(effect->GetEffect()->ActiveTechnique(), 0u);
        // Every render state from 0 to Count-1 is recorded, plus one stage-0 texture stage state
        // and one stage-0 sampler state. All of them are compared after every pass has run.
        uint32_t before[static_cast<uint32_t>(RenderState::Count)];
        for (uint32_t s = 0; s < std::size(before); ++s) before[s] = Dev().GetRenderState(static_cast<RenderState>(s));
        const uint32_t colourOp = Dev().GetTextureStageState(0, TextureStageState::ColorOp);
        const uint32_t minFilter = Dev().GetSamplerState(0, SamplerState::MinFilter);
        uint32_t passes = 0;
        ASSERT_TRUE(effect->GetEffect()->Begin(passes));
        for (uint32_t pass = 0; pass < passes; ++pass) {
            ASSERT_TRUE(effect->GetEffect()->BeginPass(pass));
            ASSERT_TRUE(effect->GetEffect()->EndPass());
        }
        ASSERT_TRUE(effect->GetEffect()->End());
        for (uint32_t s = 0; s < std::size(before); ++s) {
            EXPECT_EQ(Dev().GetRenderState(static_cast<RenderState>(s)), before[s]) << "render state " << s;
        }
        EXPECT_EQ(Dev().GetTextureStageState(0, TextureStageState::ColorOp), colourOp);
        EXPECT_EQ(Dev().GetSamplerState(0, SamplerState::MinFilter), minFilter);
    }
}

}  // namespace
}  // namespace restest
