/*
 * Loads the game data's tables from their files and answers lookups in them, and reads and writes
 * the high-score table. Each loader reads into local containers and moves them over the members
 * only after a successful read, so a missing or refused file leaves the previous contents.
 * LoadGameData runs the loaders in a fixed order after resetting the score. LoadScores sets the
 * flags that SaveScores checks later. A refused file is kept aside by the next save, and an
 * unreadable one makes every save of the run return LeftAlone. SetScoreLine changes one line and
 * then saves the whole table.
 */
#include "game/PGameData.h"

#include <utility>

#include "core/PFileWriter.h"
#include "core/PLog.h"
#include "core/PlayerFileSave.h"
#include "core/DataFileReader.h"

namespace {

// Reads one item file line by line; a file that cannot be read leaves its table as it was.
template <class Info>
void LoadItemTable(const char* path, ItemMap<Info>& infos, ItemList<Info>& list) {
    std::vector<uint8_t> bytes;
    // A file that cannot be read returns before the locals exist, so both members keep what they
    // held.
    if (!ReadDataFile(path, false, bytes)) return;
    ItemMap<Info> readInfos;
    ItemList<Info> readList;
    ParseItemTable(bytes.data(), bytes.size(), path, readInfos, readList);
    infos = std::move(readInfos);
    list = std::move(readList);
}

template <class Info>
const Info* Find(const ItemMap<Info>& infos, const std::string& name) {
    const auto found = infos.find(name);
    return found == infos.end() ? nullptr : &found->second;
}

}  // namespace

// Installing this object as the enemies' rules lets enemy code reach the health coefficient and
// reward payment. The destructor uninstalls it so nothing reaches a destroyed object.
CPGameData::CPGameData() : scoreTable(DefaultScoreTable()) { IEnemyRules::Install(this); }

CPGameData::~CPGameData() { IEnemyRules::Uninstall(this); }

void CPGameData::LoadGameData() {
    // The kill count is reset before any loader runs, so each load starts a game at score 0.
    score = 0;
    LoadCoefficients();
    LoadItemTables();
    LoadPlayer();
    LoadStrings();
    LoadScores();
    LoadShopPresets();
}

void CPGameData::LoadItemTables() {
    LoadItemTable("Data\\w_info.dat", weaponInfos, weaponList);
    LoadItemTable("Data\\m_info.dat", mineInfos, mineList);
    LoadItemTable("Data\\b_info.dat", bumperInfos, bumperList);
    LoadItemTable("Data\\sw_info.dat", superWeaponInfos, superWeaponList);
    LoadItemTable("Data\\e_info.dat", equipmentInfos, equipmentList);
    LoadItemTable("Data\\a_info.dat", armorInfos, armorList);
    LoadItemTable("Data\\d_info.dat", engineInfos, engineList);
}

void CPGameData::LoadStrings() {
    constexpr char kPath[] = "Data\\strings.txt";
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(kPath, false, bytes)) return;
    std::unordered_map<std::string, std::string> read;
    ParseStrings(bytes.data(), bytes.size(), kPath, read);
    strings = std::move(read);
}

void CPGameData::LoadShopPresets() {
    std::vector<SPCarSetup> read;
    const DataFileResult result =
        LoadDataFile("Data\\shop.dat", false, [&](const uint8_t* data, size_t size, std::string& error) {
            return ParseShopPresets(data, size, read, error);
        });
    // The presets change only on a full load; otherwise the earlier list, empty at first, stays.
    if (result == DataFileResult::Loaded) shopPresets = std::move(read);
}

const CPWeaponInfo* CPGameData::FindWeaponInfo(const std::string& name) const { return Find(weaponInfos, name); }
const CPMineInfo* CPGameData::FindMineInfo(const std::string& name) const { return Find(mineInfos, name); }
const SPSuperWeaponInfo* CPGameData::FindSuperWeaponInfo(const std::string& name) const {
    return Find(superWeaponInfos, name);
}
const SPBumperInfo* CPGameData::FindBumperInfo(const std::string& name) const { return Find(bumperInfos, name); }
const SPEquipmentInfo* CPGameData::FindEquipmentInfo(const std::string& name) const {
    return Find(equipmentInfos, name);
}
const SPArmorInfo* CPGameData::FindArmorInfo(const std::string& name) const { return Find(armorInfos, name); }
const SPEngineInfo* CPGameData::FindEngineInfo(const std::string& name) const { return Find(engineInfos, name); }

const std::string* CPGameData::FindText(const std::string& key) const { return Find(strings, key); }

std::string CPGameData::GetText(const std::string& key) const {
    const std::string* text = FindText(key);
    return text ? *text : std::string();
}

void CPGameData::LoadScores() {
    std::vector<SPScoreLine> read;
    std::string unreadable;
    const DataFileResult result = LoadDataFile(
        kScoresPath, true,
        [&](const uint8_t* data, size_t size, std::string& error) { return ReadScoreTable(data, size, read, error); },
        &unreadable);
    // Without a full load, scoreTable stays as it was, which at first is the constructor's default
    // table.
    if (result == DataFileResult::Loaded) scoreTable = std::move(read);
    // The player's scores are never written over: the next SaveScores keeps a refused file aside,
    // and no save touches one that cannot be read.
    m_scoresRefused = result == DataFileResult::Refused;
    m_scoresUnreadable = result == DataFileResult::Unreadable;
    if (m_scoresUnreadable) {
        GetLog()->Warn(
            "%s cannot be read (%s): the game plays on the default score table, and no score of this run is "
            "stored over it\n",
            kScoresPath, unreadable.c_str());
    }
}

SaveOutcome CPGameData::SaveScores() {
    // A file LoadScores could not read is never touched: the save stops before any writer is made,
    // and says nothing because LoadScores already warned.
    if (m_scoresUnreadable) return SaveOutcome::LeftAlone;
    CPFileWriter writer(kScoresPath, true);
    const std::vector<uint8_t> bytes = ScoreTableBytes(scoreTable);
    writer.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // SavePlayerFile places the written table. With m_scoresRefused set, it keeps the refused file
    // aside under another name, and its record says whether the file was placed, kept or left
    // alone.
    const SPSaveRecord& save = SavePlayerFile(writer, m_scoresRefused);
    if (!save.keptAs.empty()) GetLog()->Warn("The refused %s is kept as %s\n", kScoresPath, save.keptAs.c_str());
    // Once placed, the refused file no longer stands at the path, so later saves keep nothing
    // aside and the last failure no longer applies.
    if (save.placed) {
        m_scoresRefused = false;
        m_scoreSaveFailure.clear();
    }
    // The left-alone warning is given once per run, while a failed write is logged at every save.
    if (save.leftAlone && !m_saidScoresLeftAlone) {
        GetLog()->Warn("The score table is not stored: %s %s and stays as it is\n", kScoresPath, save.why.c_str());
        m_saidScoresLeftAlone = true;
    }
    if (save.Outcome() == SaveOutcome::Failed) {
        GetLog()->Warn("Cannot write the score table to %s (%s)\n", kScoresPath, save.why.c_str());
        m_scoreSaveFailure = save.why;
    }
    return save.Outcome();
}

// RankScore shifts the lower lines down and returns the free place, or -1, leaving the name and
// score for SetScoreLine.
int32_t CPGameData::AddScore(int32_t newScore) { return RankScore(scoreTable, newScore); }

bool CPGameData::SetScoreLine(int32_t line, const std::string& name, int32_t newScore) {
    if (line < 0 || line >= kScoreLineCount) {
        GetLog()->Print(0, "Score line %d is outside the table of %d lines\n", line, kScoreLineCount);
        return false;
    }
    // The line is set before saving, so a failed save leaves it in memory and ScoreSaveFailure
    // tells why it is not stored.
    scoreTable[line] = {name, newScore};
    return SaveScores() == SaveOutcome::Saved;
}

const SPScoreLine* CPGameData::GetScoreLine(int32_t line) const {
    // The pointer aims into scoreTable and lasts only until the table is replaced, for instance by
    // LoadScores.
    return line >= 0 && line < kScoreLineCount ? &scoreTable[line] : nullptr;
}
