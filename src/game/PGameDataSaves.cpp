// The game data's save games.
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "core/PFile.h"
#include "core/PFileWriter.h"
#include "core/PLog.h"
#include "core/Result.h"
#include "core/DataFileReader.h"
#include "game/PGameData.h"
#include "game/PSaveGame.h"
#include "math/Truncate.h"

namespace {

std::string SavePath(const std::string& name) { return "DATA\\Saves\\" + name; }

// The strings.txt key of the planet of a mission, or null past the last planet.
const char* PlanetKey(int32_t mission) {
    // The mission number is the index: 0 is the moon, 1 and 2 Mars, up to 9 and 10 Venus. A
    // negative mission or one above 10 gives null.
    static constexpr const char* kPlanets[] = {"moon",    "mars",   "mars",   "jupiter", "jupiter", "neptune",
                                               "neptune", "saturn", "saturn", "venus",   "venus"};
    constexpr int32_t kPlanetCount = static_cast<int32_t>(std::size(kPlanets));
    return mission >= 0 && mission < kPlanetCount ? kPlanets[mission] : nullptr;
}

// Returns true, after logging, when the name is refused, so callers stop at once.
bool RefuseName(const std::string& name) {
    if (IsSaveFileName(name)) return false;
    GetLog()->Print(0, "\"%s\" is not the file name of a save\n", name.c_str());
    return true;
}

// Whether a save stands under the name that cannot be read whole (or the disk cannot tell whether
// one stands there), with why: the game never saves over it.
bool SaveCannotBeRead(const std::string& name, std::string& why) {
    CPFile old(SavePath(name));
    old.Load();
    why = old.Failure();
    // The save counts as readable exactly when CPFile gives no failure text after loading it.
    return !why.empty();
}

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

std::string CPGameData::SaveDescription(const std::string& name, const std::tm& localTime) {
    // The autosave name gets one fixed text, with no mission or time.
    if (name == kAutosaveName) return LookUpText("autosave");
    // A game's own name of the mission comes before the planet of its number.
    const std::string ownName = GetText("mission_name" + std::to_string(mission));
    const char* planetKey = PlanetKey(mission);
    // A game's own mission name wins; otherwise the planet text, or nothing past mission 10.
    const std::string planet = !ownName.empty() ? ownName : planetKey ? LookUpText(planetKey) : std::string();
    char stamp[64];
    std::snprintf(stamp, sizeof(stamp), " - %02d:%02d, %02d/%02d/%d", localTime.tm_hour, localTime.tm_min,
                  localTime.tm_mday, localTime.tm_mon + 1, localTime.tm_year + 1900);
    return LookUpText("mission") + " " + std::to_string(mission) + ": " + planet + stamp;
}

bool CPGameData::SaveGame(const std::string& name) {
    if (RefuseName(name)) return false;
    std::string unreadable;
    // A save that cannot be read is never overwritten, and the name gives no new save.
    if (SaveCannotBeRead(name, unreadable)) {
        GetLog()->Warn("The save %s cannot be read (%s): it stays as it is, and the game is not saved there\n",
                       SavePath(name).c_str(), unreadable.c_str());
        return false;
    }
    SPSaveGame save;
    save.description = SaveDescription(name, LocalTimeNow());
    // Money is truncated toward zero into the 32-bit range, so any fraction of the balance is lost
    // on reload.
    save.money = TruncateToInt32(money);
    save.mission = mission;
    save.setup = committedSetup;
    save.score = score;
    save.hardMode = hardMode;
    const std::vector<uint8_t> bytes = SaveGameBytes(save);
    CPFileWriter writer(SavePath(name), true);
    writer.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Only S_OK counts as saved; any other result keeps the old file, and the failure is logged.
    if (writer.Save() == S_OK) return true;
    GetLog()->Warn("Cannot write the save %s\n", SavePath(name).c_str());
    return false;
}

bool CPGameData::LoadGame(const std::string& name) {
    if (RefuseName(name)) return false;
    SPSaveGame save;
    std::string unreadable;
    const DataFileResult result = LoadDataFile(
        SavePath(name), true,
        [&](const uint8_t* data, size_t size, std::string& error) { return ReadSaveGame(data, size, save, error); },
        &unreadable);
    // A missing save is logged at once, and an unreadable one with the system's reason.
    if (result == DataFileResult::Missing) GetLog()->Print(0, "No save %s\n", SavePath(name).c_str());
    if (result == DataFileResult::Unreadable) {
        GetLog()->Warn("The save %s cannot be read (%s)\n", SavePath(name).c_str(), unreadable.c_str());
    }
    // Nothing has changed yet, because every value was read into the local save.
    if (result != DataFileResult::Loaded) return false;
    money = static_cast<float>(save.money);
    mission = save.mission;
    committedSetup = save.setup;
    score = save.score;
    hardMode = save.hardMode;
    // Coefficients are reloaded because the restored hardMode decides whether they come from the
    // file or are all 1.
    LoadCoefficients();
    return true;
}

std::string CPGameData::GetSaveDescription(int32_t slot) const {
    char path[64];
    // The slot becomes the file name, so slot 3 reads save3.sav. A file that is missing or does
    // not read whole gives "".
    std::snprintf(path, sizeof(path), "data\\saves\\save%" PRId32 ".sav", slot);
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, true, bytes)) return "";
    SPSaveGame save;
    std::string error;
    return ReadSaveGame(bytes.data(), bytes.size(), save, error) ? save.description : "";
}
