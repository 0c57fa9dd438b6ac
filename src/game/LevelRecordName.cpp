/*
 * Turns a level record's stored name into what it places. ClassifyLevelRecord drops the trailing
 * digits, then picks the player, a check point, a spawn source or a model. A model name passes
 * through every entry of kPrefixes in order: each match strips its "<prefix><n>_", but only the
 * first match sets the list, the number or the error. For example, fw_2_cfw_3_wall ends as the
 * model wall in the stage gate list at index 1. LeadingNumber reads a check point's signed number.
 */
#include "game/LevelRecordName.h"

#include <array>
#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWith(const std::string& text, const std::string& prefix) {
    // When the text is shorter than the prefix, compare sees the shorter piece and returns
    // nonzero, so the result is false.
    return text.compare(0, prefix.size(), prefix) == 0;
}

struct ListPrefix {
    const char* text;
    LevelList list;
    int32_t first;   // the smallest number
    int32_t offset;  // list index = n - offset
};

// In the order they are tried.
constexpr std::array<ListPrefix, 6> kPrefixes{{
    {"fw_", LevelList::StageGate, 1, 1},
    {"sfw_", LevelList::StageTarget, 1, 1},
    {"cfw_", LevelList::CheckPointGlass, 1, 1},
    {"csfw_", LevelList::CheckPointBarrier, 0, 0},
    {"sfw2_", LevelList::CheckPointTarget, 0, 0},
    {"fw2_", LevelList::CheckPointGate, 1, 1},
}};
// Each prefix accepts kListCount numbers from its first: for fw_ that is 1..20.
constexpr int32_t kListCount = 20;

std::string WithoutTrailingDigits(std::string name) {
    while (!name.empty() && IsDigit(name.back())) name.pop_back();
    return name;
}

// The digits of text, as a number of at most 9 digits; false for anything else.
bool ReadSmallDecimal(const std::string& text, int32_t& value) {
    // Nine digits at most keeps the value under 1,000,000,000, which fits in int32 without
    // overflow.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Strips "<prefix><n>_" from the name; records the list when it is the first prefix met.
void ApplyPrefix(const ListPrefix& prefix, SPLevelRecordName& record, bool& matched) {
    const std::string prefixText = prefix.text;
    if (!StartsWith(record.model, prefixText)) return;
    const bool first = !matched;
    matched = true;
    // The search starts after the prefix, so the '_' that ends the prefix itself is not found.
    const size_t end = record.model.find('_', prefixText.size());
    const std::string numberText =
        record.model.substr(prefixText.size(), end == std::string::npos ? std::string::npos : end - prefixText.size());
    // Without a closing '_' the model keeps the name as it stood.
    if (end != std::string::npos) record.model = record.model.substr(end + 1);
    // Later matches only strip their text; the list and any error stay as the first match set
    // them.
    if (!first) return;
    int32_t n = 0;
    if (end == std::string::npos) {
        record.error = std::string("no \"_\" after the number of ") + prefix.text;
    } else if (!ReadSmallDecimal(numberText, n)) {
        record.error = "\"" + numberText + "\" after " + prefix.text + " is not a decimal number";
    } else if (n < prefix.first || n >= prefix.first + kListCount) {
        record.error = std::string(prefix.text) + " number " + numberText + " is outside " +
                       std::to_string(prefix.first) + ".." + std::to_string(prefix.first + kListCount - 1);
    } else {
        record.list = prefix.list;
        record.number = n;
        // For example, fw_3_ gives list index 2, while csfw_3_ gives index 3.
        record.listIndex = n - prefix.offset;
    }
}

void ClassifyCheckPoint(const std::string& name, SPLevelRecordName& record) {
    record.kind = LevelRecordKind::CheckPoint;
    // Scanning starts just after "chk".
    size_t end = 3;
    while (end < name.size() && (IsDigit(name[end]) || name[end] == '-')) ++end;
    record.numberText = name.substr(3, end - 3);
    record.checkPointNumber = LeadingNumber(record.numberText);
    // The one character after the number text is skipped. For chk12_flag, end is 5 and the model
    // is flag; for chk-4 the model is empty.
    record.model = end + 1 < name.size() ? name.substr(end + 1) : std::string();
}

}  // namespace

int32_t LeadingNumber(const std::string& text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    // Digits gather in 64 bits so that the comparison below catches int32 overflow before it
    // happens.
    int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int32_t>::max()) {
            value = std::numeric_limits<int32_t>::max();
            break;
        }
    }
    // A clamped negative value gives -2147483647, not INT32_MIN; a lone "-" gives 0.
    return static_cast<int32_t>(negative ? -value : value);
}

SPLevelRecordName ClassifyLevelRecord(const std::string& storedName) {
    SPLevelRecordName record;
    // Trailing digits go first, so player2 is the player and a name such as chk12 loses its number
    // text.
    const std::string name = WithoutTrailingDigits(storedName);
    if (name == "player") {
        record.kind = LevelRecordKind::Player;
    } else if (StartsWith(name, "chk")) {
        ClassifyCheckPoint(name, record);
    } else if (StartsWith(name, "src")) {
        record.kind = LevelRecordKind::SpawnSource;
        // The first four characters ("src" and the one after it) are skipped.
        record.model = name.size() > 4 ? name.substr(4) : std::string();
    } else {
        record.model = name;
        bool matched = false;
        for (const ListPrefix& prefix : kPrefixes) ApplyPrefix(prefix, record, matched);
    }
    return record;
}
