// Actions.cfg as the input task writes it reads back the same bindings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Input/NInput.h"
#include "core/PMMObject.h"
#include "platform/ScanCodes.h"
#include "support/LinksRefused.h"
#include "support/LogCapture.h"
#include "support/PermissionBits.h"
#include "support/UnreadableFile.h"
#include "support/ResourceLimits.h"
#include "support/SaveFaultLoop.h"
#include "support/WorkingFolder.h"

namespace {

struct Binding {
    std::string action, label, key;
    bool operator==(const Binding&) const = default;
};

void PrintTo(const Binding& binding, std::ostream* out) {
    *out << '[' << binding.action << "|" << binding.label << "|" << binding.key << ']';
}

std::vector<Binding> Bindings(const CNInput& input) {
    std::vector<Binding> bindings;
    for (const std::string& action : input.GetActionList()) {
        const CNActionBinding& binding = input.GetActionMap().at(action);
        bindings.push_back({action, binding.label, binding.keyName});
    }
    return bindings;
}

std::vector<Binding> Loaded(const std::string& path) {
    TPtr<CNInput> input(new CNInput);
    EXPECT_GE(input->LoadActions(path), 0);
    return Bindings(*input);
}

// Fields the reader takes apart unless they are written with care: comment marks (the reader
// drops a line that holds one), blanks at a field's ends (it trims them), the separator, quotes
// and a line that looks like a section header. Each case's line is how a file can spell the
// fields; a binding after it shows that the rest of the file survives too.
TEST(ActionsFileTest, WhatTheReaderCanHoldIsWrittenSoItReadsBackTheSame) {
    const struct {
        const char* line;
        Binding read;
    } cases[] = {
        {R"(zoom;"Zoom /"*;Z)", {"zoom", "Zoom /*", "Z"}},
        {R"("*"/;Close;X)", {"*/", "Close", "X"}},
        {R"(slash;/"/";Q)", {"slash", "//", "Q"}},
        {R"(both;/"*"/;Q)", {"both", "/*/", "Q"}},
        {R"(blank;" ";Q)", {"blank", " ", "Q"}},
        {R"(" ";Blank action;Q)", {" ", "Blank action", "Q"}},
        {R"(say;"Say ""hi""; loud";Q)", {"say", "Say \"hi\"; loud", "Q"}},
        {R"("[head";Header;])", {"[head", "Header", "]"}},
        {R"(nokey;No key;undefined)", {"nokey", "No key", "undefined"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testsupport::WorkingFolder folder;
        folder.Write("Actions.cfg", std::string(c.line) + "\r\nmine;Drop a mine;LCtrl\r\n");
        const std::vector<Binding> read = {c.read, {"mine", "Drop a mine", "LCtrl"}};
        TPtr<CNInput> input(new CNInput);
        ASSERT_GE(input->LoadActions("Actions.cfg"), 0);
        ASSERT_EQ(Bindings(*input), read) << "the case's line spells these fields";

        ASSERT_EQ(input->WriteActions("Written.cfg"), SaveOutcome::Saved);
        EXPECT_EQ(Loaded("Written.cfg"), read);
    }
}

// The bindings the game starts with, in their order.
const std::vector<Binding> kBuiltIn = {
    {"forward", "Accelerate", "Up"},
    {"backward", "Brake and reverse", "Down"},
    {"left", "Turn left", "Left"},
    {"right", "Turn right", "Right"},
    {"fire", "Fire", "Space"},
    {"mine", "Drop a mine", "LCtrl"},
    {"super", "Super weapon", "LShift"},
    {"next_weapon", "Next weapon", "mwheel1"},
    {"prev_weapon", "Previous weapon", "mwheel2"},
};

// The bindings of the file followed by the built-in ones of the actions it does not name.
std::vector<Binding> WithBuiltIns(std::vector<Binding> bindings) {
    for (const Binding& builtIn : kBuiltIn) {
        const auto named = [&](const Binding& b) { return b.action == builtIn.action; };
        if (std::none_of(bindings.begin(), bindings.end(), named)) bindings.push_back(builtIn);
    }
    return bindings;
}

// A damaged file (an unknown key name, a line of garbage, an action without a key or without a
// name) is named line by line in the log; the lines without an action name are left out, a key
// that is missing or unknown becomes "undefined", and each built-in action left without a key
// gets its built-in one when no other action has it, so the car drives and the menu moves. What is written back reads
// without a word. A file the game wrote (a displaced action on "undefined", an action of its own, built-in ones
// missing) loads as it is, silently.
TEST(ActionsFileTest, ADamagedFileIsNamedLineByLineAndTheBuiltInActionsGetTheirFreeKeysBack) {
    const struct {
        const char* name;
        std::string file;
        std::vector<Binding> bindings;
        std::vector<std::string> logged;
    } cases[] = {
        {"garbage",
         std::string("forward;Accelerate;NoSuchKey\r\n\xff\xfe") + '\0' + "\r\nfire;Fire\r\n",
         WithBuiltIns({{"forward", "Accelerate", "Up"}, {"fire", "Fire", "Space"}}),
         {"Actions.cfg, line 1: the key NoSuchKey of forward is unknown", "Actions.cfg, line 2 left out",
          "Actions.cfg, line 4: fire has no key", "forward takes its built-in key Up",
          "fire takes its built-in key Space", "backward takes its built-in key Down"}},
        {"taken",
         "forward;Accelerate;Nope\r\njump;Jump;Up\r\n;Nameless;Space\r\n",
         WithBuiltIns({{"forward", "Accelerate", "undefined"}, {"jump", "Jump", "Up"}}),
         {"Actions.cfg, line 1: the key Nope of forward is unknown", "Actions.cfg, line 3 left out",
          "forward keeps no key: its built-in key Up is jump's", "fire takes its built-in key Space"}},
        {"undefined in a damaged file",
         "fire;Fire;undefined\r\nmine;Drop a mine;Space\r\nnoise\r\n",
         WithBuiltIns({{"fire", "Fire", "undefined"}, {"mine", "Drop a mine", "Space"}}),
         {"Actions.cfg, line 3 left out", "fire keeps no key: its built-in key Space is mine's"}},
        {"written by the game",
         "fire;Fire;undefined\r\nmine;Drop a mine;Space\r\njump;Jump;J\r\n",
         {{"fire", "Fire", "undefined"}, {"mine", "Drop a mine", "Space"}, {"jump", "Jump", "J"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WorkingFolder folder;
        folder.Write("Actions.cfg", c.file);
        TPtr<CNInput> input(new CNInput);
        const std::string log = testsupport::LogOf([&] { EXPECT_TRUE(input->Start()); });
        EXPECT_EQ(Bindings(*input), c.bindings);
        for (const std::string& line : c.logged) EXPECT_NE(log.find(line), std::string::npos) << line << " in " << log;
        if (c.logged.empty()) {
            EXPECT_EQ(log, "");
        }
        for (const Binding& binding : c.bindings) {
            const uint8_t code = platform::FindKeyCode(binding.key);
            if (code != 0 && binding.key != "undefined") {
                EXPECT_EQ(input->GetKeyBinding(code).actionName, binding.action) << "the keyboard follows";
            }
        }
        ASSERT_EQ(input->WriteActions("Actions.cfg"), SaveOutcome::Saved);
        EXPECT_EQ(testsupport::LogOf([&] { EXPECT_EQ(Loaded("Actions.cfg"), c.bindings); }), "");
    }
}

// The player's text of a damaged file is never lost: the first write of other bindings over it
// keeps it as Actions.cfg.refused (a copy where the file system makes no hard links), and later
// writes replace only what the game wrote. When it cannot be kept aside (every aside name taken),
// it is not written over.
TEST(ActionsFileTest, ADamagedFileIsKeptAsideBeforeTheFirstWriteThatChangesIt) {
    const std::string damaged = "fire;Fire;mmb\r\nmine;Drop a mine;lctrl\r\n";
    {
        testsupport::WorkingFolder folder;
        folder.Write("Actions.cfg", damaged);
        TPtr<CNInput> input(new CNInput);
        ASSERT_TRUE(input->Start());
        const std::string log =
            testsupport::LogOf([&] { ASSERT_EQ(input->WriteActions("Actions.cfg"), SaveOutcome::Saved); });
        EXPECT_NE(log.find("Actions.cfg.refused"), std::string::npos) << log;
        EXPECT_EQ(testsupport::ReadBytes(folder.Path() / "Actions.cfg.refused"), damaged);
        EXPECT_EQ(Loaded("Actions.cfg"), WithBuiltIns({{"fire", "Fire", "Space"}, {"mine", "Drop a mine", "LCtrl"}}));
        input->SetAction("fire", "mlb");
        ASSERT_EQ(input->WriteActions("Actions.cfg"), SaveOutcome::Saved);
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Actions.cfg.refused2"))
            << "what the game wrote is not kept";
        EXPECT_EQ(testsupport::ReadBytes(folder.Path() / "Actions.cfg.refused"), damaged);
    }
    {
        testsupport::WorkingFolder folder;
        folder.Write("Actions.cfg", damaged);
        TPtr<CNInput> input(new CNInput);
        testsupport::LogOf([&] { ASSERT_TRUE(input->Start()); });
        const int outcome =
            testsupport::RunWhereLinksFail(EPERM, [&] { return static_cast<int>(input->WriteActions("Actions.cfg")); });
        if (outcome == testsupport::kLinksNotRefused) GTEST_SKIP() << "this system refuses seccomp filters";
        EXPECT_EQ(outcome, static_cast<int>(SaveOutcome::Saved)) << "saved where links fail";
        EXPECT_EQ(testsupport::ReadBytes(folder.Path() / "Actions.cfg.refused"), damaged);
        EXPECT_EQ(Loaded("Actions.cfg"), WithBuiltIns({{"fire", "Fire", "Space"}, {"mine", "Drop a mine", "LCtrl"}}));
    }
    {
        testsupport::WorkingFolder folder;
        folder.Write("Actions.cfg", "fire;Fire;Space\r\n");
        TPtr<CNInput> input(new CNInput);
        ASSERT_TRUE(input->Start());
        input->SetAction("fire", "mlb");
        ASSERT_EQ(input->WriteActions("Actions.cfg"), SaveOutcome::Saved);
        EXPECT_EQ(Loaded("Actions.cfg"), (std::vector<Binding>{{"fire", "Fire", "mlb"}}));
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Actions.cfg.refused")) << "a sound file is not kept";
    }
    {
        testsupport::WorkingFolder folder;
        folder.Write("Actions.cfg", damaged);
        folder.Write("Actions.cfg.refused", "older");
        for (int n = 2; n <= 100; ++n) folder.Write("Actions.cfg.refused" + std::to_string(n), "older");
        TPtr<CNInput> input(new CNInput);
        ASSERT_TRUE(input->Start());
        const std::string log = testsupport::LogOf([&] {
            for (int write = 0; write < 2; ++write)
                EXPECT_EQ(input->WriteActions("Actions.cfg"), SaveOutcome::LeftAlone);
        });
        EXPECT_EQ(log,
                  "Actions.cfg cannot be kept aside (the names Actions.cfg.refused to Actions.cfg.refused100 are all "
                  "taken): it is left as it is, and the key bindings are not written over it\n")
            << "said once";
        EXPECT_EQ(testsupport::ReadBytes(folder.Path() / "Actions.cfg"), damaged) << "not written over";
    }
}

// A damaged file whose write fails stays in its place, and nothing is kept aside: a failed write
// gives the system's reason, a read-only file is left as it is (said once).
TEST(ActionsFileTest, ADamagedFileWhoseWriteFailsStaysInItsPlace) {
    const std::string damaged = "fire;Fire;mmb\r\nmine;Drop a mine;lctrl\r\n";
    for (const bool readOnly : {false, true}) {  // else the write comes up short, as on a full disk
        SCOPED_TRACE(readOnly ? "read-only" : "the write fails");
        testsupport::WorkingFolder folder;
        folder.Write("Actions.cfg", damaged);
        if (readOnly) std::filesystem::permissions(folder.Path() / "Actions.cfg", std::filesystem::perms::owner_read);
        TPtr<CNInput> input(new CNInput);
        testsupport::LogOf([&] { ASSERT_TRUE(input->Start()); });
        std::string why;
        const std::string said = testsupport::LogOf([&] {
            testsupport::FileSizeLimit limit(readOnly ? RLIM_INFINITY : 16);
            for (int write = 0; write < 2; ++write) {
                EXPECT_EQ(input->WriteActions("Actions.cfg", &why),
                          readOnly ? SaveOutcome::LeftAlone : SaveOutcome::Failed);
            }
        });
        EXPECT_EQ(why, readOnly ? "" : std::strerror(EFBIG));
        EXPECT_EQ(said, readOnly ? "Actions.cfg is read-only: it is left as it is, and the key bindings are not "
                                   "written over it\n"
                                 : "");
        EXPECT_EQ(testsupport::ReadBytes(folder.Path() / "Actions.cfg"), damaged);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "nothing kept aside";
    }
}

// A file that exists but cannot be read (write-only, no permission at all, a read that fails) is
// never written over: the log says why once, when it is read, and the game plays on the built-in
// bindings.
TEST(ActionsFileTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    for (const testsupport::UnreadableFile& way : testsupport::kUnreadableFiles) {
        SCOPED_TRACE(way.name);
        testsupport::WorkingFolder folder;
        folder.Write("Actions.cfg", "fire;Fire;mlb\r\n");
        std::filesystem::permissions(folder.Path() / "Actions.cfg", way.mode);
        TPtr<CNInput> input(new CNInput);
        const std::string log =
            testsupport::LogOf([&] { testsupport::LoadUnreadable(way, [&] { EXPECT_TRUE(input->Start()); }); });
        EXPECT_NE(log.find("Actions.cfg cannot be read (" + std::string(std::strerror(way.reason)) + ")"),
                  std::string::npos)
            << log;
        EXPECT_EQ(Bindings(*input), kBuiltIn);
        EXPECT_EQ(testsupport::LogOf([&] { EXPECT_EQ(input->WriteActions("Actions.cfg"), SaveOutcome::LeftAlone); }),
                  "");
        std::filesystem::permissions(folder.Path() / "Actions.cfg", std::filesystem::perms::owner_read);
        EXPECT_EQ(testsupport::ReadBytes(folder.Path() / "Actions.cfg"), "fire;Fire;mlb\r\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    }
}

}  // namespace

// A write of Actions.cfg failed or cut at any of its steps, with links made or refused, over no
// file, the game's own or a damaged one, loses nothing and says what it did; the next start's
// write completes (the loop: support/SaveFaultLoop.h).
TEST(ActionsFileTest, AWriteFailedOrCutAtAnyStepLosesNothingAndTheNextStartWrites) {
    const auto start = [] {
        TPtr<CNInput> input(new CNInput);
        input->Start();
        return std::function<SaveOutcome()>([input] { return input->WriteActions("Actions.cfg"); });
    };
    std::string clean;
    {
        testsupport::WorkingFolder folder;
        ASSERT_EQ(start()(), SaveOutcome::Saved);
        clean = testsupport::ReadBytes(folder.Path() / "Actions.cfg");
    }
    const std::string damaged = "fire;Fire;mmb\r\nmine;Drop a mine;lctrl\r\n";
    const std::string large = damaged + "mine;" + std::string(100 * 1024, 'D') + ";lctrl\r\n";
    const testsupport::SaveFaultTally tally =
        testsupport::RunSaveFaultLoop({"Actions.cfg", clean, damaged, large, start});
    std::printf("Actions.cfg: %d cases, %d steps, %d saves failed or cut\n", tally.cases, tally.steps, tally.saves);
}
