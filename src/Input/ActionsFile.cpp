#include "Input/ActionsFile.h"

#include "core/PLog.h"
#include "core/PTextReader.h"
#include "core/PTokenizer.h"
#include "core/TextHelpers.h"
#include "platform/ScanCodes.h"

namespace {

// Whether the two characters in a row make a comment mark ("//", "/*" or "*/") for the reader.
bool IsCommentMark(char first, char second) {
    return (first == '/' && (second == '/' || second == '*')) || (first == '*' && second == '/');
}

// Whether the reader would not give the field back as it is when written bare: it splits at ';',
// takes '"' as a quote, drops a line holding a comment mark, trims blanks at a field's ends and
// takes a line "[...]" for a section header.
bool NeedsQuotes(const std::string& field) {
    if (field.empty()) return false;
    if (field.find_first_of(";\"") != std::string::npos || IsSpace(field.front()) || IsSpace(field.back()) ||
        field.front() == '[')
        return true;
    for (size_t i = 1; i < field.size(); ++i) {
        if (IsCommentMark(field[i - 1], field[i])) return true;
    }
    return false;
}

// A field as the reader gives it back.
std::string QuoteField(const std::string& field) {
    if (!NeedsQuotes(field)) return field;
    std::string quoted = "\"";
    for (size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (i > 0 && IsCommentMark(field[i - 1], c)) {
            quoted += {'"', c, '"'};
            continue;
        }
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// Why the binding's key cannot be pressed, or "" when it can.
std::string KeyFault(const SNActionLine& binding) {
    const std::string action = ShowControlBytes(binding.action);
    if (binding.keyName.empty()) return action + " has no key";
    if (platform::FindKeyCode(binding.keyName) != 0 || IsMouseKeyName(binding.keyName)) return "";
    return "the key " + ShowControlBytes(binding.keyName) + " of " + action + " is unknown";
}

}  // namespace

bool IsMouseKeyName(const std::string& name) {
    return name == "mlb" || name == "mrb" || name == "mwheel1" || name == "mwheel2";
}

std::vector<SNActionLine> ReadActionLines(const char* text, int32_t size, const std::string& fileName, bool& damaged) {
    damaged = false;
    std::vector<SNActionLine> lines;
    CPTextReader reader(text, size);
    std::string line;
    while (reader.ReadLine(line)) {
        CPTokenizer fields(line, ";", true);
        SNActionLine binding;
        fields.NextToken(binding.action);
        fields.NextToken(binding.label);
        fields.NextToken(binding.keyName);
        const char* file = fileName.c_str();
        if (line.find(';') == std::string::npos || binding.action.empty()) {
            damaged = true;
            GetLog()->Warn("%s, line %d left out: no action name (action;label;key name)\n", file,
                           reader.GetLineNumber());
            continue;
        }
        const std::string fault = KeyFault(binding);
        if (!fault.empty()) {
            damaged = true;
            GetLog()->Warn("%s, line %d: %s\n", file, reader.GetLineNumber(), fault.c_str());
            binding.keyName = kNoKeyName;
        }
        lines.push_back(std::move(binding));
    }
    return lines;
}

std::string ActionLineText(const SNActionLine& line) {
    return QuoteField(line.action) + ";" + QuoteField(line.label) + ";" + QuoteField(line.keyName) + "\r\n";
}
