// Save games: what a save holds and gives back in every slot, its description, the saves that
// are refused whole, the names that stay inside the saves folder, and a game killed while saving.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/PFileWriter.h"
#include "core/PLog.h"
#include "core/Scramble.h"
#include "game/PGameData.h"
#include "game/PSaveGame.h"
#include "math/Truncate.h"
#include "platform/PathResolver.h"
#include "support/LogCapture.h"
#include "support/UnreadableFile.h"
#include "support/WorkingFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;

// The coefficients that a loaded save reloads for its hard-mode flag.
constexpr char kCoefficients[] = "0.5\n2\n0.25\n3\n";

// Each variant changes the first weapon, the super-weapon count and the first weapon level
// (variant % 5, so 0 to 4), so the set-ups of different slots differ; levels 5 and -1 are the ones
// the damaged-save test shows refused.
SPCarSetup FullSetup(int32_t variant) {
    SPCarSetup setup;
    setup.weapons = {"hmgun" + std::to_string(variant), "", "gauss"};
    setup.equipment = {"radar", "turbo"};
    setup.bumper = "spikes";
    setup.engine = "v8";
    setup.armor = "plate";
    setup.superWeapon = "super2";
    setup.superWeaponCount = variant;
    setup.mine = "mine1";
    setup.weaponLevels = {variant % 5, 4, 0};
    return setup;
}

// A sound save of the first mission.
SPSaveGame MissionOneSave() {
    SPSaveGame save;
    save.description = "Mission 1";
    save.money = 500;
    save.mission = 1;
    save.setup = FullSetup(1);
    return save;
}

class SaveGameTest : public ::testing::Test {
protected:
    // Every load reloads these coefficients, so each test writes them before it loads.
    void SetUp() override { m_folder.Write("DATA/coeff.dat", kCoefficients); }
    // Some tests switch the log on to catch refusals on stderr; switching it off here keeps that
    // from reaching later tests.
    void TearDown() override { GetLog()->SetEnabled(false); }

    // Writes a save file from its unscrambled bytes.
    void WriteSave(const std::string& name, std::vector<uint8_t> bytes) const {
        // The bytes come by value, so scrambling here leaves the caller's vector as it was.
        Scramble(bytes);
        m_folder.Write("DATA/Saves/" + name, std::string(bytes.begin(), bytes.end()));
    }

    // Reads the slot with ReadSaveGame alone, without a CPGameData, so a test sees the stored
    // values themselves, such as money as a whole number. A failed read is an EXPECT, not an
    // ASSERT, because the helper returns a value; the caller then gets a default save.
    SPSaveGame ReadSave(const std::string& name) const {
        const std::string file = ReadBytes(m_folder.Path() / "DATA" / "Saves" / name);
        std::vector<uint8_t> bytes(file.begin(), file.end());
        Unscramble(bytes);
        SPSaveGame save;
        std::string error;
        EXPECT_TRUE(ReadSaveGame(bytes.data(), bytes.size(), save, error)) << error;
        return save;
    }

    testsupport::WorkingFolder m_folder;
};

TEST_F(SaveGameTest, EverySlotGivesBackWhatItSavedAndLeavesTheEditedSetUpAlone) {
    CPGameData data;
    data.strings["mission"] = "Mission";
    data.strings["autosave"] = "Autosave";
    for (int32_t slot = 1; slot <= kSaveSlotCount; ++slot) {
        // The 0.9 shows the truncation: slot 3 saves 300.9 and loads 300.
        data.money = 100.0f * slot + 0.9f;
        data.mission = slot;
        data.committedSetup = FullSetup(slot);
        data.score = 1000 + slot;
        data.hardMode = slot % 2 == 0;
        ASSERT_TRUE(data.SaveGame("save" + std::to_string(slot) + ".sav"));
    }
    CPGameData loaded;
    // Set before any load, so the checks can show that no load replaces the edited set-up.
    const SPCarSetup edited = FullSetup(99);
    loaded.editedSetup = edited;
    for (int32_t slot = 1; slot <= kSaveSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(loaded.LoadGame("save" + std::to_string(slot) + ".sav"));
        EXPECT_EQ(loaded.money, static_cast<float>(100 * slot)) << "money is saved truncated toward zero";
        EXPECT_EQ(loaded.mission, slot);
        EXPECT_EQ(loaded.committedSetup, FullSetup(slot));
        EXPECT_EQ(loaded.score, 1000 + slot);
        EXPECT_EQ(loaded.hardMode, slot % 2 == 0);
        EXPECT_EQ(loaded.editedSetup, edited);
        // 2 is the second value of kCoefficients.
        EXPECT_EQ(loaded.playerDamageFactor, 2.0f) << "the coefficients are reloaded";
        const std::string description = loaded.GetSaveDescription(slot);
        // The last slot describes itself with the "autosave" text. The others give the mission
        // line; its planet part is empty because no planet texts are set here.
        if (slot == kSaveSlotCount) {
            EXPECT_EQ(description, "Autosave");
        } else {
            EXPECT_TRUE(std::regex_match(description, std::regex("Mission " + std::to_string(slot) +
                                                                 ":  - \\d\\d:\\d\\d, \\d\\d/\\d\\d/\\d{4}")))
                << description;
        }
    }
    // Slot 14 has no save, so its description is empty.
    EXPECT_EQ(loaded.GetSaveDescription(14), "");
}

TEST_F(SaveGameTest, MoneyIsTruncatedTowardZeroAndKeptInTheIntRange) {
    const struct {
        float money;
        int32_t saved;
    } cases[] = {{12.9f, 12}, {-12.9f, -12}, {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}};
    for (const auto& c : cases) {
        CPGameData data;
        data.money = c.money;
        ASSERT_TRUE(data.SaveGame("save1.sav"));
        EXPECT_EQ(ReadSave("save1.sav").money, c.saved) << c.money;
    }
}

TEST_F(SaveGameTest, TheDescriptionNamesTheMissionItsPlanetAndTheTime) {
    CPGameData data;
    data.strings = {
        {"mission", "Mission"}, {"moon", "Moon"}, {"mars", "Mars"}, {"venus", "Venus"}, {"autosave", "Autosave"}};
    // tm counts months from 0 and years from 1900, so tm_mon 11 shows as month 12 and tm_year 126
    // adds 1900 in the year shown.
    std::tm time{};
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_mday = 9;
    time.tm_mon = 11;
    time.tm_year = 126;
    const struct {
        int32_t mission;
        const char* name;
        const char* description;
    } cases[] = {
        {0, "save1.sav", "Mission 0: Moon - 14:05, 09/12/2026"},
        {2, "save2.sav", "Mission 2: Mars - 14:05, 09/12/2026"},
        {10, "save2.sav", "Mission 10: Venus - 14:05, 09/12/2026"},
        {11, "save3.sav", "Mission 11:  - 14:05, 09/12/2026"},
        {-1, "save3.sav", "Mission -1:  - 14:05, 09/12/2026"},
        {3, "save13.sav", "Autosave"},
        {3, "Save13.sav", "Mission 3:  - 14:05, 09/12/2026"},  // "jupiter" has no text here
    };
    // Two cases differ only in case: "save13.sav" gives the autosave text and "Save13.sav" does
    // not, so the slot name is matched case by case. Missions 0, 2 and 10 name a planet; 11 and -1
    // leave it empty.
    for (const auto& c : cases) {
        data.mission = c.mission;
        EXPECT_EQ(data.SaveDescription(c.name, time), c.description);
    }
    // The mission-3 case looked up "jupiter" and left an entry for it, although the description
    // shows no text.
    EXPECT_EQ(data.strings.count("jupiter"), 1u) << "texts are looked up as the scripts do";

    // A game that names its missions: the name in place of the planet, the others keep theirs.
    data.strings["mission_name2"] = "Sand flats";
    data.mission = 2;
    EXPECT_EQ(data.SaveDescription("save2.sav", time), "Mission 2: Sand flats - 14:05, 09/12/2026");
    data.mission = 1;
    EXPECT_EQ(data.SaveDescription("save2.sav", time), "Mission 1: Mars - 14:05, 09/12/2026");
    EXPECT_EQ(data.strings.count("mission_name1"), 0u) << "a missing name is not entered";
}

TEST_F(SaveGameTest, ADamagedSaveLeavesTheGameDataAsItWas) {
    const SPSaveGame good = MissionOneSave();
    const std::vector<uint8_t> whole = SaveGameBytes(good);

    // Builds the bytes of the good save with one field changed, so a weapon-level case differs
    // from a sound save in that field alone.
    auto with = [&](auto change) {
        SPSaveGame save = good;
        change(save);
        return SaveGameBytes(save);
    };
    std::vector<uint8_t> countPastTheEnd = whole;
    // The offset skips the description's 4-byte length and its characters, then 8 more bytes.
    countPastTheEnd[4 + good.description.size() + 8] = 0xFF;  // the first weapon's count
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"short", std::vector<uint8_t>(whole.begin(), whole.end() - 1)},
        {"overlong",
         [&] {
             auto b = whole;
             b.push_back(0);
             return b;
         }()},
        {"string count past the end", countPastTheEnd},
        {"weapon level 5", with([](SPSaveGame& s) { s.setup.weaponLevels[1] = 5; })},
        {"negative weapon level", with([](SPSaveGame& s) { s.setup.weaponLevels[2] = -1; })},
    };
    // With the log on, each refusal reaches stderr, where the capture below looks for it.
    GetLog()->SetEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSave("save4.sav", c.bytes);
        // Each field starts from a value no case's save holds, so a load that wrote even part of
        // the game data before refusing shows up in the checks.
        CPGameData data;
        data.money = 7.0f;
        data.mission = 3;
        data.committedSetup = FullSetup(3);
        data.score = 9;
        data.hardMode = true;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(data.LoadGame("save4.sav"));
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "") << "the refusal is logged";
        EXPECT_EQ(data.money, 7.0f);
        EXPECT_EQ(data.mission, 3);
        EXPECT_EQ(data.committedSetup, FullSetup(3));
        EXPECT_EQ(data.score, 9);
        EXPECT_TRUE(data.hardMode);
        // The same slot must also list as empty, not keep a description from the refused bytes.
        EXPECT_EQ(data.GetSaveDescription(4), "") << "a save that does not load lists as empty";
    }
}

// A save that is there but cannot be read (write-only, no permission at all, a read that fails)
// leaves the game data as it was, and the log gives the system's reason, not a missing save.
TEST_F(SaveGameTest, ASaveThatCannotBeReadSaysWhyAndLeavesTheGameDataAsItWas) {
    const SPSaveGame good = MissionOneSave();
    const fs::path file = m_folder.Path() / "DATA" / "Saves" / "save4.sav";
    for (const testsupport::UnreadableFile& way : testsupport::kUnreadableFiles) {
        SCOPED_TRACE(way.name);
        // Each way starts from a sound save, so only the permission or the failing read makes it
        // unreadable.
        WriteSave("save4.sav", SaveGameBytes(good));
        fs::permissions(file, way.mode);
        CPGameData data;
        data.money = 7.0f;
        data.mission = 3;
        bool loaded = true;
        const std::string log =
            testsupport::LogOf([&] { testsupport::LoadUnreadable(way, [&] { loaded = data.LoadGame("save4.sav"); }); });
        // Gives the owner read and write back before the next way writes the file again.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(loaded);
        // The log names the save with backslashes, whatever the platform's separator.
        EXPECT_EQ(log,
                  "The save DATA\\Saves\\save4.sav cannot be read (" + std::string(std::strerror(way.reason)) + ")\n");
        EXPECT_EQ(data.money, 7.0f);
        EXPECT_EQ(data.mission, 3);
    }
}

// A save that is there but cannot be read (the load screen lists its slot as empty) is never
// saved over: the save fails, the log gives the system's reason, and its bytes stay.
TEST_F(SaveGameTest, ASaveThatCannotBeReadIsNeverSavedOver) {
    SPSaveGame kept;
    kept.description = "Mission 2";
    kept.mission = 2;
    const fs::path file = m_folder.Path() / "DATA" / "Saves" / "save4.sav";
    for (const testsupport::UnreadableFile& way : testsupport::kUnreadableFiles) {
        SCOPED_TRACE(way.name);
        WriteSave("save4.sav", SaveGameBytes(kept));
        // Taken while the file can still be read, to compare after the refused save.
        const std::string before = ReadBytes(file);
        fs::permissions(file, way.mode);
        CPGameData data;
        bool saved = true;
        const std::string log =
            testsupport::LogOf([&] { testsupport::LoadUnreadable(way, [&] { saved = data.SaveGame("save4.sav"); }); });
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(saved);
        EXPECT_EQ(log, "The save DATA\\Saves\\save4.sav cannot be read (" + std::string(std::strerror(way.reason)) +
                           "): it stays as it is, and the game is not saved there\n");
        EXPECT_EQ(ReadBytes(file), before);
    }
}

TEST_F(SaveGameTest, EveryValueTheGameHoldsComesBackFromItsSave) {
    // These values reach both ends of the int range, where truncation and clamping matter.
    const int32_t edges[] = {INT32_MIN, -5, -1, 0, 1, INT32_MAX};
    struct Field {
        const char* name;
        std::function<void(CPGameData&, int32_t)> set;
        std::function<int32_t(const CPGameData&)> get;
    };
    const Field fields[] = {
        {"money", [](CPGameData& d, int32_t v) { d.money = static_cast<float>(v); },
         [](const CPGameData& d) { return TruncateToInt32(d.money); }},
        {"mission", [](CPGameData& d, int32_t v) { d.mission = v; }, [](const CPGameData& d) { return d.mission; }},
        {"score", [](CPGameData& d, int32_t v) { d.score = v; }, [](const CPGameData& d) { return d.score; }},
        {"super-weapon count", [](CPGameData& d, int32_t v) { d.committedSetup.superWeaponCount = v; },
         [](const CPGameData& d) { return d.committedSetup.superWeaponCount; }},
    };
    for (const Field& field : fields) {
        for (int32_t value : edges) {
            SCOPED_TRACE(std::string(field.name) + " " + std::to_string(value));
            CPGameData data;
            data.committedSetup = FullSetup(2);
            // Only the field under test changes; the rest stays at FullSetup(2).
            field.set(data, value);
            ASSERT_TRUE(data.SaveGame("save6.sav"));
            CPGameData loaded;
            ASSERT_TRUE(loaded.LoadGame("save6.sav"));
            EXPECT_EQ(field.get(loaded), field.get(data));
            EXPECT_NE(loaded.GetSaveDescription(6), "") << "the slot lists the save";
        }
    }
}

TEST_F(SaveGameTest, ALongDescriptionIsCutAndTheSaveStillLoads) {
    SPSaveGame save;
    // Far over kMaxSaveDescriptionLength, so the writer must cut it.
    save.description = std::string(16000, 'd');
    save.mission = 2;
    save.setup = FullSetup(1);
    WriteSave("save5.sav", SaveGameBytes(save));
    EXPECT_EQ(ReadSave("save5.sav").description, std::string(kMaxSaveDescriptionLength, 'd'))
        << "the description is cut on writing";

    // A save written by another program with a long description, ending in a UTF-8 sequence that
    // the cut would split.
    std::vector<uint8_t> bytes = SaveGameBytes(save);
    // With kMaxSaveDescriptionLength as N, the two bytes of the é sit at 0-based positions N-1 and
    // N, so a cut at N would keep its first byte alone.
    save.description = std::string(kMaxSaveDescriptionLength - 1, 'e') + "\xC3\xA9" + std::string(9000, 'e');
    CPFileWriter writer("");
    writer.WriteString(save.description);
    std::vector<uint8_t> longOne = writer.GetBuffer();
    // The 4-byte length plus the description as written, which the check above shows is cut to
    // kMaxSaveDescriptionLength.
    const size_t firstLength = 4 + kMaxSaveDescriptionLength;
    // Joins the long description to the rest of a save that is otherwise sound.
    longOne.insert(longOne.end(), bytes.begin() + static_cast<std::ptrdiff_t>(firstLength), bytes.end());
    WriteSave("save5.sav", longOne);
    CPGameData data;
    ASSERT_TRUE(data.LoadGame("save5.sav"));
    EXPECT_EQ(data.mission, 2);
    // Reading cuts at N-1, dropping the lone first byte of the é along with everything after it.
    EXPECT_EQ(data.GetSaveDescription(5), std::string(kMaxSaveDescriptionLength - 1, 'e'))
        << "the description is cut on reading, before the sequence it would split";
}

TEST_F(SaveGameTest, OnlyAHardModeFieldOfOneLoadsAsHardMode) {
    for (int32_t field : {0, 1, 2, -1}) {
        std::vector<uint8_t> bytes = SaveGameBytes(SPSaveGame{});
        // The hard-mode field starts 16 bytes from the end of the save, and 12 bytes follow it.
        const size_t hardModeAt = bytes.size() - 4 * 4;
        bytes[hardModeAt] = static_cast<uint8_t>(field);
        // Builds the field low byte first: -1 becomes FF FF FF FF and 2 becomes 02 00 00 00.
        for (size_t i = 1; i < 4; ++i) bytes[hardModeAt + i] = field < 0 ? 0xFF : 0;
        WriteSave("save5.sav", bytes);
        CPGameData data;
        // Starts as the opposite of what the load must give, so a load that left the flag alone
        // fails.
        data.hardMode = field != 1;
        ASSERT_TRUE(data.LoadGame("save5.sav"));
        EXPECT_EQ(data.hardMode, field == 1) << field;
    }
}

TEST_F(SaveGameTest, NamesThatLeaveTheSavesFolderAreRefused) {
    m_folder.Write("Actions.cfg", "fire;Fire;Space\r\n");
    m_folder.Write("DATA/Saves/keep.sav", "x");
    CPGameData data;
    data.mission = 4;
    GetLog()->SetEnabled(true);
    for (const char* name : {"..\\..\\Actions.cfg", "../../Actions.cfg", "..\\Actions.cfg", "sub\\save1.sav",
                             "sub/save1.sav", "..", ".", "", "a..b"}) {
        SCOPED_TRACE(name);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(data.SaveGame(name));
        EXPECT_FALSE(data.LoadGame(name));
        EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
    }
    // Neither the save nor the load touched the file outside the saves folder.
    EXPECT_EQ(ReadBytes(m_folder.Path() / "Actions.cfg"), "fire;Fire;Space\r\n");
    EXPECT_EQ(data.mission, 4);
    std::vector<std::string> saves;
    // Walks all of DATA to prove that no refused name made a file or folder anywhere in it.
    for (const auto& entry : fs::recursive_directory_iterator(m_folder.Path() / "DATA")) {
        saves.push_back(fs::relative(entry.path(), m_folder.Path()).string());
    }
    std::sort(saves.begin(), saves.end());
    EXPECT_EQ(saves, (std::vector<std::string>{"DATA/Saves", "DATA/Saves/keep.sav", "DATA/coeff.dat"}));
}

TEST_F(SaveGameTest, ASaveThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    CPGameData data;
    data.mission = 1;
    ASSERT_TRUE(data.SaveGame("save2.sav"));
    const std::string before = ReadBytes(m_folder.Path() / "DATA" / "Saves" / "save2.sav");
    // Read-only for the owner, so writing over the save fails.
    fs::permissions(m_folder.Path() / "DATA" / "Saves" / "save2.sav", fs::perms::owner_read);
    data.mission = 2;
    EXPECT_FALSE(data.SaveGame("save2.sav"));
    EXPECT_EQ(ReadBytes(m_folder.Path() / "DATA" / "Saves" / "save2.sav"), before);
    // Gives the owner full rights back once the checks are done.
    fs::permissions(m_folder.Path() / "DATA" / "Saves" / "save2.sav", fs::perms::owner_all);
}

// A game killed at any moment while it saves, again and again, leaves a slot that loads whole,
// with the old save or the new. Where the kills land varies from run to run; every place must pass.
TEST_F(SaveGameTest, AGameKilledWhileSavingLeavesASaveThatLoadsWhole) {
    CPGameData data;
    data.committedSetup = FullSetup(1);
    data.mission = 1;
    ASSERT_TRUE(data.SaveGame("save7.sav"));
    for (int32_t round = 1; round <= 10; ++round) {
        // The child has its own copy of data and saves slot 7 again and again, switching between
        // missions 1 and 2, until it is killed; it never leaves the loop.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int32_t i = 0;; ++i) {
                data.mission = 1 + i % 2;
                data.committedSetup = FullSetup(1 + i % 2);
                data.SaveGame("save7.sav");
            }
        }
        // Each round lets the child run longer: 7 ms in the first round, 70 ms in the tenth, so
        // the kills land at different points of a save.
        usleep(static_cast<useconds_t>(round * 7000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // Called after the child's writes and before the load below.
        platform::InvalidateListings();

        CPGameData restarted;
        ASSERT_TRUE(restarted.LoadGame("save7.sav")) << "round " << round;
        EXPECT_TRUE(restarted.mission == 1 || restarted.mission == 2) << "round " << round;
        // The set-up must be the one saved with that mission, so a slot that held parts of two
        // different saves fails here.
        EXPECT_EQ(restarted.committedSetup, FullSetup(restarted.mission)) << "round " << round;
    }
}

}  // namespace
