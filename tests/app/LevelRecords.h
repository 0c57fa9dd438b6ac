#pragma once
#include <string>

#include "WorkingFolder.h"
#include "game/LevelFile.h"

// A sample level's records as a test rearranges them: read from the game folder's level file,
// changed, written back in its place.
namespace apptest {

// The records of data/levels/<level>.lvl in the folder; false, with the reason, when the file
// cannot be read.
bool ReadLevel(const WorkingFolder& folder, const std::string& level, SPLevelFile& file, std::string& error);
// Writes the level file in the place of data/levels/<level>.lvl in the folder.
void WriteLevel(const WorkingFolder& folder, const std::string& level, const SPLevelFile& file);

}  // namespace apptest
