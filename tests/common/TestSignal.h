#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Test material and block-by-block driving for the programs that host the
// modules: the host tests, the Wine tests and their Linux reference.
namespace TestSignal
{
// Random material with bursts well above full scale, the same on every call.
juce::AudioBuffer<float> bursts (int numChannels, int numSamples);

// One second at 48 kHz of stereo programme: tones swelling past full scale,
// noise bursts well over it every 100 ms, silence, denormals and NaN and
// infinities; made with juce::Random, so the same on every platform.
juce::AudioBuffer<float> programme();

// Runs the whole buffer through the processor in place, blockSize samples at a time.
void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& signal, int blockSize);

// The samples' bit patterns, channel after channel, for exact comparison.
std::vector<juce::uint32> bitsOf (const juce::AudioBuffer<float>& buffer);
} // namespace TestSignal
