/*
 * Writes the log to stderr: Print only when VX_LOG=stderr or SetEnabled turned it on, Warn and
 * PrintError always. Write formats each report, ends it with a line end, and passes it through
 * ShowControlBytes.
 */
#include "core/PLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/TextHelpers.h"

namespace {

// The text as ShowControlBytes shows it, its line ends and tabs kept.
std::string ShownOnTerminal(const std::string& text) {
    std::string shown;
    size_t start = 0;
    // Each piece between line ends and tabs goes through ShowControlBytes on its own and the
    // separator is appended raw, so "a\tb\n" becomes shown(a), a tab, shown(b), a line end, then
    // shown of the empty rest.
    for (size_t end; (end = text.find_first_of("\n\t", start)) != std::string::npos; start = end + 1) {
        shown += ShowControlBytes(text.substr(start, end - start)) + text[end];
    }
    return shown + ShowControlBytes(text.substr(start));
}

}  // namespace

CPLog::CPLog() {
    const char* sink = std::getenv("VX_LOG");
    m_toStderr = sink != nullptr && std::strcmp(sink, "stderr") == 0;
}

void CPLog::Print(int32_t, const char* format, ...) {
    if (!m_toStderr) return;
    va_list arguments;
    va_start(arguments, format);
    Write(format, arguments);
    va_end(arguments);
}

void CPLog::Warn(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Write(format, arguments);
    va_end(arguments);
}

void CPLog::PrintError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Write(format, arguments);
    va_end(arguments);
}

void CPLog::Write(const char* format, va_list arguments) {
    va_list measuring;
    va_copy(measuring, arguments);
    // A first pass with a null buffer measures the length; it reads a copy because a va_list
    // cannot be walked twice.
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0) return;
    std::string text(static_cast<size_t>(length), '\0');
    // The size passed is one more than the length because vsnprintf counts the terminating null,
    // which lands in the string's own terminator slot.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);

    // Some reports carry no line end of their own; keep one report per line.
    if (text.empty() || text.back() != '\n') text += '\n';
    std::fputs(ShownOnTerminal(text).c_str(), stderr);
    std::fflush(stderr);
}

CPLog* GetLog() {
    static CPLog log;
    return &log;
}
