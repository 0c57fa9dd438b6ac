/*
 * Reads a run's PNG screenshot and measures what boxes of it show. Pixel gives each point as
 * 0xRRGGBB, with the byte above the colour masked off, and gives 0 outside the image. Matching
 * counts the pixels of a box that pass a test, and Whites is Matching with a white test. A box
 * reaching past the image edge therefore counts its outside points as black rather than reading
 * past the pixel data.
 */
#include "ScreenPixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ProgramRun.h"

namespace apptest {

bool Near(uint32_t pixel, uint32_t colour, int tolerance) {
    // Compares the three bytes at shifts 0, 8 and 16 separately, and ignores the top byte. For
    // example, with the default tolerance of 10, 0xF5FFFF is near 0xFFFFFF (difference 10), but
    // 0xF4FFFF is not (difference 11).
    for (int shift = 0; shift < 24; shift += 8) {
        const int difference = static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(colour >> shift & 0xFF);
        if (std::abs(difference) > tolerance) return false;
    }
    return true;
}

SPImage ReadShot(const std::filesystem::path& path) {
    SPImage image;
    std::string error;
    EXPECT_TRUE(ReadScreenshot(path, image, error)) << error;
    return image;
}

uint32_t Pixel(const SPImage& image, int x, int y) {
    if (image.levels.empty() || x < 0 || y < 0 || x >= static_cast<int>(image.width) ||
        y >= static_cast<int>(image.height)) {
        return 0;
    }
    // Reads the first level row by row, width pixels per row, so y * width + x picks the point.
    return reinterpret_cast<const uint32_t*>(image.levels[0].data())[y * image.width + x] & 0xFFFFFFu;
}

int Whites(const SPImage& image, const Box& box) {
    return Matching(image, box, [](uint32_t pixel) { return Near(pixel, 0xFFFFFF); });
}

int Matching(const SPImage& image, const Box& box, bool (*matches)(uint32_t pixel)) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        // The bool adds 1 or 0; an empty or inverted box counts 0.
        for (int x = box.left; x < box.right; ++x) count += matches(Pixel(image, x, y));
    }
    return count;
}

Spot MiddleOf(const std::vector<Spot>& spots) {
    Spot middle{0.0f, 0.0f};
    for (const Spot& spot : spots) {
        // Each term is divided by the count, and an empty vector never enters the loop, so it
        // returns (0, 0) with no division by zero.
        middle.x += spot.x / static_cast<float>(spots.size());
        middle.y += spot.y / static_cast<float>(spots.size());
    }
    return middle;
}

}  // namespace apptest
