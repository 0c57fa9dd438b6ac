/*
 * Checks what CPLog writes by capturing stderr, with VX_LOG set before each CPLog is built. Print
 * reports reach stderr only when VX_LOG is stderr, while Warn and PrintError always write. Every
 * byte that is not printable text is escaped. ScopedEnvironment sets or clears VX_LOG for one test
 * and restores the earlier state afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/PLog.h"

namespace {

// Sets an environment variable for the scope of a test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        // Remembers whether the variable existed, so the destructor can tell an empty earlier
        // value from none at all.
        if (const char* old = std::getenv(name)) m_old = old, m_hadOld = true;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (m_hadOld) {
            setenv(m_name, m_old.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* m_name;
    std::string m_old;
    bool m_hadOld = false;
};

std::string PrintCaptured(CPLog& log) {
    ::testing::internal::CaptureStderr();
    // The second report has no line end of its own, yet the stderr sink still ends it with one.
    log.Print(0, "DXError if %s on line %d\n%s\n%s\n", "Render\\PRender", 42, "E_FAIL", "failure");
    log.Print(1, "Удаленный объект: ссылок - %d, класс - %s, размер - %d bytes", 0, "CPDator", 16);
    return ::testing::internal::GetCapturedStderr();
}

TEST(Log, DiscardsEverythingByDefault) {
    ScopedEnvironment unset("VX_LOG", nullptr);
    CPLog log;
    EXPECT_FALSE(log.IsEnabled());
    EXPECT_EQ(PrintCaptured(log), "");
}

TEST(Log, OtherSinkNamesAlsoDiscard) {
    ScopedEnvironment other("VX_LOG", "file");
    CPLog log;
    EXPECT_EQ(PrintCaptured(log), "");
}

TEST(Log, StderrSinkWritesOneReportPerLine) {
    ScopedEnvironment toStderr("VX_LOG", "stderr");
    CPLog log;
    EXPECT_EQ(PrintCaptured(log),
              "DXError if Render\\PRender on line 42\nE_FAIL\nfailure\n"
              "Удаленный объект: ссылок - 0, класс - CPDator, размер - 16 bytes\n");
}

// Warnings and errors reach stderr whatever VX_LOG says; the reports only with VX_LOG=stderr.
TEST(Log, WarningsAndErrorsReachStderrWithoutVxLog) {
    // Runs once with VX_LOG unset and once with stderr; only the Print report depends on it.
    for (const char* sink : {static_cast<const char*>(nullptr), "stderr"}) {
        SCOPED_TRACE(sink ? sink : "no VX_LOG");
        ScopedEnvironment environment("VX_LOG", sink);
        CPLog log;
        ::testing::internal::CaptureStderr();
        log.Print(0, "a report\n");
        log.Warn("config.cfg, line %d not read: %s\n", 2, "screenWidth = abc");
        log.PrintError("Script %s failed\n", "main");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string(sink ? "a report\n" : "") +
                      "config.cfg, line 2 not read: screenWidth = abc\nScript main failed\n");
    }
}

// Whatever a line quotes from a file, nothing but printable text reaches the terminal: controls
// and the bytes of no UTF-8 character come out as "\xHH"; line ends, tabs and UTF-8 text stay.
TEST(Log, EveryByteThatIsNoPrintableTextIsEscaped) {
    ScopedEnvironment toStderr("VX_LOG", "stderr");
    CPLog log;
    ::testing::internal::CaptureStderr();
    log.Print(0, "%s\n", "\x1b[2J\xff\xfe = \xc1\x9b\r");
    // This report has no trailing line end, yet the output shows one; the line end and tab inside
    // it stay as they are.
    log.Warn("%s", "stack:\n\t\xe0\x80\x9b \xd0\x96\x07");
    log.PrintError("%s\n", "\xed\xa0\x9b\xf4\x90\x80\x9b\xc2\x9b");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\\x1b[2J\\xff\\xfe = \\xc1\\x9b\\x0d\n"
              "stack:\n\t\\xe0\\x80\\x9b \xd0\x96\\x07\n"
              "\\xed\\xa0\\x9b\\xf4\\x90\\x80\\x9b\\xc2\\x9b\n");
}

TEST(Log, GetLogReturnsOneInstance) {
    // Every call yields the same non-null pointer.
    ASSERT_NE(GetLog(), nullptr);
    EXPECT_EQ(GetLog(), GetLog());
}

}  // namespace
