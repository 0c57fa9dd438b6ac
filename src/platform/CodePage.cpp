/*
 * Converts UTF-8 text to the game's single-byte code page. TakeCodePoint decodes and consumes one
 * character from the front of a string_view. ToGameCodePage turns it into a byte, keeping ASCII as
 * is and finding others by a linear search of the upper-half table. Utf8ToGameCodePage runs the
 * two over the whole text, dropping what cannot be converted.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {
namespace {

// The code points of the bytes 0x80..0xFF; 0 marks the one unassigned byte (0x98).
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

}  // namespace

char32_t TakeCodePoint(std::string_view& text) {
    // text must not be empty; the conversion loop calls this only while bytes remain.
    const auto lead = static_cast<unsigned char>(text.front());
    // The length comes from the lead byte's high bits: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3
    // and 11110xxx 4, while continuation bytes and 0xF8 upward give 0.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || length > text.size()) {
        text.remove_prefix(1);
        return kNoCodePoint;
    }
    // 0x7F >> length masks the lead byte's payload: for length 2 it is 0x1F, the low five bits of
    // 110xxxxx.
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            text.remove_prefix(1);
            return kNoCodePoint;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // This is indexed by length, and a smaller result is an overlong form: C0 80 decodes to 0,
    // below 0x80, so only its first byte is consumed.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid =
        codePoint >= kSmallest[length] && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
    text.remove_prefix(valid ? length : 1);
    return valid ? codePoint : kNoCodePoint;
}

std::optional<unsigned char> ToGameCodePage(char32_t codePoint) {
    if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
    // Larger values would wrap in the char16_t cast below and could then match an unrelated entry.
    if (codePoint > 0xFFFF) return std::nullopt;
    const auto found = std::find(kUpperHalf.begin(), kUpperHalf.end(), static_cast<char16_t>(codePoint));
    if (found == kUpperHalf.end()) return std::nullopt;
    return static_cast<unsigned char>(0x80 + (found - kUpperHalf.begin()));
}

std::string Utf8ToGameCodePage(std::string_view utf8) {
    std::string converted;
    while (!utf8.empty()) {
        const char32_t codePoint = TakeCodePoint(utf8);
        if (codePoint == kNoCodePoint || codePoint < 0x20 || codePoint == 0x7F) continue;
        if (const auto byte = ToGameCodePage(codePoint)) converted.push_back(static_cast<char>(*byte));
    }
    return converted;
}

}  // namespace platform
