#pragma once
#include <string>

#include "WorkingFolder.h"

namespace apptest {

// Copies the sample game into the folder with a line of Lua added to the sample car's script
// (jeep.lua), run each frame right after the car aims. False, with the script in error, when the
// script has no place to take it.
bool CopyGameWithCarLine(const WorkingFolder& folder, const std::string& line, std::string& error);
// The same line added to the car's script of a game already copied into the folder.
bool AddCarLine(const WorkingFolder& folder, const std::string& line, std::string& error);

}  // namespace apptest
