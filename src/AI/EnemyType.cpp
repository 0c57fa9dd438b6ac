/*
 * Turns two text formats into enemy data: a types file with one enemy kind per line, and a kind
 * file of attack lines and animation sounds. Each line is split into space-separated fields and
 * read in a fixed order through a field cursor, and the cursor's error refuses the line. Refused
 * lines are reported with their path and number and skipped; the rest are kept in file order.
 */
#include "AI/EnemyType.h"

#include <algorithm>
#include <vector>

#include "core/DataFileReader.h"

namespace {

// A type line's fields: the kind, sixteen single values and the three of the forward vector.
constexpr size_t kTypeTokens = 20;
// An attack line: the keyword, nine values, then four optional ones.
constexpr size_t kAttackRequiredTokens = 10;
constexpr size_t kAttackTokens = 14;

PVector3 ReadVector(FieldCursor& cursor) {
    PVector3 v{};
    cursor.Float(v.x);
    cursor.Float(v.y);
    cursor.Float(v.z);
    return v;
}

bool ReadTypeLine(const std::string& line, SPEnemyTypeLine& read, std::string& error) {
    FieldCursor cursor(SplitFields(line, " ", kTypeTokens));
    CPEnemyType& type = read.type;
    int32_t flag = 0;
    cursor.Text(read.kind);
    cursor.Float(type.health);
    cursor.Float(type.heightOffset);
    cursor.Float(type.speed);
    cursor.Float(type.loseRange);
    // Three ranges are scaled as they are read: loseRange is doubled, fireRange multiplied by 1.5
    // and keepAwayRange by 1.2, so a file value of 10 gives 20, 15 and 12.
    type.loseRange *= 2.0f;
    cursor.Float(type.fireRange);
    type.fireRange *= 1.5f;
    cursor.Float(type.keepAwayRange);
    type.keepAwayRange *= 1.2f;
    cursor.Int(flag);
    type.canFire = flag != 0;
    cursor.Int(flag);
    type.isMelee = flag != 0;
    cursor.Text(type.weaponName);
    cursor.Int(type.meleeCount);
    cursor.Float(type.pushFactor);
    type.forward = ReadVector(cursor);
    cursor.Text(read.kindFileName);
    cursor.Text(type.goreName);
    cursor.Text(read.loopSound);
    cursor.Int(type.reward);
    cursor.Float(type.animationSpeed);
    // read is filled even when the cursor fails, but ParseEnemyTypes keeps it only when this
    // returns true.
    error = cursor.GetError();
    return error.empty();
}

bool ReadAttackLine(const std::vector<std::string>& tokens, CPAttackDef& attack, std::string& error) {
    CPAttackDef read;
    // With more than ten tokens, the second hit's frame and point are read as well.
    const bool hasSecond = tokens.size() > kAttackRequiredTokens;
    FieldCursor cursor(tokens);
    std::string keyword;
    cursor.Text(keyword);
    cursor.Int(read.hitFrame);
    read.hitPoint = ReadVector(cursor);
    read.pushDirection = ReadVector(cursor);
    cursor.Float(read.pushStrength);
    cursor.Float(read.damage);
    if (hasSecond) {
        cursor.Int(read.secondHitFrame);
        read.secondHitPoint = ReadVector(cursor);
    }
    error = cursor.GetError();
    if (!error.empty()) return false;
    // The fields go into a local copy first, so a refused line leaves attack as it was.
    attack = read;
    return true;
}

}  // namespace

// Clamped to the two melee slots that ParseKindFile fills: 0 gives 1 and 3 gives 2.
int32_t MeleeAttackCount(int32_t meleeCount) { return std::clamp(meleeCount, 1, 2); }

std::vector<SPEnemyTypeLine> ParseEnemyTypes(const uint8_t* data, size_t size, const std::string& path) {
    std::vector<SPEnemyTypeLine> lines;
    for (const SPNumberedLine& line : SplitNumberedLines(data, size)) {
        SPEnemyTypeLine read;
        std::string error;
        if (ReadTypeLine(line.text, read, error)) {
            lines.push_back(std::move(read));
        } else {
            ReportRefusedLine(path, line.number, error);
        }
    }
    return lines;
}

void ParseKindFile(const uint8_t* data, size_t size, const std::string& path, SPKindFile& kind) {
    int32_t meleeLines = 0;
    bool fireRead = false;
    for (const SPNumberedLine& line : SplitNumberedLines(data, size)) {
        const std::vector<std::string> tokens = SplitFields(line.text, " ", kAttackTokens);
        const std::string& first = tokens.empty() ? line.text : tokens[0];
        CPAttackDef* attack = nullptr;
        if (first == "melee") {
            // The first melee line fills slot 0 and every later one fills slot 1, each overwriting
            // the one before; the count rises even when the line is refused.
            attack = &kind.melee[meleeLines == 0 ? 0 : 1];
            ++meleeLines;
        } else if (first == "fire" && !fireRead) {
            attack = &kind.fire;
            fireRead = true;
        }
        // Any other keyword, a second fire line included, names an animation whose sound is the
        // second field, or empty when there is none; a repeated keyword keeps its last sound.
        if (!attack) {
            kind.animationSounds[first] = tokens.size() > 1 ? tokens[1] : std::string();
            continue;
        }
        std::string error;
        if (!ReadAttackLine(tokens, *attack, error)) ReportRefusedLine(path, line.number, error);
    }
}
