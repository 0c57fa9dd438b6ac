#pragma once

namespace testsupport {

// Counts the heap allocations of the whole process while counting is on: through the
// sanitizer's allocation hooks in sanitized builds (so its checks stay on), through the C heap's
// entry points replaced in front of the C library's otherwise (linked into every test program
// that uses this counter): operator new, the Lua states and the C libraries alike.
void SetCountingAllocations(bool on);
bool IsCountingAllocations();
void ResetCountedAllocations();
int CountedAllocations();
// Of those, the ones made on other threads than the one that turned counting on, and the ones
// that the GL driver's and the media framework's own code made on it, inside the calls made to
// them (the renderer's draws, the music's seeks). Sanitized builds see no caller: there every
// allocation of the counting thread is the measured work's own.
int CountedOtherThreadAllocations();
int CountedLibraryAllocations();

}  // namespace testsupport
