// Actions.cfg as the input task writes it reads back the same bindings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Input/NInput.h"
#include "core/PMMObject.h"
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
        {R"(blank;" ";" ")", {"blank", " ", " "}},
        {R"(" ";Blank action;Q)", {" ", "Blank action", "Q"}},
        {R"(say;"Say ""hi""; loud";Q)", {"say", "Say \"hi\"; loud", "Q"}},
        {R"("[head";Header;"tail]")", {"[head", "Header", "tail]"}},
        {R"(nokey;No key;)", {"nokey", "No key", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testsupport::WorkingFolder folder;
        folder.Write("Actions.cfg", std::string(c.line) + "\r\nmine;Drop a mine;LCtrl\r\n");
        const std::vector<Binding> read = {c.read, {"mine", "Drop a mine", "LCtrl"}};
        TPtr<CNInput> input(new CNInput);
        ASSERT_GE(input->LoadActions("Actions.cfg"), 0);
        ASSERT_EQ(Bindings(*input), read) << "the case's line spells these fields";

        ASSERT_EQ(input->WriteActions("Written.cfg"), 0);
        EXPECT_EQ(Loaded("Written.cfg"), read);
    }
}

}  // namespace
