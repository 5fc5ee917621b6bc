#pragma once

#include <pthread.h>
#include <time.h>

// The CPU time one thread has used, readable from any thread: the clock is
// taken on the thread itself, then read through the kernel's per-thread clock.
class ThreadCpuClock
{
public:
    // Call on the thread to be measured.
    static ThreadCpuClock ofCallingThread();
    static double processSeconds();

    ThreadCpuClock() = default;

    bool isValid() const { return valid; }
    double seconds() const;

private:
    clockid_t clock {};
    bool valid = false;
};
