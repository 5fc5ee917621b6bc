#pragma once

#include <cstddef>

// Counts heap allocations made on the calling thread while a scope is armed,
// JUCE's own storage included: it replaces malloc, calloc, realloc and the
// C++ allocation operators for the whole test program or, in sanitizer builds
// (whose run-time owns those), listens to the sanitizer's allocation hooks.
//
// Armed to fail, it also makes every allocation on the thread fail while the
// scope lasts (malloc and its kin return null, operator new throws
// std::bad_alloc), for code that must survive running out of memory. Only
// builds that own the heap can do that: see canFail().
class AllocationCounter
{
public:
    enum class Mode
    {
        count,
        fail
    };

    explicit AllocationCounter (Mode mode = Mode::count);
    ~AllocationCounter();

    std::size_t count() const;

    static bool canFail();

    // False where another allocator has taken the heap over (valgrind's
    // memcheck replaces malloc and operator new before this program's own).
    static bool seesAllocations();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t startCount;
    bool failsAllocations;
};
