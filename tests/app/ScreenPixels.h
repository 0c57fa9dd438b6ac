#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "Render/PImage.h"

// Reading what a screenshot shows: the pixels of the program's 640 × 480 window as 0xRRGGBB.
namespace apptest {

// A box of the window, right and bottom excluded.
struct Box {
    int left, top, right, bottom;
};

// A point of the screen, in pixels.
struct Spot {
    float x, y;
};

// The middle of the spots (their mean); (0, 0) for none.
Spot MiddleOf(const std::vector<Spot>& spots);

// Whether every channel of the pixel lies within tolerance of the colour's.
bool Near(uint32_t pixel, uint32_t colour, int tolerance = 10);
// The screenshot at the path (a test failure when it cannot be read: an empty image).
SPImage ReadShot(const std::filesystem::path& path);
// The pixel at x, y; 0 outside the image.
uint32_t Pixel(const SPImage& image, int x, int y);
// The white pixels of a box: how much text it shows.
int Whites(const SPImage& image, const Box& box);
// The pixels of a box that the test takes for a colour of its own.
int Matching(const SPImage& image, const Box& box, bool (*matches)(uint32_t pixel));

}  // namespace apptest
