#pragma once
#include <cstdarg>
#include <cstdint>

// The engine's one log, on three levels:
// - Print: reports (device errors, files loaded, the object report at exit). By default the log
//   discards them; with the environment variable VX_LOG=stderr they go to the standard error
//   stream.
// - Warn: what a player or modder must see whatever VX_LOG says: a file not read, a line of it
//   left out, a setting or key restored to its default, a missing texture. Always on stderr.
// - PrintError: errors that end or break a part of the game (a script that failed). Always on
//   stderr.
// Every byte that is no printable text (a control, a byte of no UTF-8 character) is written as
// "\xHH" as ShowControlBytes writes it, whatever a line quotes; line ends and tabs stay.
class CPLog {
public:
    CPLog();
    CPLog(const CPLog&) = delete;
    CPLog& operator=(const CPLog&) = delete;

    // printf-style report. Category 0 for every report except the sound-buffer one (1).
    void Print(int32_t category, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // printf-style warning on stderr, whether the log is on or not.
    void Warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // printf-style error on stderr, whether the log is on or not.
    void PrintError(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool IsEnabled() const { return m_toStderr; }
    // Switches the output to stderr on or off, whatever VX_LOG says (tests).
    void SetEnabled(bool toStderr) { m_toStderr = toStderr; }

private:
    static void Write(const char* format, va_list arguments);

    bool m_toStderr = false;
};

// The log, built by the first call and destroyed at program exit.
CPLog* GetLog();
