/*
 * Helpers shared by the data-file readers. Text is split into lines by CPTextReader, and fields
 * are read either as strict whole-text numbers or leniently through FieldCursor. Whole files are
 * fetched through CPFile, and refusals become log warnings. The strict readers leave value
 * untouched on any failure, while FieldCursor always writes its value and records only the first
 * field whose number is not finite.
 */
#include "core/DataFileReader.h"

#include <charconv>
#include <cmath>

#include "core/PFile.h"
#include "core/PLog.h"
#include "core/PTextReader.h"
#include "core/Result.h"
#include "core/TextHelpers.h"

namespace {

// Skips one '+' or '-'; from_chars takes only the minus itself.
const char* SkipPlus(const char* first, const char* last) { return first != last && *first == '+' ? first + 1 : first; }

// A leading '-' is stepped over before the check, so "-5" and "-.5" pass, while "-", "abc" and ""
// fail before from_chars runs.
bool StartsWithDigitOrPoint(const char* first, const char* last) {
    if (first != last && *first == '-') ++first;
    return first != last && ((*first >= '0' && *first <= '9') || *first == '.');
}

// from_chars must succeed and consume every character, so "12x", "1 " and out-of-range numbers are
// all refused; a '+' is skipped first, so "+7" reads as 7.
template <class T>
bool ReadWholeNumber(const std::string& text, T& value) {
    const char* first = SkipPlus(text.data(), text.data() + text.size());
    const char* last = text.data() + text.size();
    if (!StartsWithDigitOrPoint(first, last)) return false;
    T number{};
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last) return false;
    value = number;
    return true;
}

}  // namespace

std::vector<std::string> SplitLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    CPTextReader reader(data, static_cast<int32_t>(size));
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    return lines;
}

std::vector<SPNumberedLine> SplitNumberedLines(const uint8_t* data, size_t size) {
    std::vector<SPNumberedLine> lines;
    CPTextReader reader(data, static_cast<int32_t>(size));
    std::string line;
    while (reader.ReadLine(line)) lines.push_back({reader.GetLineNumber(), line});
    return lines;
}

bool ReadIntField(const std::string& text, int32_t& value) { return ReadWholeNumber(text, value); }

bool ReadFloatField(const std::string& text, float& value) {
    float number = 0.0f;
    // The isfinite check is a second guard, so no infinity or NaN ever reaches value.
    if (!ReadWholeNumber(text, number) || !std::isfinite(number)) return false;
    value = number;
    return true;
}

// Only the exact lowercase word "none" becomes the empty slot; "None" stays as written.
std::string ItemNameField(const std::string& text) { return text == "none" ? std::string() : text; }

const std::string& FieldCursor::Next() { return FieldAt(m_fields, m_next++); }

void FieldCursor::Text(std::string& value) { value = Next(); }

void FieldCursor::Int(int32_t& value) { value = AtoI(Next()); }

void FieldCursor::Float(float& value) {
    value = 0.0f;
    // m_next already points past the field just read, so fields are numbered from 1 (a bad third
    // field gives "field 3"), and a later bad field never overwrites the first error.
    if (FiniteAtoF(Next(), value) || !m_error.empty()) return;
    m_error = "field " + std::to_string(m_next) + " is not a finite number";
}

void ReportRefusedLine(const std::string& path, int32_t lineNumber, const std::string& why) {
    GetLog()->Warn("Data file %s, line %d left out: %s\n", path.c_str(), lineNumber, why.c_str());
}

void ReportRefusedFile(const std::string& path, const std::string& error) {
    GetLog()->Warn("Data file %s refused, its defaults stand: %s\n", path.c_str(), error.c_str());
}

bool ReadDataFile(const std::string& path, bool scrambled, std::vector<uint8_t>& bytes, std::string* failure) {
    CPFile file(path, scrambled);
    // failure is cleared first, so a reused string never carries an older reason into a successful
    // load.
    if (failure) failure->clear();
    if (file.Load() != S_OK) {
        if (failure) *failure = file.Failure();
        return false;
    }
    bytes.assign(file.GetData(), file.GetData() + file.GetSize());
    return true;
}
