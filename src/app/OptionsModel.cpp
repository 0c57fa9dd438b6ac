/*
 * Builds the Options dialog's lists and check boxes from the settings globals and the device's
 * capabilities, and writes the choices back. The constructor fills each List (labels, parallel
 * values, selected index, enabled and changed flags) and the check-box arrays. Select, SetChecked
 * and ApplyPreset change only those copies, with Select and PresetSelect setting changed. Store
 * turns them back into the globals, writing a list's value only when changed is set, and Accept
 * runs Store before saving config.cfg.
 */
#include "app/OptionsModel.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/PSettings.h"
#include "core/SettingsVariables.h"

using platform::OptionsCheck;
using platform::OptionsList;
using platform::OptionsPreset;

namespace {

std::string Format(const char* format, int32_t value) {
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// The first of the values nearest the wanted one; -1 for no values.
int NearestValue(const std::vector<int32_t>& values, int32_t wanted) {
    int best = -1;
    // The strict < keeps the earlier value on a tie, and the difference is taken in 64 bits so
    // values far apart, such as INT32_MIN and INT32_MAX, cannot overflow. Frequencies with a
    // setting of 32000 give distances 20975, 9950 and 12100, so 22050 is picked.
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < values.size(); ++i) {
        const int64_t distance = std::llabs(static_cast<int64_t>(values[i]) - wanted);
        if (distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

const char* AspectSuffix(const SPDisplayMode& mode) {
    // The exact compare holds for any size of the same ratio because division rounds correctly:
    // 1920 / 1080 and 1280 / 720 give the same double as 16.0 / 9.0, while 1366 / 768 gets no
    // suffix.
    const double ratio = static_cast<double>(mode.width) / static_cast<double>(mode.height);
    if (ratio == 16.0 / 9.0) return "(16:9)";
    if (ratio == 1.6) return "(16:10)";
    if (ratio == 4.0 / 3.0) return "(4:3)";
    return "";
}

}  // namespace

std::string DisplayModeLabel(const SPDisplayMode& mode) {
    char text[96];
    std::snprintf(text, sizeof(text), "%d x %d x %d %s", mode.width, mode.height, mode.bits, AspectSuffix(mode));
    return text;
}

CPOptionsModel::CPOptionsModel(const SPDeviceCaps& caps, const std::vector<SPDisplayMode>& modes)
    : m_caps(caps), m_modes(modes) {
    // The boxes take the settings even when disabled, so a box the device cannot use still shows,
    // and Store writes back, the value config.cfg had.
    m_checked[Index(OptionsCheck::Bloom)] = g_bloom != 0;
    m_checked[Index(OptionsCheck::CompressedTextures)] = g_dxt5 != 0;
    m_checked[Index(OptionsCheck::LowResolutionTextures)] = g_lowtex != 0;
    m_checkEnabled[Index(OptionsCheck::Bloom)] = caps.bloom;
    m_checkEnabled[Index(OptionsCheck::CompressedTextures)] = caps.dxt5;
    m_checkEnabled[Index(OptionsCheck::LowResolutionTextures)] = true;

    FillAntialiasing();
    FillAnisotropy();
    FillResolutions();
    FillValues(OptionsList::Frequency, {kFrequencies.begin(), kFrequencies.end()}, "%d Hz", g_frequency);
    FillValues(OptionsList::Bitrate, {kBitrates.begin(), kBitrates.end()}, "%d bit", g_bitrate);
}

void CPOptionsModel::FillAntialiasing() {
    List& list = Get(OptionsList::Antialiasing);
    // Below two quality levels the list stays empty with selected at -1, and Store then writes -1
    // to quality; with 4 levels it offers Quality 0 to Quality 3.
    list.enabled = m_caps.antialiasing && m_caps.qualityLevels > 1;
    if (!list.enabled) return;
    std::vector<int32_t> levels;
    for (int32_t level = 0; level < m_caps.qualityLevels; ++level) levels.push_back(level);
    FillValues(OptionsList::Antialiasing, levels, "Quality %d", g_quality);
}

void CPOptionsModel::FillAnisotropy() {
    std::vector<int32_t> levels;
    // Levels run from 1 to maxAnisotropy; a maximum below 1 leaves the list empty, and Store then
    // writes -1 to aniso.
    for (int32_t level = 1; level <= m_caps.maxAnisotropy; ++level) levels.push_back(level);
    FillValues(OptionsList::Anisotropy, levels, "Quality %d", g_aniso);
}

void CPOptionsModel::FillResolutions() {
    const SPDisplayMode setting{g_screenHeight, g_screenWidth, g_screenBPP};
    int chosen = ResolutionEntry(setting);
    // A settings resolution that is none of the display's modes is appended as the last entry, so
    // the selection always points into m_modes and Store can index it directly.
    if (chosen < 0) {
        chosen = static_cast<int>(m_modes.size());
        m_modes.push_back(setting);
    }
    List& list = Get(OptionsList::Resolution);
    for (size_t i = 0; i < m_modes.size(); ++i) {
        list.labels.push_back(DisplayModeLabel(m_modes[i]));
        // A resolution entry's value is its index in m_modes.
        list.values.push_back(static_cast<int32_t>(i));
    }
    list.selected = chosen;
}

void CPOptionsModel::FillValues(OptionsList which, const std::vector<int32_t>& values, const char* format,
                                int32_t setting) {
    List& list = Get(which);
    for (int32_t value : values) list.labels.push_back(Format(format, value));
    list.values = values;
    // An empty list gets -1 here as its selection.
    list.selected = NearestValue(values, setting);
}

const std::vector<std::string>& CPOptionsModel::Entries(OptionsList list) const { return Get(list).labels; }

int CPOptionsModel::Selected(OptionsList list) const { return Get(list).selected; }

bool CPOptionsModel::Enabled(OptionsList list) const { return Get(list).enabled; }

void CPOptionsModel::Select(OptionsList which, int entry) {
    List& list = Get(which);
    // Choosing the entry already selected does not set changed, so a list opened on an unoffered
    // setting, such as 32000 Hz shown as 22050, keeps that setting unless another entry is picked.
    if (!list.enabled || entry < 0 || entry >= static_cast<int>(list.labels.size()) || entry == list.selected) return;
    list.selected = entry;
    list.changed = true;
}

bool CPOptionsModel::Checked(OptionsCheck box) const { return m_checked[Index(box)]; }

bool CPOptionsModel::Enabled(OptionsCheck box) const { return m_checkEnabled[Index(box)]; }

void CPOptionsModel::SetChecked(OptionsCheck box, bool checked) {
    // A disabled box ignores every call, presets included, so it keeps what the settings gave it.
    if (m_checkEnabled[Index(box)]) m_checked[Index(box)] = checked;
}

void CPOptionsModel::PresetSelect(OptionsList which, int entry) {
    List& list = Get(which);
    // Unlike Select, choosing the current entry again still sets changed, so a preset's choice is
    // stored even when it matches the selection.
    if (!list.enabled || entry < 0 || entry >= static_cast<int>(list.labels.size())) return;
    list.selected = entry;
    list.changed = true;
}

int CPOptionsModel::ResolutionEntry(const SPDisplayMode& mode) const {
    for (size_t i = 0; i < m_modes.size(); ++i) {
        if (m_modes[i] == mode) return static_cast<int>(i);
    }
    return -1;
}

void CPOptionsModel::ApplyPreset(OptionsPreset preset) {
    const bool speed = preset == OptionsPreset::Speed;
    const bool quality = preset == OptionsPreset::Quality;
    SetChecked(OptionsCheck::Bloom, !speed);
    SetChecked(OptionsCheck::CompressedTextures, true);
    SetChecked(OptionsCheck::LowResolutionTextures, speed);

    // An empty list gives -1 here, which PresetSelect refuses, so the Quality preset leaves an
    // empty antialiasing list alone.
    const auto last = [this](OptionsList list) { return static_cast<int>(Get(list).labels.size()) - 1; };
    PresetSelect(OptionsList::Antialiasing, quality ? last(OptionsList::Antialiasing) : 0);
    PresetSelect(OptionsList::Anisotropy, quality ? last(OptionsList::Anisotropy) : 0);
    // Speed, and a list without 1024 x 768 x 32, take the first entry; Balance and Quality take
    // that mode when offered.
    const int balanced = ResolutionEntry({768, 1024, 32});
    PresetSelect(OptionsList::Resolution, speed || balanced < 0 ? 0 : balanced);
    PresetSelect(OptionsList::Frequency, speed ? 0 : quality ? 2 : 1);  // 11025, 22050, 44100 Hz
    PresetSelect(OptionsList::Bitrate, quality ? 1 : 0);                // 8, 16 bits
}

int32_t CPOptionsModel::Chosen(OptionsList which, int32_t setting) const {
    const List& list = Get(which);
    // An unchanged list returns the setting itself, so a value the list does not offer survives
    // OK.
    return list.changed ? list.values[static_cast<size_t>(list.selected)] : setting;
}

void CPOptionsModel::Store() const {
    // The resolution is written without a changed check, since its selection always names an entry
    // of m_modes.
    const SPDisplayMode& mode = m_modes[static_cast<size_t>(Get(OptionsList::Resolution).selected)];
    g_screenBPP = mode.bits;
    g_screenWidth = mode.width;
    g_screenHeight = mode.height;
    g_frequency = Chosen(OptionsList::Frequency, g_frequency);
    g_bitrate = Chosen(OptionsList::Bitrate, g_bitrate);
    g_quality = Get(OptionsList::Antialiasing).labels.empty() ? -1 : Chosen(OptionsList::Antialiasing, g_quality);
    g_aniso = Get(OptionsList::Anisotropy).labels.empty() ? -1 : Chosen(OptionsList::Anisotropy, g_aniso);
    g_bloom = Checked(OptionsCheck::Bloom) ? 1 : 0;
    g_dxt5 = Checked(OptionsCheck::CompressedTextures) ? 1 : 0;
    // fsaa is only ever set to 1 here, never cleared.
    if (Get(OptionsList::Antialiasing).changed) g_fsaa = 1;
    g_lowtex = Checked(OptionsCheck::LowResolutionTextures) ? 1 : 0;
}

void CPOptionsModel::Accept() {
    // Store runs first so that Save writes the new values; a failed save is only printed and the
    // choices stay in the settings in memory.
    Store();
    std::string why;
    if (GetSettings()->Save("config.cfg", &why) == SaveOutcome::Failed) {
        std::fprintf(stderr, "vexmoor: cannot write the settings to config.cfg (%s)\n", why.c_str());
    }
}
