/*
 * Makes repeatable test audio, drives a processor with it block by block and turns samples into
 * integers that compare exactly. Both generators seed their random source with a constant on each
 * call, so nothing carries over from one call to the next.
 */
#include "TestSignal.h"

#include <cmath>
#include <cstring>
#include <limits>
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
        // The first 1000 of every 3000 samples are loud: up to 6.0 on channel 0 and 3.0 on the
        // others, then 0.2 and 0.1.
        const float level = (i / 1000) % 3 == 0 ? 6.0f : 0.2f;
        for (int ch = 0; ch < numChannels; ++ch)
            signal.setSample (ch, i, (ch == 0 ? level : 0.5f * level) * dist (rng));
    }
    return signal;
}

void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& signal, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        // The last block is shorter when blockSize does not divide the length. The block refers to
        // the signal's own memory, so the output replaces the input. blockSize must be above zero
        // or the loop never advances.
        const int length = juce::jmin (blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }
}

juce::AudioBuffer<float> programme()
{
    constexpr int signalChannels = 2;
    constexpr int signalLength = 48000;
    juce::AudioBuffer<float> signal (signalChannels, signalLength);
    juce::Random random (20240611);
    const float pi = juce::MathConstants<float>::pi;

    for (int i = 0; i < signalLength; ++i)
    {
        const float t = (float) i / 48000.0f;
        // Climbs from 0.1 and stays at 2.0 from sample 11400 (0.2375 s) on.
        const float swell = juce::jmin (2.0f, 0.1f + 8.0f * t);

        signal.setSample (0, i, swell * (0.7f * std::sin (2.0f * pi * 220.0f * t) + 0.3f * std::sin (2.0f * pi * 3100.0f * t)));
        signal.setSample (1, i, 1.4f * std::sin (2.0f * pi * 330.0f * t + 0.5f));

        // Noise bursts well over full scale, one every 100 ms.
        if (i % 4800 < 200)
        {
            signal.setSample (0, i, 1.8f * (2.0f * random.nextFloat() - 1.0f));
            signal.setSample (1, i, 1.8f * (2.0f * random.nextFloat() - 1.0f));
        }
    }

    // Silence, then denormals: the release must decay the same way on both.
    signal.clear (30000, 2000);
    for (int i = 32000; i < 32100; ++i)
        for (int channel = 0; channel < signalChannels; ++channel)
            signal.setSample (channel, i, 1.0e-40f);

    // One non-finite value per sample position, each on one channel only, so the other channel
    // stays finite there.
    signal.setSample (0, 40000, std::numeric_limits<float>::quiet_NaN());
    signal.setSample (1, 40001, std::numeric_limits<float>::infinity());
    signal.setSample (0, 40002, -std::numeric_limits<float>::infinity());

    return signal;
}

std::vector<juce::uint32> bitsOf (const juce::AudioBuffer<float>& buffer)
{
    const auto length = (size_t) buffer.getNumSamples();
    // Channel ch starts at ch * length. As integers, equal NaNs match, while 0.0 and -0.0 differ.
    std::vector<juce::uint32> bits ((size_t) buffer.getNumChannels() * length);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        std::memcpy (bits.data() + (size_t) ch * length, buffer.getReadPointer (ch), sizeof (float) * length);
    return bits;
}
} // namespace TestSignal
