#pragma once

#include <cstddef>

// Counts heap allocations made on the calling thread while a scope is armed.
// Replaces malloc, calloc, realloc and the C++ allocation operators for the
// whole test program, so JUCE's own storage is counted as well.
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
