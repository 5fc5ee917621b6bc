// processBlock cost of the engine linked directly, in ns per stereo frame.
#include "OndellaAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <random>

namespace
{
void processBlockCost (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const bool linked = state.range (1) != 0;

    OndellaAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    processor.parameterList[0]->setValueNotifyingHost (0.3f);  // threshold 12 dB
    processor.parameterList[1]->setValueNotifyingHost (0.025f); // ceiling 1 dB
    processor.parameterList[2]->setValueNotifyingHost (0.25f);
    processor.parameterList[3]->setValueNotifyingHost (linked ? 1.0f : 0.0f);

    // Noise peaking at +6 dBFS, so the limiter works on most samples.
    juce::AudioBuffer<float> source (2, blockSize);
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-2.0f, 2.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (ch, i, dist (rng));

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Seconds per stereo frame; the report prints it with an SI prefix (n = ns).
    state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (processBlockCost)
    ->ArgsProduct ({ { 32, 512, 4096 }, { 0, 1 } })
    ->ArgNames ({ "block", "linked" });

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
