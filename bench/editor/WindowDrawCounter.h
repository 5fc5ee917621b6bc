#pragma once

#include "ThreadCpuClock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

// Counts what every X client draws into a set of windows, from the requests
// the X server receives (the RECORD extension): image puts (core and shared
// memory), copies, RENDER composites and GLX buffer swaps. It sees a
// plug-in's drawing whatever toolkit it uses, and also while the window is
// unmapped, when nothing reaches the screen. On a connection of its own.
class WindowDrawCounter
{
public:
    WindowDrawCounter();
    ~WindowDrawCounter();

    bool isAvailable() const { return available; }

    // The windows below `topLevel` (not `topLevel` itself: that is the
    // host's) become the watched set.
    void watchWindowsBelow (unsigned long topLevel);

    // Requests that drew into a watched window so far.
    std::int64_t draws() const { return drawCount; }

    // What a host does when it hides a plug-in window without closing it.
    void unmap (unsigned long window);
    void map (unsigned long window);

    double cpuSeconds() const { return clock.seconds(); }

private:
    void run();
    void intercepted (const unsigned char* request, int length);
    void countIfWatched (std::uint32_t drawable);

    void* controlDisplay = nullptr;
    void* dataDisplay = nullptr;
    void* queryDisplay = nullptr;
    unsigned long context = 0;
    int shmOpcode = -1, renderOpcode = -1, glxOpcode = -1;
    bool available = false;

    std::mutex lock;
    std::set<std::uint32_t> watched;
    std::unordered_map<std::uint32_t, std::uint32_t> pictureDrawables;

    std::atomic<std::int64_t> drawCount { 0 };
    std::atomic<bool> stopping { false };
    ThreadCpuClock clock;
    std::thread thread;
};
