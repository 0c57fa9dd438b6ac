/*
 * Helpers that copy the sample game and insert a line of Lua into the car's jeep.lua by reading
 * and rewriting the whole script.
 */
#include "CarScriptLine.h"

namespace apptest {

bool AddCarLine(const WorkingFolder& folder, const std::string& line, std::string& error) {
    std::string jeep = ReadBytes(folder.Path() / "data/scripts/jeep.lua");
    const std::string aim = "        Aim()\n";
    const size_t at = jeep.find(aim);
    if (at == std::string::npos) {
        error = jeep;
        return false;
    }
    // Inserting after the aim line's newline makes the new line the next statement; any
    // indentation has to come with the caller's line.
    jeep.insert(at + aim.size(), line);
    folder.Write("data/scripts/jeep.lua", jeep);
    return true;
}

bool CopyGameWithCarLine(const WorkingFolder& folder, const std::string& line, std::string& error) {
    CopyGameFolder(VX_SAMPLE_DATA, folder.Path());
    return AddCarLine(folder, line, error);
}

}  // namespace apptest
