/*
 * Counts memory requests at two levels, in two process-wide atomic counters. The replaced operator
 * new forms go through allocate or allocateAligned, which raise the first counter and then ask the
 * C allocator for the block. That request raises the second counter too, in the replaced C
 * functions or, under AddressSanitizer, in its hook. Both counters only grow, so a caller measures
 * a stretch of work by subtracting an earlier reading.
 */
#include "alloc/alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialized, so allocations made by other static initializers are counted whichever
// runs first. Relaxed order is enough: each counter stands alone and orders no other memory.
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_heapCalls{0};

void countHeapCall() {
    g_heapCalls.fetch_add(1, std::memory_order_relaxed);
}

// The count goes up before the attempt, so a request that ends in bad_alloc is included.
void* allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhaustion below; operator new must give
    // a real pointer even for zero bytes.
    if (size == 0)
        size = 1;
    if (void* p = std::malloc(size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 become
    // 163 / 64 * 64 = 128. Zero stays zero and then takes one whole alignment unit.
    std::size_t rounded = (size + a - 1) / a * a;
    if (rounded == 0)
        rounded = a;
    if (void* p = std::aligned_alloc(a, rounded))
        return p;
    throw std::bad_alloc();
}
}  // namespace

namespace engine {
std::uint64_t allocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}
std::uint64_t heapCallCount() {
    return g_heapCalls.load(std::memory_order_relaxed);
}
}  // namespace engine

// The C allocation functions, for every library of the process. Under AddressSanitizer its
// runtime owns malloc and reports each allocation to a hook; elsewhere the executable's own
// definitions take the place of glibc's for every library and hand on to glibc's.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace {
void onSanitizerMalloc(const volatile void*, std::size_t) {
    countHeapCall();
}
void onSanitizerFree(const volatile void*) {}
// The initializer exists for its side effect; allocations made before it runs are missing from the
// heap count.
[[maybe_unused]] const int g_hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(onSanitizerMalloc, onSanitizerFree);
}  // namespace
#else
extern "C" {
// glibc's own entry points, called by these names because calling malloc from the malloc below
// would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
    countHeapCall();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    countHeapCall();
    return __libc_calloc(count, size);
}
// Counts one call whether the block grows in place, moves or shrinks.
void* realloc(void* p, std::size_t size) {
    countHeapCall();
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countHeapCall();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    countHeapCall();
    return __libc_memalign(alignment, size);
}
void* valloc(std::size_t size) {
    countHeapCall();
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) {
    countHeapCall();
    return __libc_pvalloc(size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    countHeapCall();
    // glibc's own checks: a power of two and a multiple of the size of a pointer.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    // Failure is returned as a code and leaves *out untouched. An alignment of 24 passes the
    // pointer-size test but is refused, as 24 & 23 is 16.
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) {
    __libc_free(p);
}
}
#endif

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The exception must be caught here: leaving a noexcept function would terminate the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
// Every delete form ends in free, which accepts blocks from both malloc and aligned_alloc, so the
// size and alignment arguments can be ignored.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
