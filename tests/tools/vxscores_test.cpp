// The score tool on a table whose names hold control bytes: listed, they reach no terminal raw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace {

// The table is built and then listed, and the listing must begin with the three control-laden
// names escaped, in the order they were written.
TEST(VxscoresTest, ListShowsControlBytesInNamesEscaped) {
    testsupport::TempDir folder;
    {
        std::ofstream table(folder / "table.txt", std::ios::binary);
        // The literal is split after \x9b so that "2J" stays two plain characters.
        table << "\x1b[2Jwiped;900\n"
              << "bell\x07;800\n"
              << "csi\xc2\x9b"
                 "2J;750\n";
        // Nine more players follow, with scores 697 down to 689, all below the first three.
        for (int line = 3; line < 12; ++line) table << "player" << line << ";" << 700 - line << "\n";
    }
    const std::string tool = VX_SCORES_BINARY;
    const std::string build =
        tool + " build '" + (folder / "table.txt").string() + "' '" + (folder / "scores.dat").string() + "'";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    const std::string list =
        tool + " list '" + (folder / "scores.dat").string() + "' > '" + (folder / "listed.txt").string() + "'";
    ASSERT_EQ(std::system(list.c_str()), 0) << list;
    const std::string listed = testsupport::ReadBytes(folder / "listed.txt");
    EXPECT_EQ(listed.find('\x1b'), std::string::npos) << listed;
    EXPECT_EQ(listed.find('\x07'), std::string::npos) << listed;
    EXPECT_EQ(listed.find('\x9b'), std::string::npos) << listed;
    // rfind with position 0 checks only that the listing begins with this text; the rest of the
    // players may follow.
    EXPECT_EQ(listed.rfind("\\x1b[2Jwiped;900\nbell\\x07;800\ncsi\\xc2\\x9b2J;750\nplayer3;697\n", 0), 0u) << listed;
}

// The line a build refuses is quoted in the message as it would be listed.
TEST(VxscoresTest, ARefusedLineIsShownEscaped) {
    testsupport::TempDir folder;
    // The line holds an ESC sequence ended by the C1 byte pair c2 9c, and the build refuses it.
    std::ofstream(folder / "table.txt", std::ios::binary) << "\x1b]0;title\xc2\x9c;900\n";
    const std::string build = std::string(VX_SCORES_BINARY) + " build '" + (folder / "table.txt").string() + "' '" +
                              (folder / "scores.dat").string() + "' 2> '" + (folder / "said.txt").string() + "'";
    // The refusal must show as a nonzero status, with the line quoted in the tool's stderr.
    EXPECT_NE(std::system(build.c_str()), 0);
    const std::string said = testsupport::ReadBytes(folder / "said.txt");
    // The quoted line is escaped exactly as list would print it, so no raw control byte reaches
    // the terminal.
    EXPECT_NE(said.find("not a line \"name;score\": \\x1b]0;title\\xc2\\x9c;900"), std::string::npos) << said;
}

}  // namespace
