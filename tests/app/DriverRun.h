#pragma once
#include <filesystem>
#include <string>

namespace apptest {

struct DriverResult {
    int status = -1;     // as pclose gives it: 0 for a run that ended well
    std::string output;  // standard output: the driver's line of how the mission went
    std::string errors;  // standard error: the game's log and messages
};

// Runs the player-view driver (tools/vxdriver --player-view) in the game folder, headless and
// silent, with frames of 0.05 s and the environment's further settings ("VX_LEVEL=level1
// VX_SEED=3 ..."), and waits for its end.
DriverResult RunPlayerViewDriver(const std::filesystem::path& folder, const std::string& environment);

}  // namespace apptest
