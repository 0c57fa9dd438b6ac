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
// that the GL driver's (with the X client's it calls), the media framework's and the sound
// library's own code made on it, inside the calls made to them (the renderer's draws and swaps,
// the music's seeks, a sound's placing); in sanitized builds the caller is read from the stack
// the sanitizer records for each block.
int CountedOtherThreadAllocations();
int CountedLibraryAllocations();
// The rest: those of the counting thread's own code (the program's and the standard library's on
// its behalf).
int CountedOwnAllocations();

}  // namespace testsupport
