/*
 * Reads a mission file: lines before a line reading exactly "sources" describe check points, and
 * each later line describes an enemy source at a named spawn point, filed under its key. Both
 * kinds of line carry "kind,count" lists that ReadBands turns into chance bands, and FindBand
 * later picks the band a draw falls in. Enemy kinds named by check points and sources gather in
 * mission.enemyKinds; bonus kinds do not. A refused line is reported with its number and skipped,
 * so the rest of the file still loads.
 */
#include "game/PMission.h"

#include <algorithm>
#include <limits>

#include "core/PLog.h"
#include "core/TextHelpers.h"
#include "core/DataFileReader.h"

namespace {

// The seven fields ReadCheckPoint takes from a check-point line, in its order of reading.
constexpr size_t kCheckPointFields = 7;
constexpr size_t kSourceFields = 5;
// Lists longer than this are cut: no draw from 0 to 99 can reach a band past the hundredth.
constexpr size_t kLongestList = 4096;

// "kind,count;kind,count": the bands from the running sum of the counts (held to the int range).
ChanceBands ReadBands(const std::string& list, std::vector<std::string>& kinds, bool collectKinds) {
    ChanceBands bands;
    int64_t sum = 0;
    for (const std::string& item : SplitFields(list, ";", kLongestList)) {
        const std::vector<std::string> pair = SplitFields(item, ",", 2);
        SPChanceBand band;
        band.name = pair.empty() ? std::string() : pair[0];
        // Each band starts where the last one ended: "a,30;b,70" gives a from 0 to 30 and b from
        // 30 to 100.
        band.low = static_cast<int32_t>(sum);
        sum += AtoI(pair.size() > 1 ? pair[1] : std::string());
        // The clamp after each addition makes a huge count saturate instead of wrapping; a
        // negative count gives a band whose high end is below its low end, which no draw falls in.
        sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        band.high = static_cast<int32_t>(sum);
        if (collectKinds) kinds.push_back(band.name);
        bands.push_back(std::move(band));
        if (bands.size() >= kLongestList) break;
    }
    return bands;
}

bool ReadCheckPoint(const std::string& line, SPCheckPointInfo& point, std::vector<std::string>& kinds,
                    std::string& error) {
    FieldCursor cursor(SplitFields(line, " ", kCheckPointFields));
    std::string enemies, bonuses;
    cursor.Float(point.param1);
    cursor.Int(point.param2);
    cursor.Int(point.param3);
    cursor.Int(point.param4);
    cursor.Text(enemies);
    cursor.Int(point.bonusChance);
    cursor.Text(bonuses);
    // The fields are checked before the lists are read, so a refused line adds no kinds to the
    // mission.
    error = cursor.GetError();
    if (!error.empty()) return false;
    point.enemyBands = ReadBands(enemies, kinds, true);
    // Bonus names stay in their bands only and are not collected as kinds.
    point.bonusBands = ReadBands(bonuses, kinds, false);
    return true;
}

bool ReadSource(const std::string& line, const std::unordered_map<std::string, PVector3>& spawnPoints,
                const std::string& path, SPMission& mission, std::string& error) {
    FieldCursor cursor(SplitFields(line, " ", kSourceFields));
    std::string pointName, key, flag, enemies;
    SPEnemySource source;
    cursor.Text(pointName);
    cursor.Text(key);
    cursor.Text(flag);
    cursor.Float(source.param);
    cursor.Text(enemies);
    error = cursor.GetError();
    if (!error.empty()) return false;
    const auto point = spawnPoints.find(pointName);
    // A missing spawn point only warns: the source is still kept, at its default position.
    if (point != spawnPoints.end()) {
        source.position = point->second;
    } else {
        GetLog()->Warn("Mission %s: the level has no spawn point \"%s\"; its source stands at the origin\n",
                       path.c_str(), pointName.c_str());
    }
    // Any flag text other than "0" sets the flag.
    source.flag = flag != "0";
    source.enemyBands = ReadBands(enemies, mission.enemyKinds, true);
    // Sources that share a key pile up in one list, in file order.
    mission.enemySources[key].push_back(std::move(source));
    return true;
}

}  // namespace

const SPChanceBand* FindBand(const ChanceBands& bands, int32_t draw) {
    for (const SPChanceBand& band : bands) {
        // The test is half-open: with bands 0-30 and 30-100, a draw of 30 falls in the second, and
        // a draw of 100 finds none.
        if (band.low <= draw && draw < band.high) return &band;
    }
    return nullptr;
}

void ParseMission(const uint8_t* data, size_t size, const std::string& path,
                  const std::unordered_map<std::string, PVector3>& spawnPoints, SPMission& mission) {
    bool inSources = false;
    for (const SPNumberedLine& line : SplitNumberedLines(data, size)) {
        std::string error;
        // Only the first "sources" line switches the mode; a later one is read as a source line.
        if (!inSources && line.text == "sources") {
            inSources = true;
            continue;
        }
        if (inSources) {
            if (!ReadSource(line.text, spawnPoints, path, mission, error)) ReportRefusedLine(path, line.number, error);
            continue;
        }
        SPCheckPointInfo point;
        if (ReadCheckPoint(line.text, point, mission.enemyKinds, error)) {
            mission.checkPoints.push_back(std::move(point));
        } else {
            ReportRefusedLine(path, line.number, error);
        }
    }
}
