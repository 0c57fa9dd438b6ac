// The tests' allocation counter keeps the counting thread's own allocations apart from those of
// other threads, however the threads interleave: the benchmarks read the count at the end of
// every frame while the GL driver's, the sound's and the music's threads allocate.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/AllocationCounter.h"

namespace {

void* volatile g_block = nullptr;  // keeps the other thread's allocations from being optimised away

TEST(AllocationCounter, AnotherThreadsAllocationsNeverCountAsOwn) {
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop.load(std::memory_order_relaxed)) {
            g_block = std::malloc(32);
            std::free(g_block);
        }
    });
    // Each window stays open until the other thread has allocated in it a few times, and the own
    // count is read all the while, and once more after it closed.
    int ownSeen = 0;
    for (int window = 0; window < 1000; ++window) {
        testsupport::ResetCountedAllocations();
        testsupport::SetCountingAllocations(true);
        while (testsupport::CountedOtherThreadAllocations() < 20) {
            if (testsupport::CountedOwnAllocations() != 0) ++ownSeen;
        }
        testsupport::SetCountingAllocations(false);
        if (testsupport::CountedOwnAllocations() != 0) ++ownSeen;
    }
    stop = true;
    other.join();
    EXPECT_EQ(ownSeen, 0);
}

TEST(AllocationCounter, OwnAllocationsAreCounted) {
    testsupport::ResetCountedAllocations();
    testsupport::SetCountingAllocations(true);
    g_block = std::malloc(32);
    std::free(g_block);
    testsupport::SetCountingAllocations(false);
    EXPECT_EQ(testsupport::CountedOwnAllocations(), 1);
    EXPECT_EQ(testsupport::CountedOtherThreadAllocations(), 0);
}

}  // namespace
