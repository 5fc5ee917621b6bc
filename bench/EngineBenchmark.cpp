// processBlock of the engine linked directly, in ns per stereo frame, at a
// few block sizes, linked and unlinked. Figures only: nothing here fails.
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

    // Threshold and ceiling at 1 dB: the output is held at -1 dBFS.
    auto setPlain = [&] (int index, float value) {
        auto* parameter = processor.parameterList[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    setPlain (0, 1.0f);
    setPlain (1, 1.0f);
    setPlain (2, 50.0f);
    processor.parameterList[ParameterIndex::stereo]->setValueNotifyingHost (linked ? 1.0f : 0.0f);

    // Noise peaking at +6 dBFS with gaps, a second of it, played in a loop.
    constexpr int sourceLength = 48000;
    juce::AudioBuffer<float> source (2, sourceLength);
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-2.0f, 2.0f);
    for (int i = 0; i < source.getNumSamples(); ++i)
    {
        const float gap = (i / 4800) % 4 == 3 ? 0.0f : 1.0f;
        source.setSample (0, i, dist (rng) * gap);
        source.setSample (1, i, dist (rng) * gap);
    }

    // Blocks are processed in place in a working copy, refreshed (untimed)
    // each time the loop comes round, so every block sees the source signal.
    juce::AudioBuffer<float> working (source);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > sourceLength)
        {
            state.PauseTiming();
            working.makeCopyOf (source, true);
            position = 0;
            state.ResumeTiming();
        }

        juce::AudioBuffer<float> block (working.getArrayOfWritePointers(), 2, position, blockSize);
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (working.getReadPointer (0));
        position += blockSize;
    }

    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
