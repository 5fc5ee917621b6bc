#pragma once

#include <cstddef>

// Counts heap allocations made on the calling thread while a scope is armed,
// JUCE's own storage included: it replaces malloc, calloc, realloc and the
// C++ allocation operators for the whole test program or, in sanitizer builds
// (whose run-time owns those), listens to the sanitizer's allocation hooks.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t startCount;
};
