/*
 * Reads CPU time through POSIX clocks: a thread's clock id is fetched once and read on demand, and
 * an object without a usable id reports 0.0 seconds.
 */
#include "ThreadCpuClock.h"

namespace
{
double secondsOf (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    // For example, 2 s and 500000000 ns give 2.5.
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}
} // namespace

ThreadCpuClock ThreadCpuClock::ofCallingThread()
{
    ThreadCpuClock result;
    result.valid = pthread_getcpuclockid (pthread_self(), &result.clock) == 0;
    return result;
}

double ThreadCpuClock::processSeconds()
{
    return secondsOf (CLOCK_PROCESS_CPUTIME_ID);
}

double ThreadCpuClock::seconds() const
{
    return valid ? secondsOf (clock) : 0.0;
}
