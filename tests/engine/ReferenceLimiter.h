#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

// The limiter's arithmetic written out plainly, sample by sample, with the
// C library's log10f, powf and exp: what the engine's fast path is held to.
// It reads the same parameter objects as the engine under test, every sample,
// and also keeps each sample's gain-computer output, so a test can tell the
// samples that were reduced from those that only took the constant gain.
class ReferenceLimiter
{
public:
    ReferenceLimiter (const std::vector<juce::RangedAudioParameter*>& parameters, double sampleRate);

    void process (juce::AudioBuffer<float>& buffer);

    // Gain-computer output (dB, 0 or negative) of sample i of channel j in the last block.
    float gainComputerOutput (int channel, int sample) const { return gainComputer[(size_t) channel][(size_t) sample]; }

    std::array<float, 2> gainReductionPair() const { return pair; }

private:
    float valueOf (int index) const;
    void updateEnvelope (float& envelopeValue, float input) const;

    std::vector<juce::RangedAudioParameter*> parameters;
    double sampleRate;
    std::array<float, 2> envelope { 0.0f, 0.0f };
    std::array<float, 2> pair { 0.0f, 0.0f };
    std::array<std::vector<float>, 2> gainComputer;
};
