#pragma once

#include "ThreadCpuClock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <random>
#include <thread>

// The host's audio thread: one block every block period, in real time, of
// the signal last chosen, for as long as it lives.
class HostAudioThread
{
public:
    enum class Signal
    {
        silence,
        sine,
        noiseBursts
    };

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit HostAudioThread (juce::AudioPluginInstance& instanceToRun);
    ~HostAudioThread();

    void play (Signal s) { signal = s; }
    double cpuSeconds() const;

private:
    void run();
    void fill (juce::AudioBuffer<float>& block);

    juce::AudioPluginInstance& instance;
    std::atomic<Signal> signal { Signal::silence };
    std::atomic<bool> stopping { false };
    std::atomic<bool> started { false };
    ThreadCpuClock clock;
    juce::int64 samplesPlayed = 0;
    std::mt19937 random { 7 };
    float burstGain = 0.0f;
    std::thread thread;
};
