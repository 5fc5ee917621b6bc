/*
 * Makes repeatable input, runs a processor over it in place and turns samples into integers, so
 * that two runs can be compared exactly.
 */
#include "TestSignal.h"

#include <cstring>
#include <random>

namespace TestSignal
{
juce::AudioBuffer<float> bursts (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> signal (numChannels, numSamples);
    std::mt19937 rng (99);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);

    for (int i = 0; i < numSamples; ++i)
    {
        // Samples 0 to 999 are loud, 1000 to 2999 quiet, and at 3000 (3 % 3 == 0) the next burst
        // starts.
        const float level = (i / 1000) % 3 == 0 ? 6.0f : 0.2f;
        for (int ch = 0; ch < numChannels; ++ch)
            signal.setSample (ch, i, (ch == 0 ? level : 0.5f * level) * dist (rng));
    }
    return signal;
}

void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& signal, int blockSize)
{
    juce::MidiBuffer midi;
    // blockSize must be positive, or start never advances.
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 300 end with 100.
        const int length = juce::jmin (blockSize, signal.getNumSamples() - start);
        // Refers to the signal's own memory, so the output replaces the input without copying
        // back.
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }
}

std::vector<juce::uint32> bitsOf (const juce::AudioBuffer<float>& buffer)
{
    const auto length = (size_t) buffer.getNumSamples();
    std::vector<juce::uint32> bits ((size_t) buffer.getNumChannels() * length);
    // As integers, equal NaN patterns match, while 0.0 and -0.0 differ.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        std::memcpy (bits.data() + (size_t) ch * length, buffer.getReadPointer (ch), sizeof (float) * length);
    return bits;
}
} // namespace TestSignal
