// The texture file readers refuse damaged files cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Render/Dxt5Encoder.h"
#include "Render/ImageDecoders.h"
#include "platform/gfx/Dxt.h"
#include "texture_files.h"

namespace restest {
namespace {

// Opaque pixels whose colours differ by index: pixel i adds i times 0x0F0B07 to black.
std::vector<uint32_t> Gradient(uint32_t count) {
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < count; ++i) pixels.push_back(0xFF000000u | i * 0x0F0B07u);
    return pixels;
}

// Takes the bytes by value, so the caller's vector stays whole; keep is the number of leading
// bytes that are left.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

TEST(TextureDecoderTest, DamagedFilesAreRefused) {
    const std::vector<uint8_t> tga = MakeTga(Gradient(16), 4, 4, 24, false);
    const std::vector<uint8_t> rle = MakeTga(Gradient(16), 4, 4, 32, true, true);
    const std::vector<uint8_t> dds = MakeDxt5Dds(std::vector<uint8_t>(16, 0), 4, 4);
    const std::vector<uint8_t> png = MakePng(Gradient(16), 4, 4);
    const std::vector<uint8_t> jpeg = MakeJpeg(Gradient(64), 8, 8);
    // Only the 18-byte header is kept, and bytes 12 to 15 are its little-endian width and height.
    std::vector<uint8_t> hugeTga = Cut(tga, 18);
    hugeTga[12] = hugeTga[13] = hugeTga[14] = hugeTga[15] = 0xFF;  // 65,535 × 65,535
    std::vector<uint8_t> bigTga = tga;
    bigTga[12] = bigTga[14] = 0;
    // A 4 × 4 file at 24 bits has 48 bytes of pixels, far short of what 4,096 × 4,096 needs.
    bigTga[13] = bigTga[15] = 0x10;  // 4,096 × 4,096 with 48 bytes of pixels
    // Every index is 9, but the palette has only two entries.
    std::vector<uint8_t> badIndex = MakePalettedTga(std::vector<uint8_t>(16, 9), {0xFF000000u, 0xFFFFFFFFu}, 4, 4);
    std::vector<uint8_t> cube = dds;
    // caps2 sits 108 bytes past the magic; setting its second byte gives the flag 0x200.
    cube[4 + 108 + 1] = 0x02;  // caps2: cube map

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"TGA header only", Cut(tga, 18)},
        {"TGA cut inside the pixels", Cut(tga, tga.size() - 1)},
        {"TGA RLE cut inside a packet", Cut(rle, rle.size() - 2)},
        {"TGA larger than any texture", hugeTga},
        {"TGA larger than its data", bigTga},
        {"TGA colour index past its map", badIndex},
        {"DDS cut inside the blocks", Cut(dds, dds.size() - 1)},
        {"DDS header cut", Cut(dds, 40)},
        {"DDS cube map", cube},
        {"PNG cut", Cut(png, png.size() / 2)},
        {"JPEG cut", Cut(jpeg, 40)},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    // Every case must fail and leave a reason in error. The decoder gets only the bytes and their
    // size, never a name.
    for (const auto& c : cases) {
        SPImage image;
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), image, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(TextureDecoderTest, TheReaderIsChosenByContentNotByName) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        platform::gfx::Format format;
    } cases[] = {
        {"PNG", MakePng(Gradient(16), 4, 4), platform::gfx::Format::A8R8G8B8},
        {"JPEG", MakeJpeg(Gradient(16), 4, 4), platform::gfx::Format::X8R8G8B8},
        {"TGA", MakeTga(Gradient(16), 4, 4, 24, false), platform::gfx::Format::X8R8G8B8},
        {"DDS", MakeDxt5Dds(std::vector<uint8_t>(16, 0), 4, 4), platform::gfx::Format::DXT5},
    };
    for (const auto& c : cases) {
        SPImage image;
        std::string error;
        // No file name is passed, so the reader has to be picked from the bytes.
        ASSERT_TRUE(DecodeImage(c.bytes.data(), c.bytes.size(), image, error)) << c.what << ": " << error;
        // JPEG and 24-bit TGA carry no alpha and come out as X8R8G8B8. PNG keeps its alpha as
        // A8R8G8B8, and the DDS blocks stay DXT5.
        EXPECT_EQ(image.format, c.format) << c.what;
        EXPECT_EQ(image.width, 4u) << c.what;
        // These files store no mip levels, so each one decodes to a single level.
        EXPECT_EQ(image.levels.size(), 1u) << c.what;
    }
}

TEST(TextureDecoderTest, MipChainAveragesAndEndsAtOnePixel) {
    SPImage image;
    image.width = 4;
    image.height = 2;
    // Left half black, right half white, alpha 0x40 and 0xC0.
    std::vector<uint32_t> pixels = {0x40000000u, 0x40000000u, 0xC0FFFFFFu, 0xC0FFFFFFu,
                                    0x40000000u, 0x40000000u, 0xC0FFFFFFu, 0xC0FFFFFFu};
    // Level 0 is the 32 bytes of the 8 pixels, at 4 bytes each.
    image.levels = {std::vector<uint8_t>(reinterpret_cast<uint8_t*>(pixels.data()),
                                         reinterpret_cast<uint8_t*>(pixels.data()) + 32)};
    // The chain halves each side until it reaches 1 × 1: 4 × 2, then 2 × 1, then 1 × 1, so three
    // levels.
    BuildMipChain(image);
    ASSERT_EQ(image.levels.size(), 3u);
    EXPECT_EQ(image.levels[1].size(), 8u);  // 2 × 1
    EXPECT_EQ(image.levels[2].size(), 4u);  // 1 × 1
    uint32_t last;
    std::memcpy(&last, image.levels[2].data(), 4);
    // The halves average per channel. Alpha (0x40 + 0xC0) / 2 gives 0x80, and each colour, (0x00 +
    // 0xFF) / 2, also gives 0x80, so the half rounds up.
    EXPECT_EQ(last, 0x80808080u);
}

TEST(TextureDecoderTest, Dxt5EncoderRoundTripsTwoColoursPerBlockExactly) {
    // Each block holds two colours and two alphas, which the end points reproduce exactly.
    std::vector<uint32_t> pixels(8 * 4);
    for (uint32_t i = 0; i < pixels.size(); ++i) {
        const uint32_t x = i % 8;
        // The left 4 × 4 block is opaque red or transparent blue, chosen by i % 3. The right block
        // is half-alpha white or half-alpha black, chosen by i % 2.
        pixels[i] = x < 4 ? (i % 3 ? 0xFFFF0000u : 0x000000FFu) : (i % 2 ? 0x80FFFFFFu : 0x80000000u);
    }
    const std::vector<uint8_t> blocks = CompressDxt5(reinterpret_cast<const uint8_t*>(pixels.data()), 8, 4);
    // The 8 × 4 picture is two 4 × 4 blocks of 16 bytes each.
    ASSERT_EQ(blocks.size(), 32u);
    std::vector<uint32_t> decoded(pixels.size());
    // The output pitch is 32 bytes, for 8 pixels of 4 bytes.
    platform::gfx::DecodeDxt(platform::gfx::Format::DXT5, blocks.data(), 32, 8, 4,
                             reinterpret_cast<uint8_t*>(decoded.data()), 32);
    EXPECT_EQ(decoded, pixels);
}

}  // namespace
}  // namespace restest
