#pragma once
#include <string>

namespace benchsupport {

// A run whose figures must not pass for a success (a script of the scene failed, the game's thread
// allocated where it must not): says why on stderr, and the benchmark program exits with a
// failure once every benchmark has run. The run's counters are still reported.
void Fail(const std::string& why);
// Whether Fail was called, or a benchmark ended with an error (SkipWithError).
bool Failed();

}  // namespace benchsupport
