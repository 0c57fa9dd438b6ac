#include "support/AllocationCounter.h"

#include <link.h>
#include <malloc.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
std::atomic<int> g_otherThreads{0};
std::atomic<int> g_libraries{0};
// The counting thread's own, counted as they come: not the difference of the counts above, which
// another thread's allocation would skew while it is between two of them.
std::atomic<int> g_own{0};
pthread_t g_countingThread{};

// The code of the libraries that allocate on their own inside the calls the game makes: the GL
// driver's (they load with the context), the media framework's and the sound library's. Found
// when counting starts.
struct CodeRange {
    uintptr_t begin = 0;
    uintptr_t end = 0;
};
std::array<CodeRange, 64> g_libraryCode{};
size_t g_libraryRanges = 0;
unsigned long long g_loadedObjects = 0;  // the loader's count of objects when they were found

bool IsCountedApartLibrary(const char* path) {
    // The GL driver's, the X client's it calls (the drawable's size asked at every swap on X), the
    // media framework's and the sound library's.
    constexpr std::array<const char*, 11> kNames{"_dri.so", "libGL",  "libEGL", "libglapi", "libgallium", "libLLVM",
                                                 "libX11",  "libxcb", "libgst", "libglib",  "libopenal"};
    for (const char* name : kNames) {
        if (std::strstr(path, name)) return true;
    }
    return false;
}

int AddLibraryCode(dl_phdr_info* info, size_t, void*) {
    if (!info->dlpi_name || !IsCountedApartLibrary(info->dlpi_name)) return 0;
    for (int segment = 0; segment < info->dlpi_phnum && g_libraryRanges < g_libraryCode.size(); ++segment) {
        const ElfW(Phdr)& header = info->dlpi_phdr[segment];
        if (header.p_type != PT_LOAD || !(header.p_flags & PF_X)) continue;
        const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
        g_libraryCode[g_libraryRanges++] = {begin, begin + header.p_memsz};
    }
    return 0;
}

int CountLoadedObjects(dl_phdr_info* info, size_t, void*) {
    g_loadedObjects = info->dlpi_adds;
    return 1;
}

void FindLibraryCode() {
    const unsigned long long known = g_loadedObjects;
    dl_iterate_phdr(CountLoadedObjects, nullptr);
    if (known == g_loadedObjects) return;
    g_libraryRanges = 0;
    dl_iterate_phdr(AddLibraryCode, nullptr);
}

bool IsLibraryCode(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (size_t range = 0; range < g_libraryRanges; ++range) {
        if (at >= g_libraryCode[range].begin && at < g_libraryCode[range].end) return true;
    }
    return false;
}

}  // namespace

// Called for every counted allocation of the measured work itself: a debugger's breakpoint here
// (gdb: break OnCountedAllocation, then bt) shows where it comes from.
extern "C" __attribute__((noinline)) void OnCountedAllocation() { asm volatile(""); }

namespace {

// caller: the code that called the C heap, when known.
void CountAllocation(const void* caller) {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!pthread_equal(pthread_self(), g_countingThread)) {
        g_otherThreads.fetch_add(1, std::memory_order_relaxed);
    } else if (caller && IsLibraryCode(caller)) {
        g_libraries.fetch_add(1, std::memory_order_relaxed);
    } else {
        g_own.fetch_add(1, std::memory_order_relaxed);
        OnCountedAllocation();
    }
}

}  // namespace

namespace testsupport {

void SetCountingAllocations(bool on) {
    if (on) {
        g_countingThread = pthread_self();
        FindLibraryCode();
    }
    g_counting = on;
}
bool IsCountingAllocations() { return g_counting.load(std::memory_order_relaxed); }
void ResetCountedAllocations() {
    g_allocations = 0;
    g_otherThreads = 0;
    g_libraries = 0;
    g_own = 0;
}
int CountedAllocations() { return g_allocations.load(); }
int CountedOtherThreadAllocations() { return g_otherThreads.load(); }
int CountedLibraryAllocations() { return g_libraries.load(); }
int CountedOwnAllocations() { return g_own.load(); }

}  // namespace testsupport

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" size_t __asan_get_alloc_stack(void* address, void** trace, size_t size, int* thread);

namespace {

// The caller is the second frame of the stack the runtime recorded for the block (the first is
// its own malloc).
void OnMalloc(const volatile void* block, size_t) {
    if (!g_counting.load(std::memory_order_relaxed)) return;
    void* trace[2] = {};
    int thread = 0;
    const size_t frames = __asan_get_alloc_stack(const_cast<void*>(block), trace, 2, &thread);
    CountAllocation(frames > 1 ? trace[1] : nullptr);
}
void OnFree(const volatile void*) {}
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace

#else
// The C heap's entry points, in front of the C library's own: operator new, the Lua states and
// the C libraries all allocate through them.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size) noexcept {
    CountAllocation(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    CountAllocation(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
// A growth counts, in place or not (the caller cannot tell); a shrink does not.
void* realloc(void* block, size_t size) noexcept {
    if (!block || size > malloc_usable_size(block)) CountAllocation(__builtin_return_address(0));
    return __libc_realloc(block, size);
}
void* memalign(size_t alignment, size_t size) noexcept {
    CountAllocation(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    CountAllocation(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void* valloc(size_t size) noexcept {
    CountAllocation(__builtin_return_address(0));
    return __libc_valloc(size);
}
void* pvalloc(size_t size) noexcept {
    CountAllocation(__builtin_return_address(0));
    return __libc_pvalloc(size);
}
int posix_memalign(void** block, size_t alignment, size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    CountAllocation(__builtin_return_address(0));
    void* allocated = __libc_memalign(alignment, size);
    if (!allocated) return ENOMEM;
    *block = allocated;
    return 0;
}
}

#endif
