/*
 * Reads enemy records from a text data file into a table keyed by name, and answers lookups by
 * that name. Each line holds a name, a space, then up to five values separated by semicolons. The
 * first and third values become the two numbers, and the second, fourth and fifth stay text. Load
 * parses into a local table and replaces the stored one only when the whole file loaded, so a
 * refused or missing file keeps the earlier records. Find gives a pointer into the table or null,
 * and GetRecord gives a copy or a default record.
 */
#include "game/PEnemyDatabase.h"

#include <utility>
#include <vector>

#include "core/DataFileReader.h"

namespace {

constexpr size_t kValueCount = 5;

// An empty number field reads as 0, like a missing one.
bool ReadNumber(const std::string& text, float& value) { return text.empty() || ReadFloatField(text, value); }

bool ParseEnemyLine(const std::string& line, std::string& name, SPEnemyData& record, std::string& error) {
    const std::vector<std::string> tokens = SplitFields(line, " ", 2);
    name = tokens.empty() ? std::string() : tokens[0];
    std::vector<std::string> values =
        tokens.size() > 1 ? SplitFields(tokens[1], ";", kValueCount) : std::vector<std::string>();
    // More than five values refuse the line, and the whole file with it, rather than dropping the
    // extra ones.
    if (values.size() > kValueCount) {
        error = "enemy " + name + ": more than five values";
        return false;
    }
    // Missing trailing values become empty fields: "tank 3;big" gives number1 3, text1 "big",
    // number2 0 and empty text2 and text3.
    values.resize(kValueCount);
    if (!ReadNumber(values[0], record.number1) || !ReadNumber(values[2], record.number2)) {
        error = "enemy " + name + ": the first and third values are numbers";
        return false;
    }
    record.text1 = values[1];
    record.text2 = values[3];
    record.text3 = values[4];
    return true;
}

}  // namespace

bool ParseEnemyRecords(const uint8_t* data, size_t size, std::unordered_map<std::string, SPEnemyData>& records,
                       std::string& error) {
    for (const std::string& line : SplitLines(data, size)) {
        std::string name;
        SPEnemyData record;
        if (!ParseEnemyLine(line, name, record, error)) return false;
        // A later line with the same name overwrites the earlier record. A failing line stops the
        // parse, and Load then discards the partly filled local map.
        records[name] = record;
    }
    return true;
}

bool CPEnemyDatabase::Load(const std::string& fileName) {
    std::unordered_map<std::string, SPEnemyData> read;
    const DataFileResult result =
        LoadDataFile(fileName, false, [&](const uint8_t* data, size_t size, std::string& error) {
            return ParseEnemyRecords(data, size, read, error);
        });
    if (result != DataFileResult::Loaded) return false;
    records = std::move(read);
    return true;
}

const SPEnemyData* CPEnemyDatabase::Find(const std::string& name) const {
    const auto found = records.find(name);
    return found == records.end() ? nullptr : &found->second;
}

SPEnemyData CPEnemyDatabase::GetRecord(const std::string& name) const {
    const SPEnemyData* record = Find(name);
    return record ? *record : SPEnemyData();
}
