#pragma once

#include "GainComputerKernel.h"
#include "ParameterIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The limiter: one instance per plug-in instance, created by createPluginFilter.
class OndellaAudioProcessor : public juce::AudioProcessor
{
public:
    OndellaAudioProcessor();
    ~OndellaAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The double-precision overloads stay JUCE's: the limiter processes floats only.
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

private:
    // Declared before the public members below so that it is built first.
    juce::AudioProcessorValueTreeState valueTreeState;

public:
    // Threshold, ceiling, release, stereo: the order every caller indexes by.
    std::vector<juce::RangedAudioParameter*> parameterList;

private:
    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;

public:
    // Largest gain reduction of the last block per channel, in positive dB.
    // Written by the audio thread once per block, read by the meter; relaxed
    // atomics keep that free of a data race without ever blocking the writer.
    std::array<std::atomic<float>, 2> gainReductionDisplay;

private:
    std::array<float, 2> envelope { 0.0f, 0.0f };
    std::array<float, 2> blockGainReduction { 0.0f, 0.0f };
    juce::AudioBuffer<float> gainBuffer;
    juce::AudioBuffer<float> envelopeBuffer;

    // Parameters are read at every sample, straight from the value that
    // getValue would convert; what follows from a value (and the rate) is
    // worked out again only when the value's bits change.
    std::array<juce::AudioParameterFloat*, ParameterIndex::count> floatParameters {};
    static constexpr std::uint64_t noReading = ~std::uint64_t { 0 };
    std::uint64_t stereoReading = noReading;
    float stereoLink = 0.0f;
    std::uint64_t releaseReading = noReading;
    float releaseCoefficient = 0.0f;
    std::uint64_t thresholdReading = noReading;
    std::uint64_t ceilingReading = noReading;
    GainComputerKernel::Settings gainSettings;

    // Runs of samples that share one threshold and ceiling, in block order;
    // sized at preparation.
    struct GainSegment
    {
        int start = 0;
        GainComputerKernel::Settings settings;
    };
    std::vector<GainSegment> gainSegments;
    // Samples per channel that the work buffers and gainSegments hold without
    // allocating; -1 until they first hold any.
    int workCapacity = -1;
    int numGainSegments = 0;
    bool blockFullyLinked = false;

    static void addFloatParameter (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list,
                                   int index,
                                   const juce::NormalisableRange<float>& range,
                                   float defaultValue,
                                   const juce::String& unitLabel);
    static juce::NormalisableRange<float> makeLinearRange (float start, float end);
    static juce::String parameterNameForIndex (int index);
    static juce::String parameterIdForIndex (int index);

    bool holdWorkMemoryFor (int samplesPerBlock) noexcept;
    static void silenceNonFiniteSamples (juce::AudioBuffer<float>& buffer);
    float valueOfParameter (int index, float storedValue) const;
    void processInPieces (juce::AudioBuffer<float>& buffer);
    void process (juce::AudioBuffer<float>& buffer);
    float linkFor (float storedStereo);
    float releaseCoefficientFor (float storedRelease);
    void trackGainSettings (int sampleIndex, float storedThreshold, float storedCeiling);
    static void updateEnvelope (float& envelopeValue, float input, float coefficient) noexcept;
    void computeGains (juce::AudioBuffer<float>& buffer);
    void measureLatency (double sampleRate, int numSamples);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OndellaAudioProcessor)
};
