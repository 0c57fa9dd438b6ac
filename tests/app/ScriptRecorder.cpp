/*
 * Rewrites sample Lua scripts in a working folder so that, when run, they log to events.log.
 * RecordScripts puts a logging function at the top of each script and a call to it as the first
 * line of its HandleCommand body; for chosen scripts it also wraps SetText and SetTextString.
 * RecordedLines reads the log back, and HeardInOrder checks that expected prefixes appear as an
 * ordered subsequence. The scripts must be rewritten before the program loads them for anything to
 * be logged.
 */
#include "ScriptRecorder.h"

#include <algorithm>
#include <sstream>

namespace apptest {
namespace {

// The log is opened for appending and flushed after every line, so lines from earlier runs in the
// same folder stay, and each line is in the file as soon as it is written.
constexpr char kRecorder[] = R"lua(local events = io.open('events.log', 'a')
local function RecordForTest(...)
  local fields = {...}
  for i = 1, table.getn(fields) do fields[i] = tostring(fields[i]) end
  events:write(table.concat(fields, ',') .. '\n')
  events:flush()
end
)lua";
// Keeps the original functions in locals, then replaces the globals with wrappers that log first
// and call through. It relies on RecordForTest, defined above it in the same file.
constexpr char kTextRecorder[] = R"lua(local ShowText = SetText
SetText = function(screen, name, text)
  RecordForTest('text', name, text)
  ShowText(screen, name, text)
end
local ShowTextString = SetTextString
SetTextString = function(screen, name, key)
  RecordForTest('text', name, GetString(key))
  ShowTextString(screen, name, key)
end
)lua";
// The handler is found only if its signature starts exactly like this.
constexpr char kHandler[] = "local function HandleCommand(command, first";

}  // namespace

bool RecordScripts(const WorkingFolder& folder, const std::vector<std::string>& scripts,
                   const std::vector<std::string>& showingTexts, std::string& error) {
    for (const std::string& script : scripts) {
        const std::string path = "data/scripts/" + script + ".lua";
        std::string text = ReadBytes(folder.Path() / path);
        const size_t handler = text.find(kHandler);
        if (handler == std::string::npos) {
            error = path + " has no HandleCommand";
            return false;
        }
        // The call goes right after the end of the signature line.
        text.insert(text.find('\n', handler) + 1, "    RecordForTest('" + script + "', command, first, second)\n");
        const bool texts = std::find(showingTexts.begin(), showingTexts.end(), script) != showingTexts.end();
        // The recorder comes first so that the local RecordForTest is in scope for the wrappers
        // and the handler. Running this twice on one script adds a second recorder and a second
        // call, so each command would be logged twice.
        folder.Write(path, kRecorder + (texts ? kTextRecorder + text : text));
    }
    return true;
}

std::vector<std::string> RecordedLines(const WorkingFolder& folder) {
    std::vector<std::string> lines;
    std::istringstream text(ReadBytes(folder.Path() / "events.log"));
    // getline drops the newline, so each entry is the line without it.
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

::testing::AssertionResult HeardInOrder(const std::vector<std::string>& lines,
                                        const std::vector<std::string>& expected) {
    auto at = lines.begin();
    for (const std::string& start : expected) {
        // rfind(start, 0) == 0 is a prefix test. The search then moves past each match, so one
        // line cannot serve two expected entries. For example, lines {"a,1", "b,2"} with expected
        // {"b", "a"} fails at "a".
        at = std::find_if(at, lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
        if (at == lines.end()) return ::testing::AssertionFailure() << "not heard in order: " << start;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace apptest
