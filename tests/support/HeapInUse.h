#pragma once
#include <cstddef>

namespace testsupport {

// The bytes of the heap blocks the process holds now: the sanitizer's count in sanitized builds,
// the C heap's otherwise.
size_t HeapInUse();

}  // namespace testsupport
