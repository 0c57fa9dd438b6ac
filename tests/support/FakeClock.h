#pragma once
#include <cstdint>

#include "platform/Clock.h"

namespace testsupport {

// A clock that moves only when the test says so: a counter of 1,000,000 per second and a
// millisecond count. Install it with platform::SetClock.
class FakeClock : public platform::IClock {
public:
    bool HasCounter() const override { return hasCounter; }
    int64_t Counter() const override { return counter; }
    int64_t CounterFrequency() const override { return 1'000'000; }
    uint32_t Milliseconds() const override { return milliseconds; }

    void Advance(double seconds) {
        counter += static_cast<int64_t>(seconds * 1'000'000.0);
        milliseconds += static_cast<uint32_t>(seconds * 1000.0 + 0.5);
    }

    bool hasCounter = true;
    int64_t counter = 5'000'000;
    uint32_t milliseconds = 5000;
};

}  // namespace testsupport
