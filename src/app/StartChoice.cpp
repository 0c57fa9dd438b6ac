#include "app/StartChoice.h"

#include <filesystem>
#include <system_error>

#include "core/PFile.h"
#include "core/PLog.h"
#include "core/PSettings.h"
#include "core/Result.h"
#include "script/PScriptManager.h"
#include "core/SettingsVariables.h"

namespace {

std::string WorkingFolder() {
    std::error_code ignored;
    return std::filesystem::current_path(ignored).string();
}

// Why the working folder's script list (on disk or in a pack) cannot be loaded; "" when it can.
// A folder without it holds no game data; a list that is there but cannot be read (its mode, a
// failing disk) is named with the system's reason.
std::string WhyTheScriptListCannotBeLoaded() {
    CPFile list(kScriptListPath, false);
    if (list.Load() == S_OK) return "";
    const std::string start = "cannot load the script list data/scripts/list.dat";
    const std::string folder = WorkingFolder();
    if (!list.Failure().empty()) return start + " in the working folder " + folder + " (" + list.Failure() + ")";
    return start + ": the working folder " + folder + " holds no game data (start the game in its own folder)";
}

}  // namespace

bool SaveStartChoice(bool fullScreen, std::string& error) {
    error = WhyTheScriptListCannotBeLoaded();
    if (!error.empty()) return false;
    g_fullScreen = fullScreen ? 1 : 0;
    std::string why;
    if (GetSettings()->Save("config.cfg", &why) == SaveOutcome::Failed) {
        GetLog()->Warn(
            "config.cfg cannot be written in the working folder %s (%s): the game runs with its settings unsaved\n",
            WorkingFolder().c_str(), why.c_str());
    }
    return true;
}

bool ApplyStartChoice(bool fullScreen, std::string& error) {
    GetSettings()->Load("config.cfg");
    return SaveStartChoice(fullScreen, error);
}
