// The font tool on fonts of every kind and on hostile ones: a bitmap font's 1-bit glyphs become
// coverage in a dark rim, and a font whose metrics make no page is refused with the reason, writing
// nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;

// A BDF font of 10 pixels holding the letter A, an 11 × 10 block with a hole in its second row.
std::string BitmapFont(int ascent, int advance) {
    std::ostringstream font;
    font << "STARTFONT 2.1\nFONT -test-block-medium-r-normal--10-100-75-75-c-110-iso10646-1\nSIZE 10 75 75\n"
         << "FONTBOUNDINGBOX 11 10 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT " << ascent << "\nFONT_DESCENT 2\n"
         << "ENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 1000 0\nDWIDTH " << advance
         << " 0\nBBX 11 10 0 -2\nBITMAP\nFFE0\n8020\n";
    for (int row = 2; row < 10; ++row) font << "FFE0\n";
    font << "ENDCHAR\nENDFONT\n";
    return font.str();
}

struct ToolRun {
    int exitCode = -1;
    std::string errors;
};

ToolRun RunVxfont(const fs::path& font, const fs::path& output) {
    const fs::path errors = font.parent_path() / "errors.txt";
    const std::string command = std::string(VX_FONT_BINARY) + " '" + font.string() + "' 10 '" + output.string() +
                                "' test 2> '" + errors.string() + "'";
    const int status = std::system(command.c_str());
    ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadBytes(errors)};
    fs::remove(errors);
    return run;
}

// A texel of the page (32-bit TGA, origin top left): its grey (the page is grey, glyphs white)
// and its alpha.
struct Texel {
    int grey, alpha;
};

Texel PageTexel(const std::string& tga, int width, int x, int y) {
    const size_t at = 18 + (static_cast<size_t>(y) * width + x) * 4;
    return {static_cast<uint8_t>(tga.at(at)), static_cast<uint8_t>(tga.at(at + 3))};
}

// A bitmap font's 1-bit glyph becomes opaque white and clear pixels, in a black rim one pixel wide
// all round it (its hole too): a text reads on white ground. The glyph's width is one pixel more
// than its advance, the cell two more for the rim on both sides; the glyph stands a pixel in.
// Before, glyphs were white on clear pixels, with nothing round them.
TEST(VxfontTest, ABitmapFontsOneBitGlyphsBecomeOpaqueWhiteInABlackRim) {
    testsupport::TempDir folder;
    std::ofstream(folder / "block.bdf") << BitmapFont(8, 11);
    const ToolRun run = RunVxfont(folder / "block.bdf", folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string tga = testsupport::ReadBytes(folder / "test.tga");
    const std::string metrics = testsupport::ReadBytes(folder / "test.fnt");
    ASSERT_NE(metrics.find("x\t17\r\ny\t12\r\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("A\t12\r\n"), std::string::npos) << metrics;
    const int width = 17 * 16;
    ASSERT_EQ(tga.size(), 18u + static_cast<size_t>(width) * 120 * 4);
    // 'A' is the 34th cell (0x41 - 0x20): column 1, row 2 of the page; its glyph from (1, 1) to
    // (11, 10) of the cell.
    const int cellX = 1 * 17, cellY = 2 * 12;
    struct Case {
        int x, y;
        Texel texel;
        const char* what;
    };
    constexpr Texel kWhite{255, 255}, kRim{0, 255}, kClear{0, 0};
    for (const Case& c :
         {Case{1, 1, kWhite, "the glyph's top left"}, Case{11, 1, kWhite, "its top right"},
          Case{11, 10, kWhite, "its bottom right"}, Case{6, 2, kRim, "the hole"}, Case{0, 1, kRim, "left of the glyph"},
          Case{12, 10, kRim, "right of it"}, Case{6, 0, kRim, "above it"}, Case{6, 11, kRim, "below it"},
          Case{13, 10, kClear, "beyond the rim"}, Case{0, 0, kRim, "the rim's corner"}}) {
        const Texel texel = PageTexel(tga, width, cellX + c.x, cellY + c.y);
        EXPECT_EQ(texel.grey, c.texel.grey) << c.what;
        EXPECT_EQ(texel.alpha, c.texel.alpha) << c.what;
    }
}

TEST(VxfontTest, AFontWhoseMetricsMakeNoPageIsRefusedAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::string font;
        const char* reason;
    };
    const Case cases[] = {
        {"negative ascent", BitmapFont(-20, 11), "ascent"},
        {"huge advance", BitmapFont(8, 30000), "advance 30000"},
        {"no font at all", "STARTFONT nonsense", "cannot read the font"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir folder;
        std::ofstream(folder / "hostile.bdf") << c.font;
        const ToolRun run = RunVxfont(folder / "hostile.bdf", folder.Path());
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << c.name << ": " << run.errors;
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            files += entry.path().filename() != "hostile.bdf";
        EXPECT_EQ(files, 0u) << c.name << ": a failed run leaves files";
    }
}

// One of the two files cannot be written (a folder lies in its place): the other one is not
// replaced either, whichever is written first, and no temporary is left.
TEST(VxfontTest, AFailedWriteLeavesNoHalfFont) {
    struct Case {
        const char* folder;  // the file a folder stands in for
        const char* old;     // the other file, with an old version ("" for none)
    };
    for (const Case& c : {Case{"test.tga", ""}, Case{"test.fnt", "test.tga"}, Case{"test.tga", "test.fnt"}}) {
        testsupport::TempDir folder;
        std::ofstream(folder / "block.bdf") << BitmapFont(8, 11);
        fs::create_directory(folder / c.folder);
        if (*c.old) std::ofstream(folder / c.old) << "the old one";
        const ToolRun run = RunVxfont(folder / "block.bdf", folder.Path());
        EXPECT_EQ(run.exitCode, 1) << c.folder;
        EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
        EXPECT_TRUE(fs::is_directory(folder / c.folder)) << c.folder;
        if (*c.old) {
            EXPECT_EQ(testsupport::ReadBytes(folder / c.old), "the old one") << c.folder;
        } else {
            EXPECT_FALSE(fs::exists(folder / "test.fnt"));
        }
        size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder.Path())) files += !entry.is_directory();
        EXPECT_EQ(files, *c.old ? 2u : 1u) << c.folder << ": the font and the old file only, no temporary";
    }
}

// Links planted where a temporary file might go never carry the font to the file they point at.
TEST(VxfontTest, PlantedLinksLeaveTheirVictimUntouched) {
    testsupport::TempDir folder;
    std::ofstream(folder / "block.bdf") << BitmapFont(8, 11);
    std::ofstream(folder / "victim.txt") << "the victim";
    for (const char* name : {"test.fnt.vxfont.tmp", "test.tga.vxfont.tmp", "test.fnt.tmp", "test.tga.tmp"})
        fs::create_symlink(folder / "victim.txt", folder / name);
    const ToolRun run = RunVxfont(folder / "block.bdf", folder.Path());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(testsupport::ReadBytes(folder / "victim.txt") == "the victim") << "the victim is written over";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "test.fnt")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "test.tga")));
}

}  // namespace
