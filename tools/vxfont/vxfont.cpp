// vxfont: renders the characters of the game's code page from a TrueType font into a bitmap
// font the interface reads: a page <name>.tga of 10 rows of 16 cells, white glyphs in a black rim
// one pixel wide (so a text reads on white ground as on dark), and the metrics file <name>.fnt
// (the page and cell sizes, then one line per cell: the character and its advance in pixels, one
// more than the font's, so that a glyph's rim falls into the gap beside it, not onto its
// neighbour).
//
//   vxfont <font.ttf> <pixel size> <output folder> <name>
//
// The cells hold, in order, the printable ASCII characters 0x20..0x7E, then Ё (0xA8) and the
// Cyrillic letters А..я (0xC0..0xFF) of the game's code page, Windows-1251: 160 characters.
//
// Any font FreeType reads will do, bitmap fonts too (their 1-bit or few-level glyphs are turned
// into coverage). A font whose metrics make no page (a negative height, an advance beyond four
// times the pixel size, a page beyond 4096 × 4096 pixels) is refused with the reason and exit
// code 1. Both files go through the game's file writer (fresh temporary files, never through a
// link) and are put in place together: a failed run replaces neither. A run killed between the
// two renames leaves the new page with the old metrics; running vxfont again mends it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/PFileWriter.h"
#include "core/Result.h"

namespace {

constexpr int kColumns = 16;
constexpr int kRows = 10;
// Room on the right of every glyph for the overlap of neighbouring quads (the font list's scale).
constexpr int kCellMargin = 4;
// The dark rim round every glyph, in pixels.
constexpr int kRim = 1;
// The most a glyph's advance, the ascent or the descent may be, in pixel sizes.
constexpr int kLargestMetric = 4;
// The largest page, in pixels on each side.
constexpr int kLargestPage = 4096;

struct Character {
    uint8_t code;        // the byte in the game's code page
    char32_t codePoint;  // the character in Unicode
};

std::vector<Character> PageCharacters() {
    std::vector<Character> characters;
    for (uint8_t c = 0x20; c <= 0x7E; ++c) characters.push_back({c, c});
    characters.push_back({0xA8, 0x0401});
    for (int c = 0xC0; c <= 0xFF; ++c) {
        characters.push_back({static_cast<uint8_t>(c), static_cast<char32_t>(0x0410 + c - 0xC0)});
    }
    return characters;
}

// The page as two layers: the glyphs' coverage, then the rim round them, each 0 to 255 a pixel.
struct Page {
    int width = 0;
    int height = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<uint8_t> alpha;
    std::vector<uint8_t> rim;
};

// The coverage of the pixel dx, dy away from x, y; 0 beyond the cell of x, y.
int CoverageBeside(const Page& page, int x, int y, int dx, int dy) {
    const int cellLeft = x - x % page.cellWidth;
    const int cellTop = y - y % page.cellHeight;
    const int besideX = x + dx, besideY = y + dy;
    if (besideX < cellLeft || besideY < cellTop || besideX >= cellLeft + page.cellWidth ||
        besideY >= cellTop + page.cellHeight) {
        return 0;
    }
    return page.alpha[static_cast<size_t>(besideY * page.width + besideX)];
}

// The rim's opacity at each pixel: twice the strongest coverage of the pixel and its neighbours in
// its cell, at most kRim away, so that a pixel beside a glyph's body turns fully dark and the
// glyph's edge shows on white ground.
void DrawRim(Page& page) {
    page.rim.assign(page.alpha.size(), 0);
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            int strongest = 0;
            for (int dy = -kRim; dy <= kRim; ++dy) {
                for (int dx = -kRim; dx <= kRim; ++dx) {
                    strongest = std::max(strongest, CoverageBeside(page, x, y, dx, dy));
                }
            }
            page.rim[static_cast<size_t>(y * page.width + x)] = static_cast<uint8_t>(std::min(255, 2 * strongest));
        }
    }
}

// A white glyph of coverage g over the black rim of opacity r: its opacity and its grey.
void AppendTexel(uint8_t g, uint8_t r, std::vector<uint8_t>& bytes) {
    const int alpha = g + r * (255 - g) / 255;
    const auto grey = static_cast<uint8_t>(alpha > 0 ? g * 255 / alpha : 0);
    bytes.insert(bytes.end(), {grey, grey, grey, static_cast<uint8_t>(alpha)});
}

std::vector<uint8_t> EncodeTga(const Page& page) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;  // true colour
    bytes[12] = static_cast<uint8_t>(page.width);
    bytes[13] = static_cast<uint8_t>(page.width >> 8);
    bytes[14] = static_cast<uint8_t>(page.height);
    bytes[15] = static_cast<uint8_t>(page.height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;  // eight alpha bits, origin top left
    for (size_t i = 0; i < page.alpha.size(); ++i) AppendTexel(page.alpha[i], page.rim[i], bytes);
    return bytes;
}

// The glyph's coverage, one byte a pixel from 0 to 255 whatever FreeType rendered (1-bit, few
// levels, grey or colour); false when it cannot be converted.
bool Coverage(FT_Library library, const FT_Bitmap& rendered, FT_Bitmap& coverage) {
    if (FT_Bitmap_Convert(library, &rendered, &coverage, 1) != 0) return false;
    const unsigned levels = coverage.num_grays > 1 ? static_cast<unsigned>(coverage.num_grays) - 1 : 1;
    const size_t size = static_cast<size_t>(coverage.rows) * static_cast<size_t>(coverage.pitch);
    for (size_t i = 0; i < size; ++i)
        coverage.buffer[i] = static_cast<uint8_t>(std::min(255u, coverage.buffer[i] * 255u / levels));
    return true;
}

// Copies the coverage into its cell, its pen origin at (left, baseline), clipped to the cell; the
// glyph stands kRim pixels in from the cell's left, where its rim goes.
void DrawGlyph(const FT_Bitmap& coverage, int bitmapLeft, int bitmapTop, Page& page, int cellX, int cellY,
               int cellWidth, int cellHeight, int baseline) {
    const int left = std::max(0, bitmapLeft) + kRim;
    const int top = baseline - bitmapTop;
    for (unsigned row = 0; row < coverage.rows; ++row) {
        for (unsigned column = 0; column < coverage.width; ++column) {
            const int x = left + static_cast<int>(column);
            const int y = top + static_cast<int>(row);
            if (x < 0 || y < 0 || x >= cellWidth || y >= cellHeight) continue;
            page.alpha[static_cast<size_t>((cellY + y) * page.width + cellX + x)] =
                coverage.buffer[row * static_cast<unsigned>(coverage.pitch) + column];
        }
    }
}

// Writes both files through the game's file writer: both replaced, or neither.
bool WriteFiles(const std::string& base, const std::string& metrics, const std::vector<uint8_t>& tga) {
    CPFileWriter page(base + ".tga");
    page.Write(tga.data(), static_cast<int32_t>(tga.size()));
    CPFileWriter metricsFile(base + ".fnt");
    metricsFile.Write(metrics.data(), static_cast<int32_t>(metrics.size()));
    return CPFileWriter::SaveBoth(page, metricsFile) == S_OK;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "vxfont: %s\n", message.c_str());
    return 1;
}

// The cell size the font's metrics make; false, with the reason, when they make no usable page.
bool CellSize(const FT_Face face, int pixelSize, int widest, int& cellWidth, int& cellHeight, int& ascender,
              std::string& error) {
    const long largest = static_cast<long>(kLargestMetric) * pixelSize;
    const long ascent = (face->size->metrics.ascender + 63) >> 6;
    const long descent = -face->size->metrics.descender >> 6;
    if (ascent <= 0 || ascent > largest || descent < 0 || descent > largest) {
        error = "the font's ascent " + std::to_string(ascent) + " and descent " + std::to_string(descent) +
                " make no line of " + std::to_string(pixelSize) + " pixels";
        return false;
    }
    if (widest > largest) {
        error = "the font's advance " + std::to_string(widest) + " is more than " + std::to_string(kLargestMetric) +
                " times the pixel size";
        return false;
    }
    cellWidth = widest + 2 * kRim + kCellMargin;
    cellHeight = static_cast<int>(ascent + descent) + 2 * kRim;
    ascender = static_cast<int>(ascent) + kRim;
    if (cellWidth * kColumns > kLargestPage || cellHeight * kRows > kLargestPage) {
        error = "the page would be " + std::to_string(cellWidth * kColumns) + " x " +
                std::to_string(cellHeight * kRows) + " pixels, more than " + std::to_string(kLargestPage) +
                " on a side";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return Fail("usage: vxfont <font.ttf> <pixel size> <output folder> <name>");
    const int pixelSize = std::atoi(argv[2]);
    if (pixelSize <= 0 || pixelSize > 256) return Fail(std::string("the pixel size must be 1 to 256: ") + argv[2]);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return Fail("FreeType does not start");
    if (FT_New_Face(library, argv[1], 0, &face) != 0) return Fail(std::string("cannot read the font ") + argv[1]);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));

    const std::vector<Character> characters = PageCharacters();
    std::vector<long> advances;
    long widest = 0;
    for (const Character& character : characters) {
        const long advance =
            FT_Load_Char(face, character.codePoint, FT_LOAD_DEFAULT) == 0 ? (face->glyph->advance.x + 32) >> 6 : 0;
        advances.push_back(advance);
        widest = std::max(widest, advance);
    }
    int cellWidth = 0, cellHeight = 0, ascender = 0;
    std::string error;
    if (!CellSize(face, pixelSize, static_cast<int>(std::min<long>(widest, 1L << 24)), cellWidth, cellHeight, ascender,
                  error)) {
        return Fail(std::string(argv[1]) + ": " + error);
    }
    Page page{cellWidth * kColumns, cellHeight * kRows, cellWidth, cellHeight, {}, {}};
    page.alpha.assign(static_cast<size_t>(page.width * page.height), 0);

    std::ostringstream metrics;
    metrics << "width\t" << page.width << "\r\nheight\t" << page.height << "\r\nx\t" << cellWidth << "\r\ny\t"
            << cellHeight << "\r\n";
    FT_Bitmap coverage;
    FT_Bitmap_Init(&coverage);
    for (size_t i = 0; i < characters.size(); ++i) {
        const int cellX = static_cast<int>(i % kColumns) * cellWidth;
        const int cellY = static_cast<int>(i / kColumns) * cellHeight;
        if (FT_Load_Char(face, characters[i].codePoint, FT_LOAD_RENDER) == 0 &&
            Coverage(library, face->glyph->bitmap, coverage)) {
            DrawGlyph(coverage, face->glyph->bitmap_left, face->glyph->bitmap_top, page, cellX, cellY, cellWidth,
                      cellHeight, ascender);
        }
        const uint8_t code = characters[i].code;
        if (code == ' ') {
            metrics << "space";
        } else {
            metrics << static_cast<char>(code);
        }
        metrics << '\t' << (advances[i] > 0 ? advances[i] + kRim : 0) << "\r\n";
    }
    DrawRim(page);
    FT_Bitmap_Done(library, &coverage);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // An absolute path: the writer takes paths as game paths, which cannot climb out with "..".
    const std::string base = (std::filesystem::absolute(argv[3]) / argv[4]).lexically_normal().string();
    if (!WriteFiles(base, metrics.str(), EncodeTga(page))) return Fail("cannot write " + base + ".tga and .fnt");
    return 0;
}
