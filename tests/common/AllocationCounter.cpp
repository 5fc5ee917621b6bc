#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#include <dlfcn.h>

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define VORIN_SANITIZED_HEAP 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define VORIN_SANITIZED_HEAP 1
#endif

#if VORIN_SANITIZED_HEAP
 #include <sanitizer/allocator_interface.h>
#endif

namespace
{
// Initial-exec: the sanitizers' hooks run inside their allocator, where a
// lazily set up thread-local would itself allocate.
__attribute__ ((tls_model ("initial-exec"))) thread_local std::size_t allocations = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local int armed = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local int failingScopes = 0;

inline void noteAllocation()
{
    if (armed > 0)
        ++allocations;
}

// Counts the allocation and tells whether it is to fail.
[[maybe_unused]] inline bool allocationFails()
{
    noteAllocation();
    return failingScopes > 0;
}
} // namespace

#if VORIN_SANITIZED_HEAP
// A sanitizer owns malloc and operator new; it reports every allocation to
// these hooks instead, operator new's included.
namespace
{
void allocationHook (const volatile void*, std::size_t) { noteAllocation(); }
void releaseHook (const volatile void*) {}

[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (allocationHook, releaseHook);
} // namespace
#else
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);
}

extern "C"
{
    void* malloc (std::size_t size)
    {
        return allocationFails() ? nullptr : __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        return allocationFails() ? nullptr : __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        return allocationFails() ? nullptr : __libc_realloc (pointer, size);
    }

    void free (void* pointer)
    {
        __libc_free (pointer);
    }
}

void* operator new (std::size_t size)
{
    // This malloc already notes the request, so noting it here would count it twice. Size 0
    // becomes 1, since malloc (0) may return null without having failed.
    if (auto* p = malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void operator delete (void* pointer) noexcept { free (pointer); }
void operator delete[] (void* pointer) noexcept { free (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { free (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { free (pointer); }
#endif

AllocationCounter::AllocationCounter (Mode mode) : startCount (allocations), failsAllocations (mode == Mode::fail && canFail())
{
    ++armed;
    if (failsAllocations)
        ++failingScopes;
}

AllocationCounter::~AllocationCounter()
{
    --armed;
    if (failsAllocations)
        --failingScopes;
}

bool AllocationCounter::seesAllocations()
{
    // Through the malloc that the dynamic linker hands a loaded module, not
    // one the compiler may have inlined here.
    using Malloc = void* (*) (std::size_t);
    static const auto moduleMalloc = reinterpret_cast<Malloc> (dlsym (RTLD_DEFAULT, "malloc"));

    AllocationCounter counter;
    std::free (moduleMalloc (8));
    return counter.count() > 0;
}

bool AllocationCounter::canFail()
{
#if VORIN_SANITIZED_HEAP
    return false; // the sanitizer's hooks only listen
#else
    return true;
#endif
}

std::size_t AllocationCounter::count() const
{
    return allocations - startCount;
}
