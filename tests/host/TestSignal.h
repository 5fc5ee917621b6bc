#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Test material and block-by-block driving shared by the host tests.
namespace TestSignal
{
// Random material with bursts well above full scale, the same on every call.
juce::AudioBuffer<float> bursts (int numChannels, int numSamples);

// Runs the whole buffer through the processor in place, blockSize samples at a time.
void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& signal, int blockSize);

// The samples' bit patterns, channel after channel, for exact comparison.
std::vector<juce::uint32> bitsOf (const juce::AudioBuffer<float>& buffer);
} // namespace TestSignal
