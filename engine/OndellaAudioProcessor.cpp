#include "OndellaAudioProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int maxChannels = 2;
constexpr int stereoIndex = 3;
constexpr int releaseIndex = 2;
constexpr int thresholdIndex = 0;
constexpr int ceilingIndex = 1;

static_assert (std::atomic<float>::is_always_lock_free, "the meter pair must never block the audio thread");
} // namespace

//==============================================================================
OndellaAudioProcessor::OndellaAudioProcessor()
    : valueTreeState (*this, nullptr, "Parameters", createParameterLayout())
{
    for (auto& value : gainReductionDisplay)
        value.store (0.0f, std::memory_order_relaxed);

    for (int index = 0; index < 4; ++index)
        parameterList.push_back (valueTreeState.getParameter (parameterIdForIndex (index)));
}

OndellaAudioProcessor::~OndellaAudioProcessor() = default;

const juce::String OndellaAudioProcessor::getName() const
{
    return "Corvane Studio Vorin Limiter";
}

bool OndellaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The engine keeps state for two channels at most: offer 1 in/1 out and 2 in/2 out only.
    const auto& in = layouts.getMainInputChannelSet();
    const auto& out = layouts.getMainOutputChannelSet();

    return in == out && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

double OndellaAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool OndellaAudioProcessor::acceptsMidi() const { return false; }
bool OndellaAudioProcessor::producesMidi() const { return false; }
bool OndellaAudioProcessor::isMidiEffect() const { return false; }

int OndellaAudioProcessor::getNumPrograms() { return 1; }
int OndellaAudioProcessor::getCurrentProgram() { return 0; }
void OndellaAudioProcessor::setCurrentProgram (int) {}
const juce::String OndellaAudioProcessor::getProgramName (int) { return {}; }
void OndellaAudioProcessor::changeProgramName (int, const juce::String&) {}

#ifndef VORIN_WITH_EDITOR
// Builds without the editor (the engine's own tests) have no window to offer.
juce::AudioProcessorEditor* OndellaAudioProcessor::createEditor() { return nullptr; }
bool OndellaAudioProcessor::hasEditor() const { return false; }
#endif

//==============================================================================
juce::String OndellaAudioProcessor::parameterNameForIndex (int index)
{
    switch (index)
    {
        case 0: return "Threshold";
        case 1: return "Ceiling";
        case 2: return "Release";
        case 3: return "Stereo";
        default: break;
    }

    jassertfalse;
    return {};
}

juce::String OndellaAudioProcessor::parameterIdForIndex (int index)
{
    return parameterNameForIndex (index).toLowerCase().removeCharacters (" ");
}

juce::NormalisableRange<float> OndellaAudioProcessor::makeLinearRange (float start, float end)
{
    const float span = end - start;
    const float reciprocal = 1.0f / span;

    return { start,
             end,
             [span] (float rangeStart, float, float proportion) { return span * proportion + rangeStart; },
             [reciprocal] (float rangeStart, float, float value) { return (value - rangeStart) * reciprocal; },
             [] (float rangeStart, float rangeEnd, float value)
             {
                 if (value < rangeStart)
                     return rangeStart;
                 if (value > rangeEnd)
                     return rangeEnd;
                 return value;
             } };
}

void OndellaAudioProcessor::addFloatParameter (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list,
                                               int index,
                                               juce::NormalisableRange<float> range,
                                               float defaultValue,
                                               const juce::String& unitLabel)
{
    auto stringFromValue = [] (float value, int) { return juce::String (value, 2); };

    auto valueFromString = [] (const juce::String& text)
    {
        // A text such as "nan" would otherwise slip a NaN past the range's
        // clamping and into the signal path.
        const float value = text.getFloatValue();
        return std::isnan (value) ? 0.0f : value;
    };

    list.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { parameterIdForIndex (index), 1 },
                                                                 parameterNameForIndex (index),
                                                                 range,
                                                                 defaultValue,
                                                                 unitLabel,
                                                                 juce::AudioProcessorParameter::genericParameter,
                                                                 stringFromValue,
                                                                 valueFromString));
}

juce::AudioProcessorValueTreeState::ParameterLayout OndellaAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;

    addFloatParameter (list, 0, makeLinearRange (0.0f, 40.0f), 0.0f, "dB");
    addFloatParameter (list, 1, makeLinearRange (0.0f, 40.0f), 0.0f, "dB");
    addFloatParameter (list, 2, makeLinearRange (0.1f, 200.0f), 0.0f, "ms");
    addFloatParameter (list, 3, juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, {});

    return { list.begin(), list.end() };
}

//==============================================================================
void OndellaAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    preparedBlockSize = samplesPerBlock;
    preparedSampleRate = sampleRate;

    // Keep the allocation when it is large enough: this also runs on the audio
    // thread whenever the block length changes, and hosts shorten blocks often.
    if (gainBuffer.getNumSamples() != samplesPerBlock || gainBuffer.getNumChannels() != maxChannels)
        gainBuffer.setSize (maxChannels, samplesPerBlock, false, false, true);

    if (envelopeBuffer.getNumSamples() != samplesPerBlock || envelopeBuffer.getNumChannels() != maxChannels)
        envelopeBuffer.setSize (maxChannels, samplesPerBlock, false, false, true);

    measureLatency (sampleRate, samplesPerBlock);
}

void OndellaAudioProcessor::releaseResources() {}

void OndellaAudioProcessor::measureLatency (double, int)
{
    // The gain is applied to the very sample it was computed from: no delay.
    setLatencySamples (0);
}

//==============================================================================
float OndellaAudioProcessor::valueOfParameter (int index) const
{
    auto* parameter = parameterList[(size_t) index];
    return parameter->convertFrom0to1 (parameter->getValue());
}

void OndellaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const double currentRate = getSampleRate();

    if (! (preparedSampleRate == currentRate) || preparedBlockSize != numSamples)
        prepareToPlay (currentRate, numSamples);

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // One NaN would freeze the envelope and one infinity would mute the
    // instance for good: such samples go through as silence.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const float* read = buffer.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            if (! std::isfinite (read[i]))
                buffer.getWritePointer (channel)[i] = 0.0f;
        }
    }

    process (buffer);

    gainReductionDisplay[0].store (blockGainReduction[0] * -1.0f, std::memory_order_relaxed);
    gainReductionDisplay[1].store (blockGainReduction[1] * -1.0f, std::memory_order_relaxed);
}

void OndellaAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // While the host bypasses us nothing is reduced; the meter should say so.
    gainReductionDisplay[0].store (0.0f, std::memory_order_relaxed);
    gainReductionDisplay[1].store (0.0f, std::memory_order_relaxed);
    juce::AudioProcessor::processBlockBypassed (buffer, midiMessages);
}

void OndellaAudioProcessor::process (juce::AudioBuffer<float>& buffer)
{
    gainBuffer.makeCopyOf (buffer, true);

    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);

    for (int i = 0; i < preparedBlockSize; ++i)
    {
        const float link = parameterList[stereoIndex]->getValue();

        if (link == 0.0f)
        {
            for (int j = 0; j < numChannels; ++j)
            {
                updateEnvelope (envelope[(size_t) j], std::abs (gainBuffer.getSample (j, i)));
                envelopeBuffer.setSample (j, i, envelope[(size_t) j]);
            }
        }
        else if (numChannels > 0)
        {
            float input = std::abs (gainBuffer.getSample (0, i));

            if (numChannels > 1)
            {
                const float right = std::abs (gainBuffer.getSample (1, i));
                if (right > input)
                    input = right;
            }

            updateEnvelope (envelope[0], input);

            for (int j = 0; j < numChannels; ++j)
                envelopeBuffer.setSample (j, i, envelope[0]);
        }
    }

    computeGains (buffer);

    for (int j = 0; j < numChannels; ++j)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (j), gainBuffer.getReadPointer (j), preparedBlockSize);
}

void OndellaAudioProcessor::updateEnvelope (float& envelopeValue, float input)
{
    const float releaseMs = valueOfParameter (releaseIndex);

    if (input > envelopeValue)
    {
        envelopeValue = input;
        return;
    }

    const double coefficient = std::exp (-1.0 / ((double) releaseMs * preparedSampleRate / 1000.0));
    const float k = (float) coefficient;
    envelopeValue = k * (envelopeValue - input) + input;
}

void OndellaAudioProcessor::computeGains (juce::AudioBuffer<float>& buffer)
{
    blockGainReduction[0] = 0.0f;
    blockGainReduction[1] = 0.0f;

    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);

    for (int i = 0; i < preparedBlockSize; ++i)
    {
        for (int j = 0; j < numChannels; ++j)
        {
            const float threshold = valueOfParameter (thresholdIndex);

            const float level = envelopeBuffer.getSample (j, i);
            float levelDb = -100.0f;

            if (level > 0.0f)
            {
                levelDb = 20.0f * log10f (level);
                if (levelDb < -100.0f)
                    levelDb = -100.0f;
            }

            float gainComputer = -threshold - levelDb;
            if (! (gainComputer < 0.0f))
                gainComputer = 0.0f;

            auto& reduction = blockGainReduction[(size_t) j];
            if (gainComputer < reduction)
                reduction = gainComputer;

            if (numChannels == 1)
                blockGainReduction[1] = blockGainReduction[0];

            const float ceiling = valueOfParameter (ceilingIndex);
            const float gainDb = (valueOfParameter (thresholdIndex) - ceiling) + gainComputer;
            gainBuffer.setSample (j, i, powf (10.0f, gainDb * 0.05f));
        }
    }
}

//==============================================================================
void OndellaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement element ("MORVEL");

    for (auto* parameter : parameterList)
        element.setAttribute (juce::Identifier (parameter->paramID), (double) parameter->getValue());

    copyXmlToBinary (element, destData);
}

std::unique_ptr<juce::XmlElement> OndellaAudioProcessor::parseStateBlock (const void* data, int sizeInBytes)
{
    // JUCE's binary XML envelope, read as getXmlFromBinary reads it, except
    // that a text cut short is refused: JUCE's parser returns whatever it had
    // read when the data runs out, and a truncated project must not reset the
    // parameters it no longer mentions.
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != 0x21324356)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (textLength <= 0)
        return {};

    // A zero byte ends the text.
    int textBytes = juce::jmin (sizeInBytes - 8, textLength);
    if (const auto* zero = std::memchr (bytes + 8, 0, (size_t) textBytes))
        textBytes = (int) (static_cast<const char*> (zero) - (bytes + 8));

    // Bytes that are not UTF-8 make no XML; JUCE's text classes would also
    // read past their end while stepping over such a sequence.
    if (! juce::CharPointer_UTF8::isValidString (bytes + 8, textBytes))
        return {};

    const auto text = juce::String::fromUTF8 (bytes + 8, textBytes);

    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();

    if (element == nullptr || document.getLastParseError().isNotEmpty() || ! text.trimEnd().endsWithChar ('>'))
        return {};

    return element;
}

void OndellaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto element = parseStateBlock (data, sizeInBytes);

    if (element == nullptr)
        return;

    for (auto* parameter : parameterList)
    {
        auto value = (float) element->getDoubleAttribute (juce::Identifier (parameter->paramID), 0.0);

        // An edited project could carry "nan", which no range clamps.
        if (std::isnan (value))
            value = 0.0f;

        parameter->setValueNotifyingHost (value);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OndellaAudioProcessor();
}
