/*
 * Limits a block in separate passes: non-finite samples are zeroed, a peak envelope is followed
 * into a level buffer, each level becomes a gain, and the gains are multiplied into the audio
 * last. The envelopes carry over from one call to the next, so blocks have to arrive in playing
 * order. The gain-computer output and the reduction pair are rebuilt by each call.
 */
#include "ReferenceLimiter.h"

#include "ParameterIndex.h"

#include <cmath>

ReferenceLimiter::ReferenceLimiter (const std::vector<juce::RangedAudioParameter*>& parametersToRead, double rate)
    : parameters (parametersToRead), sampleRate (rate)
{
}

float ReferenceLimiter::valueOf (int index) const
{
    auto* parameter = parameters[(size_t) index];
    return parameter->convertFrom0to1 (parameter->getValue());
}

// A louder input is taken at once; a quieter one is approached exponentially over the release
// time.
void ReferenceLimiter::updateEnvelope (float& envelopeValue, float input) const
{
    const float releaseMs = valueOf (ParameterIndex::release);

    if (input > envelopeValue)
    {
        envelopeValue = input;
        return;
    }

    // At 100 ms and 48000 Hz, k is exp(-1/4800), so the gap to the input falls to about 37 % after
    // 4800 samples.
    const double k = std::exp (-1.0 / ((double) releaseMs * sampleRate / 1000.0));
    envelopeValue = (float) k * (envelopeValue - input) + input;
}

void ReferenceLimiter::process (juce::AudioBuffer<float>& buffer)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = juce::jmin (buffer.getNumChannels(), 2);
    const int numSamples = buffer.getNumSamples();

    // A NaN or infinity that reached an envelope would stay in it for good, since neither branch
    // of the follower can bring it back to a finite value.
    for (int j = 0; j < buffer.getNumChannels(); ++j)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (buffer.getSample (j, i)))
                buffer.setSample (j, i, 0.0f);

    juce::AudioBuffer<float> detector;
    detector.makeCopyOf (buffer);
    juce::AudioBuffer<float> levels (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const float link = parameters[ParameterIndex::stereo]->getValue();

        // Unlinked channels follow their own envelopes; linked ones share envelope[0], fed by the
        // louder of the two.
        if (link == 0.0f)
        {
            for (int j = 0; j < numChannels; ++j)
            {
                updateEnvelope (envelope[(size_t) j], std::abs (detector.getSample (j, i)));
                levels.setSample (j, i, envelope[(size_t) j]);
            }
        }
        else if (numChannels > 0)
        {
            float input = std::abs (detector.getSample (0, i));
            if (numChannels > 1 && std::abs (detector.getSample (1, i)) > input)
                input = std::abs (detector.getSample (1, i));

            updateEnvelope (envelope[0], input);

            for (int j = 0; j < numChannels; ++j)
                levels.setSample (j, i, envelope[0]);
        }
    }

    std::array<float, 2> reduction { 0.0f, 0.0f };
    juce::AudioBuffer<float> gains (juce::jmax (numChannels, 1), numSamples);

    for (auto& channel : gainComputer)
        channel.assign ((size_t) numSamples, 0.0f);

    for (int i = 0; i < numSamples; ++i)
    {
        for (int j = 0; j < numChannels; ++j)
        {
            const float threshold = valueOf (ParameterIndex::threshold);
            const float e = levels.getSample (j, i);
            float levelDb = -100.0f;

            if (e > 0.0f)
            {
                levelDb = 20.0f * log10f (e);
                if (levelDb < -100.0f)
                    levelDb = -100.0f;
            }

            // The threshold counts dB below full scale: 20 with a level of -6 dB gives -14, while
            // a level of -30 dB gives 10, which becomes 0.
            float g = -threshold - levelDb;
            if (! (g < 0.0f))
                g = 0.0f;

            gainComputer[(size_t) j][(size_t) i] = g;

            if (g < reduction[(size_t) j])
                reduction[(size_t) j] = g;
            if (numChannels == 1)
                reduction[1] = reduction[0];

            const float ceiling = valueOf (ParameterIndex::ceiling);
            // With threshold 20, ceiling 1 and g -14 the gain is 5 dB, which lifts the -6 dB level
            // to -1 dB, the ceiling.
            const float gainDb = (valueOf (ParameterIndex::threshold) - ceiling) + g;
            gains.setSample (j, i, powf (10.0f, gainDb * 0.05f));
        }
    }

    for (int j = 0; j < numChannels; ++j)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (j, i, buffer.getSample (j, i) * gains.getSample (j, i));

    pair = { reduction[0] * -1.0f, reduction[1] * -1.0f };
}
