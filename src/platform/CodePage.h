#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The game's texts and typed characters use one 8-bit code page, Windows-1251: ASCII below
// 0x80, Cyrillic letters at 0xC0..0xFF (plus Ё 0xA8, ё 0xB8) and typographic signs between.

// The game's byte for a Unicode code point; nothing when the code page has no such character.
std::optional<unsigned char> ToGameCodePage(char32_t codePoint);

// What TakeCodePoint returns for bytes that are no UTF-8 character.
inline constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

// Decodes the code point at the front of UTF-8 text and removes its bytes; kNoCodePoint for a
// malformed, overlong, surrogate or beyond-U+10FFFF sequence, of which only the first byte is
// removed (each byte of it then comes out as kNoCodePoint in turn).
char32_t TakeCodePoint(std::string_view& text);

// Converts UTF-8 text to the game's code page. Characters the code page lacks, control
// characters and malformed sequences are dropped.
std::string Utf8ToGameCodePage(std::string_view utf8);

}  // namespace platform
