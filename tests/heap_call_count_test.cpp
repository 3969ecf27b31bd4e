// The heap-call counter behind the frame statistics' heap_calls_per_frame: every C allocation
// function counts once, whoever calls it (this code, glibc itself, SDL), and freeing does not.
#include <SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "alloc/alloc_counter.h"

namespace {

// Kept where the compiler cannot see it, so no allocation is left out as unused.
void* volatile g_sink = nullptr;

// Counts one use of each function through a captureless lambda. The free inside each lambda is
// part of the measured span, so a total of exactly 1 also shows that freeing adds nothing.
TEST(HeapCallCount, EachAllocationFunctionCountsOnceFromAnyLibrary) {
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"malloc",
         [] {
             g_sink = std::malloc(24);
             std::free(g_sink);
         }},
        {"calloc",
         [] {
             g_sink = std::calloc(3, 8);
             std::free(g_sink);
         }},
        {"aligned_alloc",
         [] {
             // C11 asks for a size that is a multiple of the alignment, hence 128 for 64.
             g_sink = std::aligned_alloc(64, 128);
             std::free(g_sink);
         }},
        {"memalign",
         [] {
             g_sink = memalign(32, 40);
             std::free(g_sink);
         }},
        {"posix_memalign",
         [] {
             void* p = nullptr;
             // ASSERT_EQ returns from the enclosing function, which works here because the lambda
             // returns void. On failure it leaves only the lambda, and the loop goes on.
             ASSERT_EQ(posix_memalign(&p, 64, 100), 0);
             g_sink = p;
             std::free(p);
         }},
        {"glibc's strdup",
         [] {
             g_sink = strdup("heap");
             std::free(g_sink);
         }},
        {"SDL_malloc",
         [] {
             g_sink = SDL_malloc(16);
             SDL_free(g_sink);
         }},
        {"operator new", [] { delete new int(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read after SCOPED_TRACE and just before the call, so that what gtest allocates for the
        // trace is not counted.
        const std::uint64_t before = engine::heapCallCount();
        c.call();
        EXPECT_EQ(engine::heapCallCount() - before, 1u);
    }
}

TEST(HeapCallCount, ReallocCountsAndFreeDoesNot) {
    void* p = std::malloc(8);
    ASSERT_NE(p, nullptr);
    std::uint64_t before = engine::heapCallCount();
    // One realloc is one call, whether the block grows in place or has to move.
    p = std::realloc(p, 4096);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(engine::heapCallCount() - before, 1u);
    std::memset(p, 1, 4096);
    // A fresh start value leaves the realloc out of the difference for free.
    before = engine::heapCallCount();
    std::free(p);
    EXPECT_EQ(engine::heapCallCount() - before, 0u);
}

// One operator new moves two separate counters by one each, so neither may be derived by adding
// the other to it.
TEST(HeapCallCount, OperatorNewCountsAsBothAnAllocationAndAHeapCall) {
    const std::uint64_t allocations = engine::allocationCount();
    const std::uint64_t calls = engine::heapCallCount();
    auto* value = new double(2.0);
    g_sink = value;
    EXPECT_EQ(engine::allocationCount() - allocations, 1u);
    EXPECT_EQ(engine::heapCallCount() - calls, 1u);
    delete value;
}

}  // namespace
