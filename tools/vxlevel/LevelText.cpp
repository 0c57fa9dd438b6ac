/*
 * Converts between a level file and its text form. Parsing splits each line into words
 * (blank-separated, or quoted with escapes, with "//" ending the line) and hands them to
 * ParseLine. ParseLine fills a ParsedText that tracks the size line and ground colours across
 * lines. The finished level is then checked by writing it and reading it back. Formatting goes the
 * other way: floats in their shortest round-trip form, and names through NameWord so that Words
 * reads them back unchanged.
 */
#include "LevelText.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <vector>

#include "core/DataFileReader.h"

namespace vxlevel {
namespace {

// Newline is not listed because getline has already removed it from each line.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Returns -1 for anything that is not a hex digit, which callers test before use.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted word from line at i (just past its opening quote) up to its closing quote,
// turning the escapes \", \\ and \xHH into their bytes; i ends past the closing quote.
bool ReadQuoted(const std::string& line, size_t& i, std::string& word, std::string& error) {
    while (i < line.size() && line[i] != '"') {
        if (line[i] != '\\') {
            word += line[i++];
            continue;
        }
        // A backslash at the very end of the line reads as '\0' and falls to the error below.
        const char escaped = i + 1 < line.size() ? line[i + 1] : '\0';
        if (escaped == '"' || escaped == '\\') {
            word += escaped;
            i += 2;
        } else if (escaped == 'x' && i + 3 < line.size() && HexDigit(line[i + 2]) >= 0 && HexDigit(line[i + 3]) >= 0) {
            word += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
            i += 4;
        } else {
            return (error = "an escape in quotes that is not \\\", \\\\ or \\xHH", false);
        }
    }
    // The line ran out before a closing quote.
    if (i == line.size()) return (error = "quotes that are not closed", false);
    ++i;
    return true;
}

// The words of a line: runs of characters between blanks, or quoted; "//" outside quotes starts
// a comment that runs to the end of the line.
bool Words(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // A word also ends at "//" without a blank, so "a//b" gives just "a". A quote inside an
    // unquoted word stays part of it. A quoted word ends at its closing quote, so "a"b gives two
    // words.
    size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
        } else if (line.compare(i, 2, "//") == 0) {
            break;
        } else if (line[i] == '"') {
            std::string word;
            ++i;
            if (!ReadQuoted(line, i, word, error)) return false;
            words.push_back(word);
        } else {
            const size_t start = i;
            while (i < line.size() && !IsBlank(line[i]) && line.compare(i, 2, "//") != 0) ++i;
            words.push_back(line.substr(start, i - start));
        }
    }
    return true;
}

// A name as a word: as it is when it reads back so (not empty, printable ASCII without blanks,
// "//" or a leading quote), otherwise in quotes with escapes.
std::string NameWord(const std::string& name) {
    // Only a leading quote starts quotes in Words, so a name with a quote further in can stay
    // plain. Any byte outside 0x21 to 0x7E, including a negative char, forces quoting.
    bool plain = !name.empty() && name[0] != '"' && name.find("//") == std::string::npos;
    for (const char c : name) plain = plain && c > ' ' && c < 0x7F;
    if (plain) return name;
    std::string word = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\') {
            word += '\\';
            word += c;
        } else if (c >= ' ' && c < 0x7F) {
            word += c;
        } else {
            char escape[8];
            // Bytes outside printable ASCII become two lowercase hex digits, which ReadQuoted
            // accepts; a byte 0xE9 becomes \xe9.
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
            word += escape;
        }
    }
    return word + "\"";
}

// Reads count floats from words starting at first into out.
bool ReadFloats(const std::vector<std::string>& words, size_t first, size_t count, float* out) {
    // The word count must be exactly first + count, so a line with extra fields fails as well as
    // one with too few.
    if (words.size() != first + count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!ReadFloatField(words[first + i], out[i])) return false;
    }
    return true;
}

bool ReadColour(const std::string& text, uint32_t& colour) {
    // At most 8 hex digits, which keeps the value inside uint32_t. No sign or prefix is accepted,
    // and the whole text must be used.
    if (text.empty() || text.size() > 8) return false;
    const auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), colour, 16);
    return result == std::errc() && end == text.data() + text.size();
}

// What the lines read so far hold.
struct ParsedText {
    SPLevelFile level;
    bool sized = false;
    std::optional<GroundColours> ground;
};

// words is never empty here, because the caller skips empty lines.
bool ParseLine(const std::vector<std::string>& words, ParsedText& parsed, std::string& error) {
    const std::string& item = words[0];
    SPLevelFile& level = parsed.level;
    bool& sized = parsed.sized;
    if (item == "size") {
        if (sized) return (error = "a second size line", false);
        float half[2];
        if (!ReadFloats(words, 1, 2, half)) return (error = "not \"size <half width> <half depth>\"", false);
        level.halfWidth = half[0];
        level.halfDepth = half[1];
        sized = true;
        return true;
    }
    if (item == "light") {
        // A light line makes lightCount 1, so any later light line is a second one.
        if (level.lightCount > 0) return (error = "a second light line", false);
        if (words.size() < 2 || !ReadColour(words[1], level.light.colour) ||
            !ReadFloats(words, 2, level.light.matrix.size(), level.light.matrix.data())) {
            return (error = "not \"light <RRGGBB> <12 floats>\"", false);
        }
        level.lightCount = 1;
        return true;
    }
    if (item == "ground") {
        if (parsed.ground) return (error = "a second ground line", false);
        GroundColours colours{};
        if (words.size() != 3 || !ReadColour(words[1], colours.ground) || !ReadColour(words[2], colours.road) ||
            colours.ground > 0xFFFFFFu || colours.road > 0xFFFFFFu) {
            return (error = "not \"ground <ground RRGGBB> <road RRGGBB>\"", false);
        }
        parsed.ground = colours;
        return true;
    }
    if (item == "object") {
        SPLevelRecord record;
        float values[7];
        // The name may be any word, including a quoted empty one; exactly seven floats follow it.
        if (words.size() < 2 || !ReadFloats(words, 2, 7, values)) {
            return (error = "not \"object <name> <x> <y> <z> <qx> <qy> <qz> <qw>\"", false);
        }
        record.name = words[1];
        record.position = {values[0], values[1], values[2]};
        record.rotation = {values[3], values[4], values[5], values[6]};
        level.records.push_back(record);
        return true;
    }
    error = "unknown item \"" + item + "\"";
    return false;
}

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    char text[32];
    // Without a precision, to_chars writes the shortest form that reads back to the same float.
    const auto [end, result] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

}  // namespace

// Same as the three-argument form, dropping the ground colours.
bool ParseLevelText(const std::string& text, SPLevelFile& level, std::string& error) {
    std::optional<GroundColours> ground;
    return ParseLevelText(text, level, ground, error);
}

bool ParseLevelText(const std::string& text, SPLevelFile& level, std::optional<GroundColours>& ground,
                    std::string& error) {
    ParsedText parsed;
    int lineNumber = 0;
    std::istringstream in(text);
    for (std::string raw; std::getline(in, raw);) {
        ++lineNumber;
        std::vector<std::string> words;
        std::string reason;
        // Lines with only blanks or a comment are skipped. If Words failed, reason is set and
        // words may be partly filled, so the reason test below comes before ParseLine.
        if (Words(raw, words, reason) && words.empty()) continue;
        if (!reason.empty() || !ParseLine(words, parsed, reason)) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    // The size line is the one item every text must have.
    if (!parsed.sized) return (error = "no size line", false);
    // Writing and reading the level back makes any level the game's reader refuses fail here, with
    // the reader's message and no line number.
    const std::vector<uint8_t> bytes = WriteLevelFile(parsed.level);
    SPLevelFile check;
    if (!ReadLevelFile(bytes.data(), bytes.size(), check, error)) return false;
    // level and ground are assigned only after every check passes.
    level = std::move(parsed.level);
    ground = parsed.ground;
    return true;
}

std::string FormatLevelText(const SPLevelFile& level) {
    std::string text = "size " + FloatText(level.halfWidth) + " " + FloatText(level.halfDepth) + "\n";
    if (level.lightCount > 0) {
        char colour[16];
        // Padded to six hex digits, the RRGGBB form that ReadColour reads back.
        std::snprintf(colour, sizeof colour, "%06x", level.light.colour);
        text += std::string("light ") + colour;
        for (float value : level.light.matrix) text += " " + FloatText(value);
        text += "\n";
    }
    for (const SPLevelRecord& record : level.records) {
        text += "object " + NameWord(record.name);
        for (float value : {record.position.x, record.position.y, record.position.z, record.rotation.x,
                            record.rotation.y, record.rotation.z, record.rotation.w}) {
            text += " " + FloatText(value);
        }
        text += "\n";
    }
    return text;
}

}  // namespace vxlevel
