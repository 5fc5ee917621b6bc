/*
 * Owns a processor and wraps the calls the engine tests share: setting parameters, preparing,
 * processing in place and reading the reduction pair. GoogleTest builds a new fixture for each
 * test, so no state passes between tests.
 */
#pragma once

#include "OndellaAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A directly linked processor with helpers to set plain parameter values.
// Tests name the parameters as the engine does.
using namespace ParameterIndex;

struct ProcessorFixture : public ::testing::Test
{
    std::unique_ptr<OndellaAudioProcessor> processor = std::make_unique<OndellaAudioProcessor>();
    juce::MidiBuffer midi;

    juce::RangedAudioParameter& parameter (int index) { return *processor->parameterList[(size_t) index]; }

    // The host interface takes normalised values, so the plain one is converted first; a threshold
    // of 10 dB is sent as 0.25.
    void setPlain (int index, float plainValue)
    {
        auto& p = parameter (index);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    float plain (int index) { return parameter (index).convertFrom0to1 (parameter (index).getValue()); }

    void prepare (double rate, int blockSize, int channels = 2)
    {
        // Channel count and rate must be in place before the processor prepares itself.
        processor->setPlayConfigDetails (channels, channels, rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    void process (juce::AudioBuffer<float>& buffer) { processor->processBlock (buffer, midi); }

    float pairLeft() const { return processor->gainReductionDisplay[0].load(); }
    float pairRight() const { return processor->gainReductionDisplay[1].load(); }

    static float peak (const juce::AudioBuffer<float>& buffer, int channel)
    {
        return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
    }

    // The phase restarts at zero on each call, and all channels get the same samples.
    static void fillSine (juce::AudioBuffer<float>& buffer, float amplitude, double cyclesPerSample)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * cyclesPerSample * i));
    }
};
