/*
 * Builds one shell command that enters the game folder, sets the environment and runs the driver
 * binary. It reads the driver's standard output through a pipe and collects standard error from a
 * file afterwards.
 */
#include "DriverRun.h"

#include <cstdio>

#include "WorkingFolder.h"

namespace apptest {

DriverResult RunPlayerViewDriver(const std::filesystem::path& folder, const std::string& environment) {
    // Standard error goes to driver.err rather than the pipe, so only the driver's output line is
    // read here. The file is read after pclose, once the driver has ended.
    const std::filesystem::path errors = folder / "driver.err";
    // The GL libraries leak on their own under the sanitizers.
    const std::string command = "cd '" + folder.string() + "' && " + environment +
                                " VX_FRAME_TIME=0.05 SDL_VIDEODRIVER=offscreen VX_MEDIA_SILENT=1 ALSOFT_DRIVERS=null "
                                "ASAN_OPTIONS=detect_leaks=0 '" VX_DRIVER_BINARY "' --player-view 2> '" +
                                errors.string() + "'";
    DriverResult result;
    FILE* pipe = popen(command.c_str(), "r");
    // When popen fails, status stays -1 and both texts stay empty.
    if (!pipe) return result;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe)) result.output += buffer;
    result.status = pclose(pipe);
    result.errors = ReadBytes(errors);
    return result;
}

}  // namespace apptest
