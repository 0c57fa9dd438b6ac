#pragma once
#include <cstdint>
#include <cstdlib>

namespace benchsupport {

// The measured frames of a run: VX_BENCH_FRAMES=N asks for N (a short run, as the test suite's),
// else the benchmark's own count.
inline uint32_t FramesAsked(uint32_t usual) {
    const char* asked = std::getenv("VX_BENCH_FRAMES");
    const long frames = asked ? std::strtol(asked, nullptr, 10) : 0;
    return frames > 0 ? static_cast<uint32_t>(frames) : usual;
}

}  // namespace benchsupport
