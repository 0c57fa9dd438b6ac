#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/PLog.h"
#include "core/PMMObject.h"
#include "core/PSettings.h"
#include "core/SettingsVariables.h"
#include "core/files_fixture.h"
#include "support/CommaLocale.h"
#include "support/FileCallWatching.h"
#include "support/LinksRefused.h"
#include "support/LogCapture.h"
#include "support/PermissionBits.h"
#include "support/UnreadableFile.h"
#include "support/ResourceLimits.h"
#include "support/SaveFaultLoop.h"

namespace {

using Value = std::variant<int32_t, float>;

struct Binding {
    const char* key;
    std::variant<int32_t*, float*> variable;
    Value defaultValue;
};

const Binding kBindings[] = {
    {"screenWidth", &g_screenWidth, 640},
    {"screenHeight", &g_screenHeight, 480},
    {"screenBPP", &g_screenBPP, 16},
    {"fullScreen", &g_fullScreen, 0},
    {"statistic", &g_statistic, 0},
    {"bboxes", &g_bboxes, 0},
    {"channels", &g_channels, 2},
    {"frequency", &g_frequency, 22050},
    {"bitrate", &g_bitrate, 8},
    {"soundVolume", &g_soundVolume, 0.5f},
    {"musicVolume", &g_musicVolume, 0.5f},
    {"mouse", &g_mouse, 0.0f},
    {"brightness", &g_brightness, 0.5f},
    {"difficulty", &g_difficulty, 0},
    {"dxt5", &g_dxt5, 0},
    {"bloom", &g_bloom, 0},
    {"fsaa", &g_fsaa, 0},
    {"lowtex", &g_lowtex, 0},
    {"quality", &g_quality, 0},
    {"aniso", &g_aniso, 0},
};

Value Get(const Binding& binding) {
    return std::visit([](auto* variable) -> Value { return *variable; }, binding.variable);
}

void Put(const Binding& binding, const Value& value) {
    std::visit([&](auto* variable) { *variable = std::get<std::remove_pointer_t<decltype(variable)>>(value); },
               binding.variable);
}

// Every test gets the settings variables back as it found them (their program-start values);
// the store and its file live in a temporary working folder.
class SettingsTest : public TempWorkingFolder {
protected:
    void SetUp() override {
        TempWorkingFolder::SetUp();
        for (const Binding& binding : kBindings) m_saved.push_back(Get(binding));
        m_settings = std::make_unique<CPSettings>();
    }
    void TearDown() override {
        m_settings.reset();
        CollectGarbage();
        for (size_t i = 0; i < m_saved.size(); ++i) Put(kBindings[i], m_saved[i]);
        TempWorkingFolder::TearDown();
    }

    void LoadText(const std::string& text) {
        WriteDiskFile("config.cfg", text);
        m_settings->Load("config.cfg");
    }

    // key -> value text of a saved file, checking the line format on the way.
    std::map<std::string, std::string> SavedLines() {
        std::map<std::string, std::string> lines;
        std::istringstream text(ReadDiskFile("config.cfg"));
        for (std::string line; std::getline(text, line);) {
            EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
            const size_t separator = line.find(" = ");
            EXPECT_NE(separator, std::string::npos) << line;
            lines[line.substr(0, separator)] = line.substr(separator + 3, line.size() - separator - 4);
        }
        return lines;
    }

    std::unique_ptr<CPSettings> m_settings;
    std::vector<Value> m_saved;
};

TEST_F(SettingsTest, DefaultsBeforeAnyFileAndAfterAMissingOne) {
    m_settings->Load("config.cfg");
    for (const Binding& binding : kBindings) EXPECT_EQ(Get(binding), binding.defaultValue) << binding.key;
}

TEST_F(SettingsTest, LinesWithValuesAndSigns) {
    struct Case {
        const char* text;
        int32_t* variable;
        int32_t expected;
    } cases[] = {
        {"screenWidth = 1024", &g_screenWidth, 1024},
        {"screenHeight=768", &g_screenHeight, 768},
        {"+bloom", &g_bloom, 1},
        {"-bloom", &g_bloom, 0},
        {"+fsaa\r", &g_fsaa, 1},
        {"+screenWidth = 800", &g_screenWidth, 800},
        {"-screenHeight = 600", &g_screenHeight, 600},
        {"  quality  =  3  \r", &g_quality, 3},
        {"aniso = 0.5", &g_aniso, 0},
        {"frequency = 44100 Hz", &g_frequency, 44100},
        {"difficulty = +1", &g_difficulty, 1},
        {"lowtex = +1", &g_lowtex, 1},
    };
    for (const Case& c : cases) {
        *c.variable = 12345;
        m_settings->ParseLine(c.text);
        EXPECT_EQ(*c.variable, c.expected) << c.text;
    }
}

TEST_F(SettingsTest, BareKeyWithoutSignSetsZero) {
    g_statistic = 1;
    LoadText("statistic\n");
    EXPECT_EQ(g_statistic, 0);
}

TEST_F(SettingsTest, UnknownOrMiscasedKeysChangeNothingAndAreNotSaved) {
    LoadText("ScreenWidth = 5\nnoSuchKey = 7\n+Bloom\n= 3\n+\n\n");
    for (const Binding& binding : kBindings) EXPECT_EQ(Get(binding), binding.defaultValue) << binding.key;
    ASSERT_EQ(m_settings->Save("config.cfg"), SaveOutcome::Saved);
    const auto lines = SavedLines();
    EXPECT_EQ(lines.size(), 20u);
    EXPECT_FALSE(lines.count("noSuchKey"));
    EXPECT_FALSE(lines.count("ScreenWidth"));
}

TEST_F(SettingsTest, ValuesWithoutANumberLeaveTheVariable) {
    g_screenBPP = 32;
    g_mouse = 0.25f;
    LoadText("screenBPP = deep\nmouse =\n");
    EXPECT_EQ(g_screenBPP, 32);
    EXPECT_EQ(g_mouse, 0.25f);

    // A stream extraction reads no words: a volume never becomes infinite or not a number.
    g_soundVolume = 0.5f;
    g_musicVolume = 0.5f;
    g_brightness = 0.5f;
    LoadText("soundVolume = nan\nmusicVolume = inf\nbrightness = -Infinity\n");
    EXPECT_EQ(g_soundVolume, 0.5f);
    EXPECT_EQ(g_musicVolume, 0.5f);
    EXPECT_EQ(g_brightness, 0.5f);
}

// A damaged file must not stop the game for good: a value outside its key's range (a window 0
// pixels high cannot open) is logged and the key keeps its default, which the next save writes
// over the damage. The ends of each range are values like any other, and the settings the scripts
// change take any value the scripts can store.
TEST_F(SettingsTest, AValueOutsideItsRangeIsLoggedAndGivesTheDefaultWhichIsSaved) {
    struct Case {
        const char* line;
        const char* key;
        const char* saved;
    };
    const Case cases[] = {
        {"screenHeight = 0", "screenHeight", "480"},
        {"screenHeight = -5", "screenHeight", "480"},
        {"screenHeight = 100000", "screenHeight", "480"},
        {"screenWidth = 0", "screenWidth", "640"},
        {"soundVolume = -3", "soundVolume", "0.5"},
        {"musicVolume = 1.01", "musicVolume", "0.5"},
        {"fullScreen = 2", "fullScreen", "0"},
        {"frequency = 5", "frequency", "22050"},
        {"bitrate = 64", "bitrate", "8"},
        {"channels = 0", "channels", "2"},
        {"quality = -2", "quality", "0"},
        {"aniso = 99", "aniso", "0"},
        {"screenBPP = 24000", "screenBPP", "16"},
        {"screenHeight = 120", "screenHeight", "120"},
        {"screenWidth = 16384", "screenWidth", "16384"},
        {"soundVolume = 0", "soundVolume", "0"},
        {"musicVolume = 1", "musicVolume", "1"},
        {"quality = -1", "quality", "-1"},
        {"mouse = 10", "mouse", "10"},
        {"brightness = 99999", "brightness", "99999"},
        {"mouse = -1", "mouse", "-1"},
        {"difficulty = -2", "difficulty", "-2"},
        {"bboxes = 7", "bboxes", "7"},
    };
    const bool logging = GetLog()->IsEnabled();
    GetLog()->SetEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStderr();
        LoadText(std::string(c.line) + "\n");
        const std::string logged = testing::internal::GetCapturedStderr();
        ASSERT_EQ(m_settings->Save("config.cfg"), SaveOutcome::Saved);
        EXPECT_EQ(SavedLines().at(c.key), c.saved);
        const bool replaced = std::string(c.line).find(c.saved) == std::string::npos;
        EXPECT_EQ(logged.find(c.key) != std::string::npos, replaced) << logged;
    }
    GetLog()->SetEnabled(logging);
}

// A damaged file is mended without losing the player's settings: each line that is not read is
// logged with its number and why (its control bytes shown, not sent to the terminal), the lines
// that are read keep their values, and the next save keeps the damaged file as config.cfg.refused
// before it writes a clean one. A clean file is read and saved without a word.
TEST_F(SettingsTest, ADamagedFileIsLoggedLineByLineKeptAsideAndReplacedByItsReadableSettings) {
    const std::string damaged = std::string("screenHeight = 768\r\n") +  // 1
                                "screenWidth = abc\r\n" +                // 2: no number
                                "garbage\r\n" +                          // 3: no such setting
                                "+bloom\r\n" +                           // 4
                                "\xff\xfe\x01 = \x1b[2J\r\n" +           // 5: no such setting
                                "\r\n" +                                 // 6: nothing to read
                                "channels = 0\r\n" +                     // 7: outside the range
                                std::string("\0\x80\n", 3) +             // 8: no such setting
                                "soundVolume = 0.25";                    // 9
    const std::string log = testsupport::LogOf([&] { LoadText(damaged); });
    const struct {
        int line;
        const char* why;
    } notRead[] = {{2, "screenWidth = abc"}, {3, "garbage"}, {5, "\\x01"}, {7, "channels = 0"}, {8, "\\x00"}};
    for (const auto& line : notRead) {
        const std::string named = "config.cfg, line " + std::to_string(line.line) + " ";
        const size_t at = log.find(named);
        ASSERT_NE(at, std::string::npos) << named << "in " << log;
        EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(line.why), std::string::npos) << log;
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::ssize(notRead)) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << "the log shows control bytes as text";

    ASSERT_EQ(m_settings->Save("config.cfg"), SaveOutcome::Saved);
    EXPECT_EQ(ReadDiskFile("config.cfg.refused"), damaged);
    const auto lines = SavedLines();
    EXPECT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.at("screenHeight"), "768");
    EXPECT_EQ(lines.at("bloom"), "1");
    EXPECT_EQ(lines.at("soundVolume"), "0.25");
    EXPECT_EQ(lines.at("screenWidth"), "640");
    EXPECT_EQ(lines.at("channels"), "2");

    EXPECT_EQ(testsupport::LogOf([&] {
                  m_settings->Load("config.cfg");
                  EXPECT_EQ(m_settings->Save("config.cfg"), SaveOutcome::Saved);
              }),
              "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2)
        << "a clean file is not kept aside";
}

// A damaged file that cannot be kept aside never stops the game: the settings read from it stand,
// the file is left as it is, and a warning (on stderr, without VX_LOG) gives the real reason.
TEST_F(SettingsTest, ADamagedFileThatCannotBeKeptAsideIsLeftAsItIsAndTheReasonSaid) {
    WriteDiskFile("config.cfg.refused", "");
    for (int taken = 2; taken <= 100; ++taken) WriteDiskFile("config.cfg.refused" + std::to_string(taken), "");
    LoadText("screenWidth = abc\nscreenHeight = 600\n");
    const bool logging = GetLog()->IsEnabled();
    GetLog()->SetEnabled(false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_settings->Save("config.cfg"), SaveOutcome::LeftAlone) << "the game goes on";
    const std::string said = testing::internal::GetCapturedStderr();
    GetLog()->SetEnabled(logging);
    EXPECT_NE(said.find("config.cfg.refused to config.cfg.refused100 are all taken"), std::string::npos) << said;
    EXPECT_NE(said.find("left as it is"), std::string::npos) << said;
    EXPECT_EQ(said.find("writable"), std::string::npos) << said;
    EXPECT_EQ(ReadDiskFile("config.cfg"), "screenWidth = abc\nscreenHeight = 600\n");
    EXPECT_EQ(g_screenHeight, 600);
}

// The save writes back only what was read as written: a file holding any other line (a note, a
// key of another version, text after a number, a key set again) is reported line by line and kept
// aside byte for byte before it is written over. A file of lines read as written is not.
TEST_F(SettingsTest, AFileWithALineTheSaveDoesNotWriteBackIsKeptAsideBeforeTheSave) {
    struct Case {
        const char* text;
        const char* said;  // the whole log
        int32_t* variable;
        int32_t expected;
    } cases[] = {
        {"# my note\r", "config.cfg, line 1 not read: no setting is named \"# my note\"\n", nullptr, 0},
        {"vsync = 1", "config.cfg, line 1 not read: no setting is named \"vsync\"\n", nullptr, 0},
        {"frequency = 22050abc", "config.cfg, line 1: \"22050abc\" read as 22050\n", &g_frequency, 22050},
        {"bitrate = 16 bits", "config.cfg, line 1: \"16 bits\" read as 16\n", &g_bitrate, 16},
        {"aniso = 0.5", "config.cfg, line 1: \"0.5\" read as 0\n", &g_aniso, 0},
        {"screenWidth = 800\x1b[2J", "config.cfg, line 1: \"800\\x1b[2J\" read as 800\n", &g_screenWidth, 800},
        {"screenWidth = 800\n\n+screenWidth = 1024\n",
         "config.cfg, line 3 sets screenWidth again: line 1's value is not used\n", &g_screenWidth, 1024},
        {"frequency = 44100\r\n\n+bloom\n-statistic", "", &g_frequency, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.variable) *c.variable = 12345;
        const std::string log = testsupport::LogOf([&] { LoadText(c.text); });
        EXPECT_EQ(log, c.said);
        if (c.variable) {
            EXPECT_EQ(*c.variable, c.expected);
        }
        ASSERT_EQ(m_settings->Save("config.cfg"), SaveOutcome::Saved);
        EXPECT_EQ(SavedLines().size(), 20u);
        if (*c.said) {
            EXPECT_EQ(ReadDiskFile("config.cfg.refused"), c.text);
        } else {
            EXPECT_FALSE(std::filesystem::exists("config.cfg.refused")) << "every line is written back";
        }
        std::filesystem::remove("config.cfg.refused");
    }
}

// A hand-edited file (a note the save would not write back) whose save fails is left where it
// was: nothing is kept aside, and the next start reads the player's settings. A write that fails
// is the save's failure, with the system's reason; a read-only file is one the game leaves as it
// is, which a warning says once, however often the game saves.
TEST_F(SettingsTest, AHandEditedFileWhoseSaveFailsStaysInItsPlace) {
    const std::string edited = "screenWidth = 800\r\n# my note\r\nscreenHeight = 600\r\nmusicVolume = 0.25\r\n";
    const struct Case {
        const char* name;
        bool readOnly;  // else the write comes up short, as on a full disk
        SaveOutcome outcome;
        std::string why;
        std::string said;
    } cases[] = {
        {"the write fails", false, SaveOutcome::Failed, std::strerror(EFBIG), ""},
        {"the file is read-only", true, SaveOutcome::LeftAlone, "",
         "config.cfg is read-only: it is left as it is, and the settings are not saved\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogOf([&] { LoadText(edited); });
        std::string why;
        if (c.readOnly) std::filesystem::permissions("config.cfg", std::filesystem::perms::owner_read);
        const std::string said = testsupport::LogOf([&] {
            testsupport::FileSizeLimit limit(c.readOnly ? RLIM_INFINITY : 64);
            for (int save = 0; save < 2; ++save) EXPECT_EQ(m_settings->Save("config.cfg", &why), c.outcome);
        });
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(ReadDiskFile("config.cfg"), edited);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1)
            << "nothing is kept aside";
        CPSettings nextStart;
        testsupport::LogOf([&] { nextStart.Load("config.cfg"); });
        EXPECT_EQ(g_screenWidth, 800);
        EXPECT_EQ(g_musicVolume, 0.25f);
        std::filesystem::remove("config.cfg");
    }
}

// Where the file system makes no hard links (a game folder on a FAT memory card: link(2) fails
// with EPERM), a hand-edited file is kept aside by a copy of its bytes, and the settings are
// saved in its place. A name that already is the file (a save killed between keeping it and its
// rename left it) keeps it: it is not kept again under another name.
TEST_F(SettingsTest, AHandEditedFileIsKeptAsideOnceAndTheSettingsSavedInItsPlace) {
    const std::string edited = "screenWidth = 800\r\n# my note\r\n";
    for (const char* state : {"links are made", "links fail", "a killed save left a second name"}) {
        SCOPED_TRACE(state);
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry.path());
        WriteDiskFile("config.cfg", edited);
        testsupport::LogOf([&] { m_settings->Load("config.cfg"); });
        const auto save = [&] { return static_cast<int>(m_settings->Save("config.cfg")); };
        int outcome;
        const std::string said = testsupport::LogOf([&] {
            if (std::string(state) == "links fail") {
                outcome = testsupport::RunWhereLinksFail(EPERM, save);
            } else {
                if (std::string(state) != "links are made")
                    std::filesystem::create_hard_link("config.cfg", "config.cfg.refused");
                outcome = save();
            }
        });
        if (outcome == testsupport::kLinksNotRefused) GTEST_SKIP() << "this system refuses seccomp filters";
        EXPECT_EQ(outcome, static_cast<int>(SaveOutcome::Saved));
        EXPECT_EQ(ReadDiskFile("config.cfg.refused"), edited);
        EXPECT_EQ(std::filesystem::hard_link_count("config.cfg.refused"), 1u);
        EXPECT_NE(ReadDiskFile("config.cfg").find("screenWidth = 800\r\n"), std::string::npos);
        EXPECT_EQ(ReadDiskFile("config.cfg").find("# my note"), std::string::npos);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2)
            << "kept once";
        if (std::string(state) != "links fail") {
            EXPECT_EQ(said, "config.cfg is kept as config.cfg.refused, and the settings are saved in its place\n");
        }
    }
}

// A game killed at any moment while it keeps a hand-edited file aside and saves, again and
// again, leaves config.cfg in its place: the player's file or the saved one, never none; so does
// one where the file system makes no hard links, and the file is kept by a copy. Where the kills
// land varies from run to run; every place must pass.
TEST_F(SettingsTest, AGameKilledWhileItSavesOverAHandEditedFileLeavesConfigCfgInPlace) {
    const std::string edited = "screenWidth = 800\r\n# my note\r\n";
    WriteDiskFile("edited.txt", edited);
    WriteDiskFile("config.cfg", edited);
    for (int32_t round = 1; round <= 20; ++round) {
        const bool linksFail = round % 2 == 0;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);  // its warnings, again and again
            if (linksFail && !testsupport::RefuseLinks(EPERM)) _exit(testsupport::kLinksNotRefused);
            for (;;) {
                std::filesystem::copy_file("edited.txt", "edited.new",
                                           std::filesystem::copy_options::overwrite_existing);
                std::filesystem::rename("edited.new", "config.cfg");
                m_settings->Load("config.cfg");
                m_settings->Save("config.cfg");
                std::filesystem::remove("config.cfg.refused");
            }
        }
        usleep(static_cast<useconds_t>(round * 3000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string left = ReadDiskFile("config.cfg");
        EXPECT_TRUE(left == edited || left.find("screenWidth = 800\r\n") != std::string::npos)
            << "round " << round << (linksFail ? ", links failing" : "") << ": config.cfg holds \"" << left << "\"";
    }
}

// A file that exists but cannot be read (write-only, no permission at all, a read that fails) is
// never written over: the game warns with the system's reason, runs on the defaults and leaves
// the file unsaved.
TEST_F(SettingsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    for (const testsupport::UnreadableFile& way : testsupport::kUnreadableFiles) {
        SCOPED_TRACE(way.name);
        WriteDiskFile("config.cfg", "screenWidth = 800\r\n");
        std::filesystem::permissions("config.cfg", way.mode);
        const std::string log =
            testsupport::LogOf([&] { testsupport::LoadUnreadable(way, [&] { m_settings->Load("config.cfg"); }); });
        EXPECT_NE(log.find("config.cfg cannot be read (" + std::string(std::strerror(way.reason)) + ")"),
                  std::string::npos)
            << log;
        EXPECT_EQ(g_screenWidth, 640) << "the game runs on the defaults";
        EXPECT_EQ(m_settings->Save("config.cfg"), SaveOutcome::LeftAlone) << "the game goes on";
        std::filesystem::permissions("config.cfg", std::filesystem::perms::owner_read);
        EXPECT_EQ(ReadDiskFile("config.cfg"), "screenWidth = 800\r\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
        std::filesystem::remove("config.cfg");
    }
}

TEST_F(SettingsTest, SaveWritesAllTwentyKeysInTheLineFormat) {
    LoadText("screenWidth = 1280\r\n+fullScreen\r\nsoundVolume = 0.05\r\n");
    ASSERT_EQ(m_settings->Save("config.cfg"), SaveOutcome::Saved);
    const auto lines = SavedLines();
    ASSERT_EQ(lines.size(), 20u);
    for (const Binding& binding : kBindings) EXPECT_TRUE(lines.count(binding.key)) << binding.key;
    EXPECT_EQ(lines.at("screenWidth"), "1280");
    EXPECT_EQ(lines.at("fullScreen"), "1");
    EXPECT_EQ(lines.at("soundVolume"), "0.05");
    EXPECT_EQ(lines.at("musicVolume"), "0.5");
    EXPECT_EQ(lines.at("mouse"), "0");
    EXPECT_EQ(lines.at("frequency"), "22050");
}

TEST_F(SettingsTest, RoundTripOfEveryKey) {
    const Value values[] = {1920, 1080, 32, 1, 1, 1, 1, 44100, 16, 0.05f, 0.123457f, 2.5f, 1.0f, 1, 1, 1, 1, 1, 2, 8};
    for (size_t i = 0; i < std::size(kBindings); ++i) Put(kBindings[i], values[i]);
    ASSERT_EQ(m_settings->Save("Config.CFG"), SaveOutcome::Saved);
    for (const Binding& binding : kBindings) Put(binding, binding.defaultValue);
    m_settings->Load("config.cfg");
    for (size_t i = 0; i < std::size(kBindings); ++i) EXPECT_EQ(Get(kBindings[i]), values[i]) << kBindings[i].key;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1)
        << "the existing config.cfg was replaced, whatever the case it was saved under";
}

// A C++ locale whose decimal separator is a comma and that groups thousands.
struct CommaPunctuation : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(SettingsTest, NumbersIgnoreACommaDecimalLocale) {
    testsupport::CommaLocale systemLocale;
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunctuation));
    g_brightness = 0.75f;
    g_frequency = 44100;
    const SaveOutcome saved = m_settings->Save("config.cfg");
    const auto lines = SavedLines();
    LoadText("brightness = 0.3\nmusicVolume = 1,5\nfrequency = 11025\n");
    std::locale::global(previous);

    ASSERT_EQ(saved, SaveOutcome::Saved);
    EXPECT_EQ(lines.at("brightness"), "0.75");
    EXPECT_EQ(lines.at("frequency"), "44100");
    EXPECT_EQ(g_brightness, 0.3f);
    EXPECT_EQ(g_musicVolume, 1.0f) << "a comma ends the number";
    EXPECT_EQ(g_frequency, 11025);
}

TEST(Dator, OperationsOnIntAndFloatBindings) {
    int32_t number = 10;
    float fraction = 1.5f;
    TPtr<CPDator> intDator(new CPIntDator(&number));
    TPtr<CPDator> floatDator(new CPFloatDator(&fraction));

    intDator->Add("5");
    EXPECT_EQ(number, 15);
    intDator->Subtract(" 20");
    EXPECT_EQ(number, -5);
    intDator->Add("x");
    EXPECT_EQ(number, -5);
    EXPECT_TRUE(intDator->Equals("-5"));
    EXPECT_TRUE(intDator->NotEquals("-5.0"));
    EXPECT_FALSE(intDator->IsList());

    floatDator->Add("0.25");
    EXPECT_EQ(fraction, 1.75f);
    floatDator->Subtract("2");
    EXPECT_EQ(floatDator->ToString(), "-0.25");
    floatDator->Set("1e-5");
    EXPECT_EQ(floatDator->ToString(), "1e-05");
    floatDator->Set("1234567");
    EXPECT_EQ(floatDator->ToString(), "1234567") << "as many digits as reading it back needs";
    floatDator->Set("3");
    EXPECT_TRUE(floatDator->Equals("3"));

    EXPECT_EQ(intDator->GetClassName(), "CPDator");
    EXPECT_EQ(floatDator->GetClassName(), "CPDator");
    EXPECT_GE(intDator->GetSize(), static_cast<int32_t>(sizeof(CPDator)));
}

TEST(SettingsLifetime, BindingsAreEngineObjectsReleasedWithTheStore) {
    CollectGarbage();
    const int32_t liveBefore = IPMMObject::CountLiveObjects();
    EXPECT_EQ(GetSettings(), nullptr);
    {
        CPSettings settings;
        EXPECT_EQ(GetSettings(), &settings);
        EXPECT_EQ(IPMMObject::CountLiveObjects(), liveBefore + 20);
        settings.ReleaseBindings();
        CollectGarbage();
        EXPECT_EQ(IPMMObject::CountLiveObjects(), liveBefore + 20) << "the key table keeps them";
        settings.ParseLine("screenWidth = 800");
        EXPECT_EQ(g_screenWidth, 800);
        g_screenWidth = 640;
    }
    EXPECT_EQ(GetSettings(), nullptr);
    CollectGarbage();
    EXPECT_EQ(IPMMObject::CountLiveObjects(), liveBefore);
}

}  // namespace

// A save over config.cfg failed or cut at any of its steps, with links made or refused, over no
// file, the game's own or a hand-edited one, loses nothing and says what it did; the next start's
// save completes (the loop: support/SaveFaultLoop.h).
TEST_F(SettingsTest, ASaveFailedOrCutAtAnyStepLosesNothingAndTheNextStartSaves) {
    ASSERT_EQ(m_settings->Save("config.cfg"), SaveOutcome::Saved);
    const std::string clean = ReadDiskFile("config.cfg");
    const std::string large = clean + "# " + std::string(100 * 1024, 'n') + "\r\n";
    const testsupport::SaveFaultTally tally = testsupport::RunSaveFaultLoop(
        {"config.cfg", clean, clean + "# my note\r\n", large, [] {
             auto settings = std::make_shared<CPSettings>();
             settings->Load("config.cfg");
             return std::function<SaveOutcome()>([settings] { return settings->Save("config.cfg"); });
         }});
    std::printf("config.cfg: %d cases, %d steps, %d saves failed or cut\n", tally.cases, tally.steps, tally.saves);
}

// Fails every sync once the new file took the file's place, as a folder whose sync fails with EIO
// after the rename.
class SyncFailsAfterTheRename : public filecalls::IWatcher {
public:
    int Before(const filecalls::CallOn& call) override {
        if (call.call == filecalls::Call::Rename) m_renamed = true;
        return m_renamed && call.call == filecalls::Call::Sync ? EIO : 0;
    }

private:
    bool m_renamed = false;
};

// A save whose new file took the file's place is a save, even when the folder's sync after it
// fails: it names the kept file, says the sync failed with the reason, and never keeps the file
// again (the game's own file is no player's file).
TEST_F(SettingsTest, ASaveWhoseFolderSyncFailsAfterTheRenameIsASaveAndKeepsTheFileOnce) {
    const std::string edited = "screenWidth = 800\r\n# my note\r\n";
    WriteDiskFile("config.cfg", edited);
    testsupport::LogOf([&] { m_settings->Load("config.cfg"); });
    SyncFailsAfterTheRename syncFails;
    std::string said;
    {
        const testsupport::FileCallWatching watching(syncFails);
        said = testsupport::LogOf([&] { EXPECT_EQ(m_settings->Save("config.cfg"), SaveOutcome::Saved); });
    }
    EXPECT_EQ(said, "config.cfg is saved, but its folder cannot be synced (" + std::string(std::strerror(EIO)) +
                        "): a crash of the system may still undo the save\n"
                        "config.cfg is kept as config.cfg.refused, and the settings are saved in its place\n");
    EXPECT_EQ(ReadDiskFile("config.cfg.refused"), edited);
    EXPECT_EQ(testsupport::LogOf([&] { EXPECT_EQ(m_settings->Save("config.cfg"), SaveOutcome::Saved); }), "");
    EXPECT_FALSE(std::filesystem::exists("config.cfg.refused2")) << "the game's own file is not kept";
}

// Where links are refused, a copy of the player's file that fails as a write fails (the copy does
// not fit, while the smaller new file would) is a failed save, as the same fault on the new file
// is: the file stays as it was, nothing is kept, and the run's end says so (exit code 1).
TEST_F(SettingsTest, WhereLinksFailACopyThatCannotBeWrittenIsAFailedSave) {
    const std::string edited = "screenWidth = 800\r\n# " + std::string(100000, 'n') + "\r\n";
    WriteDiskFile("config.cfg", edited);
    testsupport::LogOf([&] { m_settings->Load("config.cfg"); });
    int outcome = 0;
    const std::string said = testsupport::LogOf([&] {
        outcome = testsupport::RunWhereLinksFail(EPERM, [&] {
            testsupport::FileSizeLimit limit(16 * 1024);
            return static_cast<int>(m_settings->Save("config.cfg"));
        });
    });
    if (outcome == testsupport::kLinksNotRefused) GTEST_SKIP() << "this system refuses seccomp filters";
    EXPECT_EQ(outcome, static_cast<int>(SaveOutcome::Failed)) << said;
    EXPECT_EQ(said.find("left as it is"), std::string::npos) << said;
    EXPECT_EQ(ReadDiskFile("config.cfg"), edited);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1)
        << "nothing kept, no temporary left";
}
