#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "core/TextHelpers.h"
#include "support/CommaLocale.h"

namespace {

TEST(TextHelpers, IsSpaceOnlyForTabLineFeedCarriageReturnAndBlank) {
    for (int c = 0; c < 256; ++c) {
        const bool expected = c == 9 || c == 10 || c == 13 || c == 32;
        EXPECT_EQ(IsSpace(static_cast<char>(c)), expected) << c;
    }
}

TEST(TextHelpers, TrimRemovesSpacesAtBothEndsOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {{"", ""}, {" \t\r\n", ""}, {"  a b  ", "a b"}, {"a", "a"}, {"\ta\r", "a"}, {"\va\v", "\va\v"}};
    for (Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(Trim(text), c.out) << '"' << c.in << '"';
        EXPECT_EQ(text, c.out);
    }
}

TEST(TextHelpers, StrToLowerChangesOnlyAsciiLetters) {
    std::string text = "Data\\Textures\\SKY.Tga \xC0\xDF[Z]@";
    EXPECT_EQ(StrToLower(text), "data\\textures\\sky.tga \xC0\xDF[z]@");
    EXPECT_EQ(text, "data\\textures\\sky.tga \xC0\xDF[z]@");
}

TEST(TextHelpers, NumberShapes) {
    struct Case {
        const char* text;
        bool number, integer;
    } cases[] = {{"", true, true},     {"123", true, true},   {"-5", true, true},   {"1-2", true, true},
                 {"1.5", true, false}, {"1..2", true, false}, {".", true, false},   {"1e5", false, false},
                 {"+1", false, false}, {" 1", false, false},  {"abc", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsNumber(c.text), c.number) << c.text;
        EXPECT_EQ(IsInteger(c.text), c.integer) << c.text;
    }
}

TEST(TextHelpers, OnlyFiniteNumbersPassTheFiniteReader) {
    struct Case {
        const char* text;
        bool finite;
        float value;
    } cases[] = {{"2.5", true, 2.5f},     {" -1e3x", true, -1000.0f}, {"", true, 0.0f},      {"abc", true, 0.0f},
                 {"1e-39", true, 1e-39f}, {"1e-400", true, 0.0f},     {"3e38", true, 3e38f}, {"inf", false, 0.0f},
                 {"-INF", false, 0.0f},   {"nan", false, 0.0f},       {"1e39", false, 0.0f}, {"-1e39", false, 0.0f},
                 {"1e400", false, 0.0f},  {"0.5e+400", false, 0.0f}};
    for (const Case& c : cases) {
        float value = -7.0f;
        EXPECT_EQ(FiniteAtoF(c.text, value), c.finite) << c.text;
        EXPECT_EQ(value, c.finite ? c.value : -7.0f) << c.text;
    }
    EXPECT_EQ(AtoF("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(AtoF("-1e400"), -std::numeric_limits<float>::infinity());
}

TEST(TextHelpers, FloatTextWritesWhatPercentFWritesInTheCLocale) {
    const float cases[] = {0.0f, 2.5f, -0.125f, 1.0f / 3.0f, 1e-7f, 1e20f, -std::numeric_limits<float>::max()};
    auto percentF = [](float value) {
        char text[400];
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
        return std::string(text);
    };
    for (const float value : cases) EXPECT_EQ(FloatText(value), percentF(value)) << value;

    testsupport::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(FloatText(-12.75f), "-12.750000");
}

// Whatever a name read from a file holds, what a tool prints of it steers no terminal: the C0 and
// C1 controls (C1 as UTF-8 or as a stray byte, which 8-bit terminals obey) and every byte of a
// sequence that is no UTF-8 character (overlong, a surrogate, beyond U+10FFFF, cut short, the
// game's code page) come out as "\xHH"; every UTF-8 character that prints stays as it is.
TEST(TextHelpers, ShowControlBytesEscapesEveryControlAndKeepsTheRest) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain name.txt", "plain name.txt"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},                                                 // U+009B, the one-character CSI
        {"\xc2\x80|\xc2\x9f|\xc2\xa0", "\\xc2\\x80|\\xc2\\x9f|\xc2\xa0"},  // C1 bounds; U+00A0 prints
        {"\x9b"
         "2J\x80",
         "\\x9b2J\\x80"},                                                                          // stray C1 bytes
        {"\xd0\x9b\xd1\x8e\xc3\xa9\xf0\x9f\x9a\x97", "\xd0\x9b\xd1\x8e\xc3\xa9\xf0\x9f\x9a\x97"},  // letters, a car
        {"\xc1\x9b|", "\\xc1\\x9b|"},                             // CSI written overlong in two bytes
        {"\xe0\x80\x9b|", "\\xe0\\x80\\x9b|"},                    // ... in three
        {"\xed\xa0\x9b|", "\\xed\\xa0\\x9b|"},                    // a surrogate's lead bytes
        {"\xf4\x90\x80\x9b|", "\\xf4\\x90\\x80\\x9b|"},           // beyond U+10FFFF
        {"\xff\xfe = 1", "\\xff\\xfe = 1"},                       // a byte-order mark of UTF-16
        {"\xcb\xe8\xe7\xe0 \xa8", "\\xcb\\xe8\\xe7\\xe0 \\xa8"},  // the game's code page is no UTF-8
        {"\xc2", "\\xc2"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShowControlBytes(c.in), c.out) << c.out;
}

}  // namespace
