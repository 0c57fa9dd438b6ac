/*
 * Reads and writes a sample level's file in the working folder as whole byte strings, leaving the
 * parsing and building to ReadLevelFile and WriteLevelFile.
 */
#include "LevelRecords.h"

#include <cstdint>
#include <vector>

namespace apptest {
namespace {

// The path is relative to the folder, with .lvl added to the level name: "level1" gives
// data/levels/level1.lvl.
std::string LevelPath(const std::string& level) { return "data/levels/" + level + ".lvl"; }

}  // namespace

bool ReadLevel(const WorkingFolder& folder, const std::string& level, SPLevelFile& file, std::string& error) {
    const std::string bytes = ReadBytes(folder.Path() / LevelPath(level));
    return ReadLevelFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), file, error);
}

void WriteLevel(const WorkingFolder& folder, const std::string& level, const SPLevelFile& file) {
    const std::vector<uint8_t> bytes = WriteLevelFile(file);
    folder.Write(LevelPath(level), std::string(bytes.begin(), bytes.end()));
}

}  // namespace apptest
