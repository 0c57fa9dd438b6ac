// The tests' allocation counter keeps the counting thread's own allocations apart from those of
// other threads, however the threads interleave: the benchmarks read the count at the end of
// every frame while the GL driver's, the sound's and the music's threads allocate.
#include <gtest/gtest.h>
#include <malloc.h>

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

// Every way into the C heap counts once, so that a library calling any of them shows in the count.
TEST(AllocationCounter, EveryEntryOfTheCHeapIsCounted) {
    const struct {
        const char* name;
        void* (*allocate)();
    } entries[] = {
        {"malloc", [] { return std::malloc(32); }},
        {"calloc", [] { return std::calloc(4, 8); }},
        {"realloc", [] { return std::realloc(nullptr, 32); }},
        {"memalign", [] { return memalign(64, 32); }},
        {"aligned_alloc", [] { return std::aligned_alloc(64, 64); }},
        {"posix_memalign",
         [] {
             void* block = nullptr;
             return posix_memalign(&block, 64, 32) == 0 ? block : nullptr;
         }},
        {"valloc", [] { return valloc(32); }},
        {"pvalloc", [] { return pvalloc(32); }},
    };
    for (const auto& entry : entries) {
        testsupport::ResetCountedAllocations();
        testsupport::SetCountingAllocations(true);
        g_block = entry.allocate();
        testsupport::SetCountingAllocations(false);
        EXPECT_NE(g_block, nullptr) << entry.name;
        std::free(g_block);
        EXPECT_EQ(testsupport::CountedOwnAllocations(), 1) << entry.name;
        EXPECT_EQ(testsupport::CountedOtherThreadAllocations(), 0) << entry.name;
    }
}

}  // namespace
