// The texture cache: names, fallbacks, sharing, and what it forgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Render/PTextureCache.h"
#include "core/PPackBuilder.h"
#include "core/PPack.h"
#include "core/Result.h"
#include "core/SettingsVariables.h"
#include "resource_fixture.h"
#include "support/LogCapture.h"
#include "texture_files.h"

namespace restest {
namespace {

using platform::gfx::Format;

// A 4 × 4, top-down, 32-bit TGA whose 16 pixels all have one colour.
std::vector<uint8_t> Solid(uint32_t colour) { return MakeTga(std::vector<uint32_t>(16, colour), 4, 4, 32, true); }

class TextureCacheTest : public ResourceTest {
protected:
    // Draws the texture over a 4 × 4 target and returns the top-left texel, which is enough for
    // solid-colour files.
    uint32_t Colour(const TPtr<CPTexture>& texture) { return DrawTexture(texture->GetTexture(), 4, 4)[0]; }
};

TEST_F(TextureCacheTest, OneTexturePerNameWhateverTheLaterSize) {
    WriteFile("data/textures/wall.tga", Solid(0xFF102030u));
    // With the DXT5 option on, a texture that is not loaded full size would be compressed. The
    // format check below shows that the first, full-size request decided the texture for both
    // requests.
    g_dxt5 = 1;
    TPtr<CPTexture> first = Textures().GetTexture("wall.tga", true);
    TPtr<CPTexture> second = Textures().GetTexture("wall.tga", false);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(second->GetTexture()->GetFormat(), Format::A8R8G8B8) << "the first request loaded it full size";
    // The class name carries the file name after "CPTexture - ".
    EXPECT_EQ(first->GetClassName(), "CPTexture - wall.tga");
}

TEST_F(TextureCacheTest, MissingNameFindsTheJpgOfTheSameName) {
    WriteFile("data/textures/rock.jpg", MakeJpeg(std::vector<uint32_t>(64, 0xFF0000FFu), 8, 8));
    // For "ab" the name tried is "ab" plus "jpg", so this file is named abjpg, with no dot.
    WriteFile("data/textures/abjpg", MakeJpeg(std::vector<uint32_t>(64, 0xFFFF0000u), 8, 8));
    TPtr<CPTexture> rock = Textures().GetTexture("rock.tga", false);
    // The texture keeps the name that was asked for, not the name of the jpg it came from.
    EXPECT_EQ(rock->GetName(), "rock.tga");
    // JPEG is lossy, so the colour is compared within a tolerance of 4.
    EXPECT_TRUE(ColourNear(0xFF0000FFu, Colour(rock), 4));
    // Names shorter than three characters get "jpg" appended to the whole name.
    TPtr<CPTexture> ab = Textures().GetTexture("ab", false);
    EXPECT_EQ(ab->GetName(), "ab");
    EXPECT_TRUE(ColourNear(0xFFFF0000u, Colour(ab), 4));
}

TEST_F(TextureCacheTest, TexturesInsideADataPackAreFoundUnderTheirOwnName) {
    CPPackBuilder builder("Data");
    ASSERT_TRUE(builder.AddFile("Textures/packed.tga", Solid(0xFF00FF00u)));
    ASSERT_TRUE(builder.AddFile("Textures/packed.jpg", MakeJpeg(std::vector<uint32_t>(64, 0xFFFF0000u), 8, 8)));
    std::vector<uint8_t> pack;
    ASSERT_TRUE(builder.Build(pack));
    // The pack is written as data/game1.dat and mounted. "Packed.tga" differs in case from the
    // stored "Textures/packed.tga", so the pack lookup must ignore case.
    WriteFile("data/game1.dat", pack);
    ASSERT_EQ(MountPacks(), S_OK);
    TPtr<CPTexture> packed = Textures().GetTexture("Packed.tga", false);
    EXPECT_EQ(packed->GetName(), "Packed.tga");
    // The pack holds both a tga and a jpg under this name, and the exact green shows that the tga
    // was taken.
    EXPECT_EQ(Colour(packed), 0xFF00FF00u) << "the pack's tga, not its jpg";
}

TEST_F(TextureCacheTest, UnreadableTexturesGiveTheErrorTextureUnderTheirName) {
    WriteFile("data/textures/error.tga", Solid(0xFFFF00FFu));
    // A PNG signature followed by junk: the file exists but cannot be decoded, which is the second
    // way a texture can fail.
    WriteText("data/textures/garbage.png", "\x89PNG\r\n\x1a\nnot really");
    for (const std::string name : {"missing.tga", "garbage.png"}) {
        SCOPED_TRACE(name);
        TPtr<CPTexture> texture = Textures().GetTexture(name, false);
        // Both a missing file and an undecodable file give the error texture, whose own name is
        // error.tga.
        EXPECT_EQ(texture->GetName(), "error.tga");
        EXPECT_EQ(Colour(texture), 0xFFFF00FFu);
        // The failure is remembered, so a second request returns the same object.
        EXPECT_EQ(Textures().GetTexture(name, false).Get(), texture.Get()) << "later requests get it at once";
    }
}

// A texture that is missing is named in the log once, however often it is asked for again, also
// after every user let it go, by its file as a player finds it on disk ('/' between the folders,
// theirs in their own case); a texture found is not named.
TEST_F(TextureCacheTest, AMissingTextureIsLoggedOnceByName) {
    WriteFile("data/textures/error.tga", Solid(0xFFFF00FFu));
    WriteFile("data/textures/found.tga", Solid(0xFF00FF00u));
    const std::string log = testsupport::LogOf([&] {
        for (int round = 0; round < 3; ++round) {
            // The backslash in the request shows up as '/' in the logged path, and level4 keeps
            // its case.
            Textures().GetTexture("level4\\color.dds", false);
            Textures().GetTexture("found.tga", false);
            // Collecting garbage each round releases the textures, so the logged-once rule has to
            // outlast the texture itself.
            CollectGarbage();
        }
        // A different missing name gets its own log line.
        Textures().GetTexture("other.tga", false);
    });
    const std::string line =
        "The texture data/textures/level4/color.dds is missing or unreadable: the error texture stands in\n";
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "once: " << log;
    EXPECT_NE(log.find("The texture data/textures/other.tga is missing or unreadable"), std::string::npos) << log;
    // A texture that is found leaves nothing in the log.
    EXPECT_EQ(log.find("found.tga"), std::string::npos) << log;
}

TEST_F(TextureCacheTest, TheSampleErrorTextureIsAMagentaChecker) {
    // The sample's own error.tga is copied in, and the checks below read its texels.
    std::filesystem::copy_file(std::filesystem::path(VX_SAMPLE_SOURCE) / "data" / "textures" / "error.tga",
                               "data/textures/error.tga");
    TPtr<CPTexture> texture = Textures().GetTexture("missing.tga", false);
    ASSERT_EQ(texture->GetWidth(), 8);
    const std::vector<uint32_t> drawn = DrawTexture(texture->GetTexture(), 8, 8);
    // Texels 0 and 2 of the top row, and the first texels of rows 0 and 2, alternate between
    // magenta and black, so the checker squares are two texels wide.
    EXPECT_EQ(drawn[0], 0xFFFF00FFu);
    EXPECT_EQ(drawn[2], 0xFF000000u);
    EXPECT_EQ(drawn[2 * 8], 0xFF000000u);
    EXPECT_EQ(drawn[2 * 8 + 2], 0xFFFF00FFu);
}

TEST_F(TextureCacheTest, WithoutErrorTgaABuiltInWhiteTextureStandsIn) {
    // No error.tga is written in this test.
    TPtr<CPTexture> texture = Textures().GetTexture("missing.tga", false);
    ASSERT_NE(texture->GetTexture(), nullptr);
    EXPECT_EQ(texture->GetWidth(), 1);
    EXPECT_EQ(Colour(texture), 0xFFFFFFFFu);
}

TEST_F(TextureCacheTest, ADestroyedFallbackLeavesNoNameBehind) {
    WriteFile("data/textures/error.tga", Solid(0xFFFF00FFu));
    // The count is taken first, so the check below compares against whatever the cache already
    // holds.
    const int32_t before = Textures().CountTextures();
    {
        TPtr<CPTexture> a = Textures().GetTexture("a.tga", false);
        TPtr<CPTexture> error = Textures().GetTexture("error.tga", false);
        EXPECT_NE(a.Get(), error.Get());
    }
    CollectGarbage();
    // Once both textures are released and collected, the cache keeps no entry for a.tga, not even
    // the remembered failure.
    EXPECT_EQ(Textures().CountTextures(), before);
    // The name is loaded again, now that the file exists.
    WriteFile("data/textures/a.tga", Solid(0xFF00FF00u));
    TPtr<CPTexture> a = Textures().GetTexture("a.tga", false);
    EXPECT_EQ(a->GetName(), "a.tga");
    EXPECT_EQ(Colour(a), 0xFF00FF00u);
}

TEST_F(TextureCacheTest, VideoIsTheBuiltInTextureAndNeedsNoFile) {
    TPtr<CPTexture> video = Textures().GetTexture("video", false);
    EXPECT_EQ(Textures().GetTexture("video", true).Get(), video.Get());
    // "video" resolves without any file to a texture that has no device texture, and it is the
    // same object whatever the size flag.
    EXPECT_EQ(video->GetTexture(), nullptr);
}

TEST_F(TextureCacheTest, BlocksAreSharedForTheSameTexturesInTheSameOrder) {
    WriteFile("data/textures/a.tga", Solid(0xFF000001u));
    WriteFile("data/textures/b.tga", Solid(0xFF000002u));
    TPtr<CPTextureBlock> ab = Textures().GetTextureBlock({"a.tga", "b.tga"}, false);
    // The same names in the same order give back the same block.
    EXPECT_EQ(Textures().GetTextureBlock({"a.tga", "b.tga"}, false).Get(), ab.Get());
    TPtr<CPTextureBlock> ba = Textures().GetTextureBlock({"b.tga", "a.tga"}, false);
    EXPECT_NE(ba.Get(), ab.Get());
    ASSERT_EQ(ab->GetCount(), 2);
    // Blocks in a different order are separate blocks, but they share the texture objects
    // themselves.
    EXPECT_EQ(ab->GetTexture(0), ba->GetTexture(1));
    // An empty name list is still a valid block of zero textures, and it is shared like any other
    // block.
    TPtr<CPTextureBlock> empty = Textures().GetTextureBlock({}, false);
    EXPECT_EQ(empty->GetCount(), 0);
    EXPECT_EQ(Textures().GetTextureBlock({}, true).Get(), empty.Get());
}

TEST_F(TextureCacheTest, ADestroyedBlockLeavesTheCacheAndReleasesItsTextures) {
    WriteFile("data/textures/a.tga", Solid(0xFF000001u));
    const int32_t textures = Textures().CountTextures();
    // The returned block is dropped at once, so only the cache refers to it.
    Textures().GetTextureBlock({"a.tga"}, false);
    EXPECT_EQ(Textures().CountBlocks(), 1);
    CollectGarbage();
    // One collection frees the block. A second collection is needed to free its textures, which
    // the block held until it went.
    EXPECT_EQ(Textures().CountBlocks(), 0);
    CollectGarbage();
    EXPECT_EQ(Textures().CountTextures(), textures);
}

}  // namespace
}  // namespace restest
