#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The text of "Actions.cfg": one binding a line, "action;label;key name", read through the line
// reader (comments dropped, lines trimmed) and split at ';' with double quotes grouping a field.
struct SNActionLine {
    std::string action;
    std::string label;
    std::string keyName;
};

// The key name of an action without a key: a name of the key table that no ordinary key gives.
inline constexpr char kNoKeyName[] = "undefined";

// Whether the key name is one of the mouse's: "mlb", "mrb", "mwheel1" or "mwheel2".
bool IsMouseKeyName(const std::string& name);

// The binding lines of a text, in order. A line without an action name (no ';', or an empty
// first field) is logged under the file name and left out; a line whose key name is empty or
// neither a key's nor the mouse's is logged and kept with the key "undefined" (no key). damaged
// tells whether a line was logged.
std::vector<SNActionLine> ReadActionLines(const char* text, int32_t size, const std::string& fileName, bool& damaged);

// The line "%s;%s;%s\r\n" of a binding, each field written so that ReadActionLines gives it back
// the same: quoted when it holds ';', '"' or a comment mark, has blanks at its ends or starts
// with '[' (a quote doubled; the second character of a comment mark between a closing and an
// opening quote, so that no line holds one).
std::string ActionLineText(const SNActionLine& line);
