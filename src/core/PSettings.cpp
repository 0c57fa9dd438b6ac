/*
 * Binds each setting key to a dator that reads and writes one global variable, loads a key = value
 * file line by line into those variables, and saves them back. Each line is parsed and checked
 * against its key's range. Any line that would not be written back unchanged sets m_keepAside, so
 * the next Save keeps the old file aside. Warnings are given once for each distinct file text. A
 * file that cannot be read sets m_unreadable, and Save then leaves it alone.
 */
#include "core/PSettings.h"

#include <cstdio>
#include <limits>

#include "core/PFile.h"
#include "core/PFileWriter.h"
#include "core/PLog.h"
#include "core/PlayerFileSave.h"
#include "core/SettingsVariables.h"
#include "core/TextHelpers.h"
#include "platform/PathResolver.h"

CPSettings::CPSettings() { CreateBindings(); }

CPSettings::~CPSettings() {
    ReleaseBindings();
    m_keys.clear();
}

void CPSettings::Bind(const std::string& key, CPDator* dator, Range range) {
    // m_holders owns the dator; m_keys gets a copy of the holder just added, so both refer to the
    // same dator.
    m_holders.emplace_back(dator);
    m_keys[key] = m_holders.back();
    m_ranges[key] = std::move(range);
}

namespace {

constexpr double kAnyInt = std::numeric_limits<int32_t>::max();
constexpr double kAnyFloat = std::numeric_limits<float>::max();

}  // namespace

// Each key's range holds every value the game, its launcher and its scripts store, and refuses
// what would stop the game from starting (a window of 0 pixels, no sound channels). -1 for the
// antialiasing and anisotropy levels is what the launcher saves when the device offers none; the
// scripts store any finite mouse speed and brightness and any difficulty; nothing reads bboxes.
void CPSettings::CreateBindings() {
    Bind("screenWidth", new CPIntDator(&g_screenWidth), {160, 16384, "640"});
    Bind("screenHeight", new CPIntDator(&g_screenHeight), {120, 16384, "480"});
    Bind("screenBPP", new CPIntDator(&g_screenBPP), {16, 32, "16"});
    Bind("fullScreen", new CPIntDator(&g_fullScreen), {0, 1, "0"});
    Bind("statistic", new CPIntDator(&g_statistic), {0, 1, "0"});
    // -kAnyInt - 1 is the smallest int32, so every integer is accepted.
    Bind("bboxes", new CPIntDator(&g_bboxes), {-kAnyInt - 1, kAnyInt, "0"});
    Bind("channels", new CPIntDator(&g_channels), {1, 8, "2"});
    Bind("frequency", new CPIntDator(&g_frequency), {8000, 192000, "22050"});
    Bind("bitrate", new CPIntDator(&g_bitrate), {8, 32, "8"});
    Bind("soundVolume", new CPFloatDator(&g_soundVolume), {0, 1, "0.5"});
    Bind("musicVolume", new CPFloatDator(&g_musicVolume), {0, 1, "0.5"});
    Bind("mouse", new CPFloatDator(&g_mouse), {-kAnyFloat, kAnyFloat, "0"});
    Bind("brightness", new CPFloatDator(&g_brightness), {-kAnyFloat, kAnyFloat, "0.5"});
    Bind("difficulty", new CPIntDator(&g_difficulty), {-kAnyInt - 1, kAnyInt, "0"});
    Bind("dxt5", new CPIntDator(&g_dxt5), {0, 1, "0"});
    Bind("bloom", new CPIntDator(&g_bloom), {0, 1, "0"});
    Bind("fsaa", new CPIntDator(&g_fsaa), {0, 1, "0"});
    Bind("lowtex", new CPIntDator(&g_lowtex), {0, 1, "0"});
    Bind("quality", new CPIntDator(&g_quality), {-1, 16, "0"});
    Bind("aniso", new CPIntDator(&g_aniso), {-1, 16, "0"});
}

void CPSettings::Load(const std::string& fileName) {
    m_keepAside = false;
    m_unreadable = false;
    std::string diskPath;
    std::string why;
    const bool found = platform::ResolveFile(fileName, diskPath, &why);
    // A file that is not found and comes with no reason is simply absent: nothing is loaded and
    // nothing is reported.
    if (!found && why.empty()) return;
    std::vector<uint8_t> bytes;
    if (!found || !ReadWholeFile(diskPath, bytes, why)) {
        GetLog()->Warn("%s cannot be read (%s): the game runs without its settings and does not save over it\n",
                       fileName.c_str(), why.c_str());
        m_unreadable = true;
        return;
    }
    const std::string text(bytes.begin(), bytes.end());
    // Reading the same text again repeats no warning, since said suppresses them in
    // NoteLineNotWrittenBack.
    const bool said = text == m_saidText;
    if (!said) {
        m_saidText = text;
        // New text allows the left-as-it-is warning to be given again.
        m_saidLeftAsItIs = false;
    }

    std::unordered_map<std::string, int32_t> lineOfKey;
    int32_t number = 1;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++number) {
        LoadLine(fileName, number, text.substr(start, end - start), said, lineOfKey);
    }
    // The text after the last line end is parsed as a final line; an empty one is skipped by
    // ParseLine.
    LoadLine(fileName, number, text.substr(start), said, lineOfKey);
}

void CPSettings::LoadLine(const std::string& fileName, int32_t number, std::string line, bool said,
                          std::unordered_map<std::string, int32_t>& lineOfKey) {
    const LineReading reading = ParseLine(std::move(line));
    NoteLineNotWrittenBack(fileName, number, reading.message, said);
    if (reading.key.empty()) return;
    // Records the first line of each key; on a repeat this line's value has already replaced the
    // earlier one, so that earlier line is not written back.
    const auto [earlier, first] = lineOfKey.try_emplace(reading.key, number);
    if (first) return;
    NoteLineNotWrittenBack(
        fileName, number,
        " sets " + reading.key + " again: line " + std::to_string(earlier->second) + "'s value is not used", said);
    // Keeps the latest line, so a third setting of the key names the second.
    earlier->second = number;
}

void CPSettings::NoteLineNotWrittenBack(const std::string& fileName, int32_t number, const std::string& message,
                                        bool said) {
    if (message.empty()) return;
    // Any message, even one that only notes how a value was read, means the file differs from what
    // Save would write.
    m_keepAside = true;
    if (!said) GetLog()->Warn("%s, line %d%s\n", fileName.c_str(), number, message.c_str());
}

CPSettings::LineReading CPSettings::ParseLine(std::string line) {
    if (Trimmed(line).empty()) return {};
    int sign = 0;
    // With no '=', a leading + or - sets the key to 1 or 0: "+bloom" gives bloom = 1 and "-bloom"
    // gives 0.
    if (line.front() == '+' || line.front() == '-') {
        sign = line.front() == '+' ? 1 : -1;
        line.erase(0, 1);
    }
    std::string key = line;
    std::string value = sign == 1 ? "1" : "0";
    const size_t equals = line.find('=');
    if (equals != std::string::npos) {
        key = line.substr(0, equals);
        value = line.substr(equals + 1);
    }
    return SetValue(Trim(key), Trim(value), sign);
}

CPSettings::LineReading CPSettings::SetValue(const std::string& key, const std::string& value, int sign) {
    CPDator* dator = GetDator(key);
    if (!dator) return {" not read: no setting is named \"" + ShowControlBytes(key) + "\"", ""};
    const std::string setting = " not read: " + key + " = " + ShowControlBytes(value);
    if (!dator->Set(value)) return {setting + " holds no number", ""};
    const Range& range = m_ranges.at(key);
    const double number = dator->Number();
    // An out-of-range value is replaced by the fallback: screenWidth = 100 misses 160 to 16384, so
    // 640 is used.
    if (number < range.lowest || number > range.highest) {
        dator->Set(range.fallback);
        char bounds[64];
        std::snprintf(bounds, sizeof bounds, "%g to %g", range.lowest, range.highest);
        return {setting + " lies outside " + bounds + "; the default " + range.fallback + " is used", key};
    }
    // When everything after the parsed number is blank the line is clean; trailing text still sets
    // the key, but the note shows the value as it was read.
    if (Trimmed(std::string_view(value).substr(dator->NumberLength(value))).empty()) return {"", key};
    return {": \"" + ShowControlBytes(value) + "\" read as " + dator->ToString(), key};
}

SaveOutcome CPSettings::Save(const std::string& fileName, std::string* why) {
    // A file that could not be read is never overwritten.
    if (m_unreadable) return SaveOutcome::LeftAlone;
    CPFileWriter writer(fileName);
    for (const auto& [key, dator] : m_keys) {
        // Lines are written in m_keys iteration order with CRLF ends.
        const std::string line = key + " = " + dator->ToString() + "\r\n";
        writer.Write(line.data(), static_cast<int32_t>(line.size()));
    }
    // m_keepAside asks SavePlayerFile to keep the existing file aside; once the new file is
    // placed, that need is gone.
    const SPSaveRecord& save = SavePlayerFile(writer, m_keepAside);
    if (!save.keptAs.empty()) {
        GetLog()->Warn("%s is kept as %s, and the settings are saved in its place\n", fileName.c_str(),
                       save.keptAs.c_str());
    }
    if (save.placed) m_keepAside = false;
    if (save.leftAlone) SayLeftAsItIs(fileName, save.why);
    // why is filled only on failure, and only when the caller passed a pointer.
    if (save.Outcome() == SaveOutcome::Failed && why) *why = save.why;
    return save.Outcome();
}

void CPSettings::SayLeftAsItIs(const std::string& fileName, const std::string& why) {
    // Warns once, until Load reads a different text.
    if (!m_saidLeftAsItIs) {
        GetLog()->Warn("%s %s: it is left as it is, and the settings are not saved\n", fileName.c_str(), why.c_str());
    }
    m_saidLeftAsItIs = true;
}

void CPSettings::ReleaseBindings() { m_holders.clear(); }

CPDator* CPSettings::GetDator(const std::string& key) const {
    const auto found = m_keys.find(key);
    // Null for an unknown key, which SetValue reports as no such setting.
    return found == m_keys.end() ? nullptr : found->second.Get();
}
