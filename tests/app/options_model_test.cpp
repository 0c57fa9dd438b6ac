// The Options dialog's logic: what the device probe offers, the presets, the capabilities and
// what OK writes to config.cfg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorkingFolder.h"
#include "app/DeviceCaps.h"
#include "app/OptionsModel.h"
#include "core/PSettings.h"
#include "core/SettingsVariables.h"
#include "platform/DeviceProbe.h"

namespace {

using platform::OptionsCheck;
using platform::OptionsList;
using platform::OptionsPreset;

// The modes are given height first, then width and depth, so {600, 800, 32} is 800 x 600 x 32;
// their indexes 0 to 4 are the Resolution entries' indexes below (3 is 1920 x 1080 x 32, 4 is 1280
// x 1024 x 32).
const std::vector<SPDisplayMode> kModes{
    {600, 800, 32}, {768, 1024, 16}, {768, 1024, 32}, {1080, 1920, 32}, {1024, 1280, 32}};

// Antialiasing with four quality levels (entries Quality 0 to 3), the two other capabilities on,
// and anisotropy up to 16 (entries Quality 1 to 16).
SPDeviceCaps FullCaps() { return {true, 4, true, true, 16}; }

// Every setting the dialog reads or writes, at its default, in a fresh working folder.
class OptionsModelTest : public ::testing::Test {
protected:
    // The settings are globals that outlive a test, so each test and each preset case starts from
    // these values; 640 x 480 x 16 is in none of the lists the tests pass in.
    void SetUp() override {
        g_screenWidth = 640;
        g_screenHeight = 480;
        g_screenBPP = 16;
        g_frequency = 22050;
        g_bitrate = 8;
        g_quality = 0;
        g_aniso = 0;
        g_bloom = 0;
        g_dxt5 = 0;
        g_fsaa = 0;
        g_lowtex = 0;
    }

    // The line config.cfg holds for a key.
    std::string Saved(const std::string& key) const {
        // A leading newline lets a key on the file's first line match the same "\n<key> = " search
        // as the others; the file's lines end in "\r\n", so the returned line stops at the '\r'.
        const std::string text = "\n" + apptest::ReadBytes(m_folder.Path() / "config.cfg");
        const size_t start = text.find("\n" + key + " = ");
        if (start == std::string::npos) return "";
        return text.substr(start + 1, text.find('\r', start) - start - 1);
    }

    apptest::WorkingFolder m_folder;
    CPSettings m_settings;
};

// A preset's expected settings after Store, in the order the globals are checked.
struct PresetCase {
    OptionsPreset preset;
    bool bloom, dxt5, lowtex;
    int32_t quality, aniso, width, height, bits, frequency, bitrate;
};

// Every preset is run with the full capabilities, so each of them may choose an antialiasing entry
// and set fsaa.
TEST_F(OptionsModelTest, EachPresetSetsItsValues) {
    const PresetCase cases[] = {
        {OptionsPreset::Speed, false, true, true, 0, 1, 800, 600, 32, 11025, 8},
        {OptionsPreset::Balance, true, true, false, 0, 1, 1024, 768, 32, 22050, 8},
        {OptionsPreset::Quality, true, true, false, 3, 16, 1024, 768, 32, 44100, 16},
    };
    for (const PresetCase& expected : cases) {
        SCOPED_TRACE(static_cast<int>(expected.preset));
        SetUp();
        // Bloom and low-resolution textures start opposite to what the preset should give, so a
        // preset that left them alone would fail.
        g_lowtex = expected.lowtex ? 0 : 1;
        g_bloom = expected.bloom ? 0 : 1;
        CPOptionsModel model(FullCaps(), kModes);
        // Another preset first, Speed before Quality and Quality before the rest, so the values
        // checked can only come from the preset under test.
        model.ApplyPreset(OptionsPreset::Quality == expected.preset ? OptionsPreset::Speed : OptionsPreset::Quality);
        model.ApplyPreset(expected.preset);
        model.Store();
        EXPECT_EQ(g_bloom, expected.bloom ? 1 : 0);
        EXPECT_EQ(g_dxt5, expected.dxt5 ? 1 : 0);
        EXPECT_EQ(g_lowtex, expected.lowtex ? 1 : 0);
        EXPECT_EQ(g_quality, expected.quality);
        EXPECT_EQ(g_aniso, expected.aniso);
        EXPECT_EQ(g_screenWidth, expected.width);
        EXPECT_EQ(g_screenHeight, expected.height);
        EXPECT_EQ(g_screenBPP, expected.bits);
        EXPECT_EQ(g_frequency, expected.frequency);
        EXPECT_EQ(g_bitrate, expected.bitrate);
        EXPECT_EQ(g_fsaa, 1);
    }
}

// Without the 1024 x 768 x 32 that Balance looks for, it falls back to the list's first entry,
// index 0.
TEST_F(OptionsModelTest, BalanceWithout1024x768x32TakesTheFirstMode) {
    CPOptionsModel model(FullCaps(), {{1024, 1280, 32}, {768, 1024, 16}});
    model.ApplyPreset(OptionsPreset::Balance);
    EXPECT_EQ(model.Selected(OptionsList::Resolution), 0);
}

TEST_F(OptionsModelTest, TheListsOfferTheDeviceAndTheTablesAndOpenOnTheSettings) {
    g_screenWidth = 1920;
    g_screenHeight = 1080;
    g_screenBPP = 32;
    g_frequency = 44100;
    g_bitrate = 16;
    g_quality = 2;
    g_aniso = 4;
    g_lowtex = 7;
    // Three quality levels and anisotropy up to 4 give three antialiasing and four anisotropy
    // entries; the anisotropy entry's index is the setting less one, so aniso 4 is index 3.
    CPOptionsModel model({true, 3, true, true, 4}, kModes);
    EXPECT_EQ(model.Entries(OptionsList::Antialiasing),
              (std::vector<std::string>{"Quality 0", "Quality 1", "Quality 2"}));
    EXPECT_EQ(model.Entries(OptionsList::Anisotropy),
              (std::vector<std::string>{"Quality 1", "Quality 2", "Quality 3", "Quality 4"}));
    EXPECT_EQ(model.Entries(OptionsList::Frequency), (std::vector<std::string>{"11025 Hz", "22050 Hz", "44100 Hz"}));
    EXPECT_EQ(model.Entries(OptionsList::Bitrate), (std::vector<std::string>{"8 bit", "16 bit"}));
    EXPECT_EQ(model.Entries(OptionsList::Resolution).size(), kModes.size());
    // 1920 x 1080 x 32 is kModes[3]; any nonzero lowtex, here 7, shows as checked.
    EXPECT_EQ(model.Selected(OptionsList::Resolution), 3);
    EXPECT_EQ(model.Selected(OptionsList::Antialiasing), 2);
    EXPECT_EQ(model.Selected(OptionsList::Anisotropy), 3);
    EXPECT_EQ(model.Selected(OptionsList::Frequency), 2);
    EXPECT_EQ(model.Selected(OptionsList::Bitrate), 1);
    EXPECT_TRUE(model.Checked(OptionsCheck::LowResolutionTextures));
    EXPECT_FALSE(model.Checked(OptionsCheck::Bloom));
}

TEST_F(OptionsModelTest, ModeLabelsNameTheirAspect) {
    EXPECT_EQ(DisplayModeLabel({1080, 1920, 32}), "1920 x 1080 x 32 (16:9)");
    EXPECT_EQ(DisplayModeLabel({1050, 1680, 16}), "1680 x 1050 x 16 (16:10)");
    EXPECT_EQ(DisplayModeLabel({600, 800, 32}), "800 x 600 x 32 (4:3)");
    // 1280 x 1024 is 5:4, a ratio the label does not name: it ends in a blank instead.
    EXPECT_EQ(DisplayModeLabel({1024, 1280, 32}), "1280 x 1024 x 32 ");
}

// Every list and box is set away from its default, then Accept both stores and writes config.cfg.
TEST_F(OptionsModelTest, EachChoiceLandsInConfigCfg) {
    CPOptionsModel model(FullCaps(), kModes);
    model.Select(OptionsList::Resolution, 4);
    // Anisotropy index 7 is "Quality 8", written as aniso = 8.
    model.Select(OptionsList::Anisotropy, 7);
    model.Select(OptionsList::Antialiasing, 2);
    model.Select(OptionsList::Frequency, 2);
    model.Select(OptionsList::Bitrate, 1);
    model.SetChecked(OptionsCheck::Bloom, true);
    model.SetChecked(OptionsCheck::CompressedTextures, true);
    model.SetChecked(OptionsCheck::LowResolutionTextures, true);
    model.Accept();
    for (const char* line : {"screenWidth = 1280", "screenHeight = 1024", "screenBPP = 32", "aniso = 8", "quality = 2",
                             "frequency = 44100", "bitrate = 16", "bloom = 1", "dxt5 = 1", "lowtex = 1", "fsaa = 1"}) {
        const std::string key = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(Saved(key), line);
    }

    // The second model starts from what the first one accepted; it changes only the two boxes, so
    // the resolution list keeps 1280 x 1024.
    CPOptionsModel again(FullCaps(), kModes);
    again.SetChecked(OptionsCheck::Bloom, false);
    again.SetChecked(OptionsCheck::LowResolutionTextures, false);
    again.Accept();
    EXPECT_EQ(Saved("bloom"), "bloom = 0");
    EXPECT_EQ(Saved("lowtex"), "lowtex = 0");
    EXPECT_EQ(Saved("screenWidth"), "screenWidth = 1280") << "an unchanged list keeps its value";
}

// The display offers one mode, config.cfg holds another: the file's stands in the list as its
// own entry, chosen, so what the dialog shows is what the game uses; OK writes the chosen entry.
TEST_F(OptionsModelTest, AResolutionTheDisplayLacksIsItsOwnEntryChosenAndOkWritesTheChosenOne) {
    // The defaults' 640 x 480 x 16 is missing from this one-mode list, so the model adds it after
    // the display's mode and selects it, index 1.
    const std::vector<SPDisplayMode> oneMode{{768, 1024, 32}};
    {
        CPOptionsModel model(FullCaps(), oneMode);
        EXPECT_EQ(model.Entries(OptionsList::Resolution),
                  (std::vector<std::string>{"1024 x 768 x 32 (4:3)", "640 x 480 x 16 (4:3)"}));
        EXPECT_EQ(model.Selected(OptionsList::Resolution), 1);
        model.Accept();
    }
    EXPECT_EQ(Saved("screenWidth"), "screenWidth = 640") << "OK alone changes nothing";
    EXPECT_EQ(Saved("screenHeight"), "screenHeight = 480");
    EXPECT_EQ(Saved("screenBPP"), "screenBPP = 16");
    {
        CPOptionsModel model(FullCaps(), oneMode);
        model.Select(OptionsList::Resolution, 0);
        model.Accept();
    }
    EXPECT_EQ(Saved("screenWidth"), "screenWidth = 1024");
    EXPECT_EQ(Saved("screenHeight"), "screenHeight = 768");
    EXPECT_EQ(Saved("screenBPP"), "screenBPP = 32");

    // After the previous step the settings are 1024 x 768 x 32, which the display offers, so no
    // extra entry appears.
    CPOptionsModel model(FullCaps(), oneMode);
    EXPECT_EQ(model.Entries(OptionsList::Resolution), (std::vector<std::string>{"1024 x 768 x 32 (4:3)"}))
        << "a mode the display offers has no entry of its own";
    EXPECT_EQ(model.Selected(OptionsList::Resolution), 0);

    // 1024 x 768 x 16 with no display modes at all is the list's only entry; Speed's resolution is
    // not in the list, so Store keeps the depth of 16.
    g_screenBPP = 16;
    CPOptionsModel noMode(FullCaps(), {});
    EXPECT_EQ(noMode.Entries(OptionsList::Resolution), (std::vector<std::string>{"1024 x 768 x 16 (4:3)"}))
        << "with no display mode listed, the file's still stands";
    EXPECT_EQ(noMode.Selected(OptionsList::Resolution), 0);
    noMode.ApplyPreset(OptionsPreset::Speed);
    noMode.Store();
    EXPECT_EQ(g_screenBPP, 16);
}

// Any other value the dialog does not offer shows as the nearest entry and stays until its list
// is changed.
TEST_F(OptionsModelTest, AValueTheDialogDoesNotOfferShowsTheNearestAndStaysUntilChanged) {
    // None of these values is in its list; each must survive Accept unless its list is changed.
    g_screenWidth = 1366;
    g_screenHeight = 768;
    g_screenBPP = 32;
    g_frequency = 32000;
    g_bitrate = 24;
    g_aniso = 64;
    g_quality = 9;
    {
        CPOptionsModel model(FullCaps(), kModes);
        // 1366 x 768 x 32 follows the five kModes entries, so its index is 5.
        EXPECT_EQ(model.Entries(OptionsList::Resolution).back(), "1366 x 768 x 32 ") << "its own entry, last";
        EXPECT_EQ(model.Selected(OptionsList::Resolution), 5);
        // Nearest entries: 32000 Hz is 9950 from 22050 and 12100 from 44100; 24 bit goes to 16
        // bit; aniso 64 to Quality 16 (index 15); quality 9 to Quality 3, the last of four levels.
        EXPECT_EQ(model.Selected(OptionsList::Frequency), 1) << "22050 Hz";
        EXPECT_EQ(model.Selected(OptionsList::Bitrate), 1) << "16 bit";
        EXPECT_EQ(model.Selected(OptionsList::Anisotropy), 15) << "Quality 16";
        EXPECT_EQ(model.Selected(OptionsList::Antialiasing), 3) << "Quality 3";
        model.Accept();
    }
    for (const char* line : {"screenWidth = 1366", "screenHeight = 768", "frequency = 32000", "bitrate = 24",
                             "aniso = 64", "quality = 9"}) {
        const std::string key = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(Saved(key), line);
    }

    // Only resolution and frequency change here; bitrate, never selected, keeps its 24.
    CPOptionsModel model(FullCaps(), kModes);
    model.Select(OptionsList::Resolution, 3);
    model.Select(OptionsList::Frequency, 0);
    model.Accept();
    EXPECT_EQ(Saved("screenWidth"), "screenWidth = 1920");
    EXPECT_EQ(Saved("screenHeight"), "screenHeight = 1080");
    EXPECT_EQ(Saved("frequency"), "frequency = 11025");
    EXPECT_EQ(Saved("bitrate"), "bitrate = 24");
}

// A damaged config.cfg read by the launcher: OK writes the defaults in place of the values
// outside their ranges, never the damage.
TEST_F(OptionsModelTest, OkAfterADamagedFileWritesTheDefaultsNotTheDamage) {
    // Each value lies outside its range: a zero height, a too-wide width, a negative frequency and
    // a quality past the four levels.
    m_folder.Write("config.cfg", "screenHeight = 0\nscreenWidth = 100000\nfrequency = -3\nquality = 99\n");
    m_settings.Load("config.cfg");
    CPOptionsModel model(FullCaps(), kModes);
    // Accept replaces each of these with the default set in SetUp, not with the nearest entry.
    model.Accept();
    for (const char* line : {"screenHeight = 480", "screenWidth = 640", "frequency = 22050", "quality = 0"}) {
        const std::string key = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(Saved(key), line);
    }
}

// A damaged config.cfg that cannot be kept aside (every aside name taken): OK leaves it as it is
// and says the real reason on stderr, not that the folder is unwritable.
TEST_F(OptionsModelTest, OkOnADamagedFileThatCannotBeKeptAsideSaysWhyAndLeavesIt) {
    const std::string damaged = "screenWidth = abc\n";
    m_folder.Write("config.cfg", damaged);
    // Fills config.cfg.refused and config.cfg.refused2 to config.cfg.refused100, the names the
    // damaged file could be moved to.
    for (int name = 1; name <= 100; ++name) {
        m_folder.Write("config.cfg.refused" + (name == 1 ? "" : std::to_string(name)), "old\n");
    }
    m_settings.Load("config.cfg");
    CPOptionsModel model(FullCaps(), kModes);
    // Stderr is captured around Accept alone, so the message checked comes from this refusal.
    testing::internal::CaptureStderr();
    model.Accept();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("are all taken"), std::string::npos) << said;
    EXPECT_EQ(said.find("cannot write"), std::string::npos) << said;
    // The damaged file must stay byte for byte as written.
    EXPECT_EQ(apptest::ReadBytes(m_folder.Path() / "config.cfg"), damaged);
}

TEST_F(OptionsModelTest, CapabilitiesOffDisableTheirControls) {
    g_bloom = 1;
    g_dxt5 = 0;
    g_quality = 2;
    // Bloom is on and compressed textures off before the probe reports neither; antialiasing is
    // off although four levels are given, and anisotropy tops out at 1.
    CPOptionsModel model({false, 4, false, false, 1}, kModes);
    EXPECT_FALSE(model.Enabled(OptionsCheck::Bloom));
    EXPECT_FALSE(model.Enabled(OptionsCheck::CompressedTextures));
    EXPECT_TRUE(model.Enabled(OptionsCheck::LowResolutionTextures));
    EXPECT_FALSE(model.Enabled(OptionsList::Antialiasing));
    EXPECT_TRUE(model.Entries(OptionsList::Antialiasing).empty());
    EXPECT_EQ(model.Entries(OptionsList::Anisotropy), (std::vector<std::string>{"Quality 1"}));
    EXPECT_TRUE(model.Checked(OptionsCheck::Bloom)) << "the setting was on";

    // A click and a preset on a disabled box are both ignored: bloom stays checked and compressed
    // textures stay unchecked.
    model.SetChecked(OptionsCheck::Bloom, false);
    model.SetChecked(OptionsCheck::CompressedTextures, true);
    model.ApplyPreset(OptionsPreset::Speed);
    EXPECT_TRUE(model.Checked(OptionsCheck::Bloom)) << "no click or preset changes a disabled box";
    EXPECT_FALSE(model.Checked(OptionsCheck::CompressedTextures));
    model.Store();
    EXPECT_EQ(g_bloom, 1);
    EXPECT_EQ(g_dxt5, 0);
    // With an empty antialiasing list Store writes quality -1 and leaves fsaa at 0.
    EXPECT_EQ(g_quality, -1) << "an empty antialiasing list";
    EXPECT_EQ(g_fsaa, 0);
}

TEST_F(OptionsModelTest, OneQualityLevelLeavesTheAntialiasingListEmptyAndFsaaAlone) {
    // A single quality level leaves nothing to choose, so antialiasing is disabled even with the
    // capability on, and Quality's preset selects no entry, -1.
    CPOptionsModel model({true, 1, true, true, 1}, kModes);
    EXPECT_FALSE(model.Enabled(OptionsList::Antialiasing));
    model.ApplyPreset(OptionsPreset::Quality);
    EXPECT_EQ(model.Selected(OptionsList::Antialiasing), -1);
    model.Store();
    EXPECT_EQ(g_quality, -1);
    EXPECT_EQ(g_fsaa, 0);
}

// OK writes fsaa only when the user or a preset chose an antialiasing entry, never because the
// device could antialias.
TEST_F(OptionsModelTest, FsaaFollowsTheAntialiasingChoiceNotTheProbe) {
    {
        // Only bloom is touched; full capabilities alone must not switch fsaa on.
        CPOptionsModel untouched(FullCaps(), kModes);
        untouched.SetChecked(OptionsCheck::Bloom, true);
        untouched.Accept();
    }
    EXPECT_EQ(Saved("fsaa"), "fsaa = 0");
    // An fsaa of 1 already in the settings is kept by an Accept that never touches the
    // antialiasing list.
    g_fsaa = 1;
    {
        CPOptionsModel kept(FullCaps(), kModes);
        kept.Accept();
    }
    EXPECT_EQ(Saved("fsaa"), "fsaa = 1") << "a setting the user made stays";
    g_fsaa = 0;
    CPOptionsModel chosen(FullCaps(), kModes);
    // Choosing entry 1 writes both fsaa = 1 and quality = 1.
    chosen.Select(OptionsList::Antialiasing, 1);
    chosen.Accept();
    EXPECT_EQ(Saved("fsaa"), "fsaa = 1");
    EXPECT_EQ(Saved("quality"), "quality = 1");
}

TEST_F(OptionsModelTest, CancelChangesNothing) {
    {
        // The model goes out of scope without Store or Accept, as Cancel does.
        CPOptionsModel model(FullCaps(), kModes);
        model.ApplyPreset(OptionsPreset::Quality);
    }
    EXPECT_EQ(g_screenWidth, 640);
    EXPECT_EQ(g_frequency, 22050);
    // No config.cfg exists afterwards: nothing was written.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "config.cfg"));
}

TEST_F(OptionsModelTest, TheProbeOffersModesOfAtLeast800x600EachOncePerDepth) {
    platform::DeviceProbe probe;
    probe.contextCreated = true;
    probe.maxSamples = 8;
    probe.s3tc = true;
    probe.maxAnisotropy = 16;
    // Probe modes are width, height, depth, refresh; 640 x 480 and 800 x 500 fall below 800 x 600,
    // and the second 1920 x 1080 x 24 and 1024 x 768 x 16 differ only in refresh.
    probe.modes = {{1920, 1080, 24, 60}, {1920, 1080, 24, 50}, {1280, 1024, 32, 75}, {1024, 768, 16, 60},
                   {1024, 768, 16, 70},  {800, 600, 24, 60},   {640, 480, 24, 60},   {1024, 600, 16, 60},
                   {800, 500, 24, 60},   {1920, 1080, 32, 60}};
    g_dxt5 = 1;
    ApplyDeviceProbe(probe);
    // Expected: the 16-bit modes first, then the rest, each in probe order; depth 24 is listed as
    // 32, so the 24-bit and 32-bit 1920 x 1080 each keep an entry.
    EXPECT_EQ(
        g_displayModes,
        (std::vector<SPDisplayMode>{
            {768, 1024, 16}, {600, 1024, 16}, {1080, 1920, 32}, {1024, 1280, 32}, {600, 800, 32}, {1080, 1920, 32}}));
    EXPECT_TRUE(g_deviceCaps.antialiasing);
    // Eight samples give three quality levels, for 2, 4 and 8 samples.
    EXPECT_EQ(g_deviceCaps.qualityLevels, 3) << "2, 4 and 8 samples";
    EXPECT_TRUE(g_deviceCaps.bloom);
    EXPECT_TRUE(g_deviceCaps.dxt5);
    EXPECT_EQ(g_deviceCaps.maxAnisotropy, 16);
    EXPECT_EQ(g_dxt5, 1);

    // Without S3TC the DXT5 capability and the dxt5 setting both go off; no samples turn
    // antialiasing off.
    probe.s3tc = false;
    probe.maxSamples = 0;
    ApplyDeviceProbe(probe);
    EXPECT_FALSE(g_deviceCaps.dxt5);
    EXPECT_EQ(g_dxt5, 0) << "without DXT5 the setting is switched off";
    EXPECT_FALSE(g_deviceCaps.antialiasing);

    // A default probe reports nothing: every capability off, anisotropy 1 and no display modes.
    ApplyDeviceProbe(platform::DeviceProbe{});
    EXPECT_FALSE(g_deviceCaps.antialiasing || g_deviceCaps.bloom || g_deviceCaps.dxt5);
    EXPECT_EQ(g_deviceCaps.maxAnisotropy, 1);
    EXPECT_TRUE(g_displayModes.empty());
}

}  // namespace
