#include "HostAudioThread.h"

#include <array>
#include <chrono>
#include <cmath>
#include <random>

namespace
{
// One period of a full-scale 1 kHz sine at 48 kHz, played from a table so
// that every period, and so every block's reduction, is the same to the bit.
constexpr int sinePeriod = 48;

const float* sineTable()
{
    static const auto table = [] {
        std::array<float, sinePeriod> t {};
        for (int i = 0; i < sinePeriod; ++i)
            t[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * i / sinePeriod);
        return t;
    }();

    return table.data();
}
} // namespace

HostAudioThread::HostAudioThread (juce::AudioPluginInstance& instanceToRun)
    : instance (instanceToRun)
{
    thread = std::thread ([this] { run(); });

    while (! started)
        std::this_thread::yield();
}

HostAudioThread::~HostAudioThread()
{
    stopping = true;
    thread.join();
}

double HostAudioThread::cpuSeconds() const
{
    return clock.seconds();
}

void HostAudioThread::run()
{
    clock = ThreadCpuClock::ofCallingThread();
    started = true;

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    const auto period = std::chrono::duration<double> (blockSize / sampleRate);
    auto next = std::chrono::steady_clock::now();

    while (! stopping)
    {
        fill (block);
        instance.processBlock (block, midi);
        midi.clear();

        next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
        std::this_thread::sleep_until (next);
    }
}

void HostAudioThread::fill (juce::AudioBuffer<float>& block)
{
    // Bursts: 150 ms of noise every 500 ms, each at its own level up to
    // +6 dBFS, so the bars rise, hold and fall all the time.
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    auto& rng = random;
    const auto* sine = sineTable();
    const auto burstLength = (juce::int64) (0.15 * sampleRate);
    const auto burstPeriod = (juce::int64) (0.5 * sampleRate);

    for (int i = 0; i < blockSize; ++i, ++samplesPlayed)
    {
        float left = 0.0f, right = 0.0f;

        switch (signal.load())
        {
            case Signal::silence:
                break;

            case Signal::sine:
                left = right = sine[samplesPlayed % sinePeriod];
                break;

            case Signal::noiseBursts:
            {
                const auto position = samplesPlayed % burstPeriod;

                if (position == 0 || burstGain == 0.0f)
                    burstGain = 0.25f + 1.75f * 0.5f * (unit (rng) + 1.0f);

                if (position < burstLength)
                {
                    left = burstGain * unit (rng);
                    right = burstGain * unit (rng);
                }

                break;
            }
        }

        block.setSample (0, i, left);
        block.setSample (1, i, right);
    }
}
