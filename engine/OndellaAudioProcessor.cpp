#include "OndellaAudioProcessor.h"

#include "StateBlock.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int maxChannels = 2;

static_assert (std::atomic<float>::is_always_lock_free, "the meter pair must never block the audio thread");

} // namespace

//==============================================================================
OndellaAudioProcessor::OndellaAudioProcessor()
    // JUCE's default buses are the same stereo pair but start inactive, and a
    // host that follows the VST3 default-active flag would then pass no audio.
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true).withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "Parameters", createParameterLayout())
{
    for (auto& value : gainReductionDisplay)
        value.store (0.0f, std::memory_order_relaxed);

    for (int index = 0; index < ParameterIndex::count; ++index)
        parameterList.push_back (valueTreeState.getParameter (parameterIdForIndex (index)));

    // All four are made as AudioParameterFloat by createParameterLayout.
    for (size_t index = 0; index < floatParameters.size(); ++index)
        floatParameters[index] = dynamic_cast<juce::AudioParameterFloat*> (parameterList[index]);

    // Settles the choice of gain arithmetic here rather than on the audio thread.
    GainComputerKernel::isVectorised();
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
// Programs that link the engine alone (the peer benchmark) have no window to offer.
juce::AudioProcessorEditor* OndellaAudioProcessor::createEditor() { return nullptr; }
bool OndellaAudioProcessor::hasEditor() const { return false; }
#endif

//==============================================================================
juce::String OndellaAudioProcessor::parameterNameForIndex (int index)
{
    switch (index)
    {
        case ParameterIndex::threshold: return "Threshold";
        case ParameterIndex::ceiling: return "Ceiling";
        case ParameterIndex::release: return "Release";
        case ParameterIndex::stereo: return "Stereo";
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
             [] (float rangeStart, float rangeEnd, float value) {
                 if (value < rangeStart)
                     return rangeStart;
                 if (value > rangeEnd)
                     return rangeEnd;
                 return value;
             } };
}

void OndellaAudioProcessor::addFloatParameter (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& list,
                                               int index,
                                               const juce::NormalisableRange<float>& range,
                                               float defaultValue,
                                               const juce::String& unitLabel)
{
    auto stringFromValue = [] (float value, int) { return juce::String (value, 2); };

    auto valueFromString = [] (const juce::String& text) {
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

    addFloatParameter (list, ParameterIndex::threshold, makeLinearRange (0.0f, 40.0f), 0.0f, "dB");
    addFloatParameter (list, ParameterIndex::ceiling, makeLinearRange (0.0f, 40.0f), 0.0f, "dB");
    addFloatParameter (list, ParameterIndex::release, makeLinearRange (0.1f, 200.0f), 0.0f, "ms");
    addFloatParameter (list, ParameterIndex::stereo, juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f, 1.0f), 0.0f, {});

    return { list.begin(), list.end() };
}

//==============================================================================
void OndellaAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    preparedSampleRate = sampleRate;

    // The release coefficient depends on the rate as well.
    releaseReading = noReading;

    // Without the memory for this length the previous one stays in force, and
    // the block callback asks again with every block of the new length.
    if (! holdWorkMemoryFor (samplesPerBlock))
        return;

    preparedBlockSize = samplesPerBlock;

    measureLatency (sampleRate, samplesPerBlock);
}

bool OndellaAudioProcessor::holdWorkMemoryFor (int samplesPerBlock) noexcept
{
    const int length = juce::jmax (samplesPerBlock, 0);

    // Within the memory already held nothing is allocated: this also runs on
    // the audio thread whenever the block length changes, and hosts shorten
    // blocks often.
    if (length <= workCapacity)
    {
        gainBuffer.setSize (maxChannels, length, false, false, true);
        envelopeBuffer.setSize (maxChannels, length, false, false, true);
        gainSegments.resize ((size_t) length + 1);
        return true;
    }

    // New storage is made aside and taken over only once all of it exists, so
    // a failed allocation leaves the buffers as they were: AudioBuffer::setSize
    // records the new capacity before it allocates. Sized by setSize, not the
    // constructor, whose smaller sum would make the next shorter setSize
    // allocate again.
    try
    {
        juce::AudioBuffer<float> gains, levels;
        gains.setSize (maxChannels, length);
        levels.setSize (maxChannels, length);
        // One run per sample at most, after the one the block starts with.
        gainSegments.reserve ((size_t) length + 1);

        gainBuffer = std::move (gains);
        envelopeBuffer = std::move (levels);
        gainSegments.resize ((size_t) length + 1);
        workCapacity = length;
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void OndellaAudioProcessor::releaseResources() {}

void OndellaAudioProcessor::measureLatency (double, int)
{
    // The gain is applied to the very sample it was computed from: no delay.
    setLatencySamples (0);
}

//==============================================================================
float OndellaAudioProcessor::valueOfParameter (int index, float storedValue) const
{
    // getValue is convertTo0to1 of the stored value; the limiter then takes
    // convertFrom0to1 of that. Both are pure functions of the stored bits.
    auto* parameter = floatParameters[(size_t) index];
    return parameter->convertFrom0to1 (parameter->convertTo0to1 (storedValue));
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

    silenceNonFiniteSamples (buffer);

    if (preparedBlockSize == numSamples)
        process (buffer);
    else
        processInPieces (buffer);

    gainReductionDisplay[0].store (blockGainReduction[0] * -1.0f, std::memory_order_relaxed);
    gainReductionDisplay[1].store (blockGainReduction[1] * -1.0f, std::memory_order_relaxed);
}

void OndellaAudioProcessor::silenceNonFiniteSamples (juce::AudioBuffer<float>& buffer)
{
    // One NaN would freeze the envelope and one infinity would mute the
    // instance for good: such samples go through as silence. Looking costs a
    // read of the block; writing happens only when there is something to mend.
    if (buffer.hasBeenCleared())
        return;

    const int numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const float* read = buffer.getReadPointer (channel);
        std::uint32_t nonFinite = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, read + i, sizeof bits);
            nonFinite |= (std::uint32_t) ((bits & 0x7f800000u) == 0x7f800000u);
        }

        if (nonFinite != 0)
        {
            float* write = buffer.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (write[i]))
                    write[i] = 0.0f;
        }
    }
}

void OndellaAudioProcessor::processInPieces (juce::AudioBuffer<float>& buffer)
{
    // The memory for this block's length could not be had: the block goes
    // through the limiter in pieces the work buffers hold, sample for sample
    // as it would in one piece. With no memory at all nothing can be limited,
    // and nothing louder than the ceiling may pass: the block goes out silent.
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);

    if (workCapacity <= 0)
    {
        buffer.clear();
        blockGainReduction = { 0.0f, 0.0f };
        return;
    }

    std::array<float, 2> lowest { 0.0f, 0.0f };

    for (int start = 0; start < numSamples; start += workCapacity)
    {
        // A view of the host's channels: no allocation for two channels.
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start,
                                        juce::jmin (workCapacity, numSamples - start));
        process (piece);

        for (size_t j = 0; j < lowest.size(); ++j)
            lowest[j] = juce::jmin (lowest[j], blockGainReduction[j]);
    }

    blockGainReduction = lowest;
}

void OndellaAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // While the host bypasses us nothing is reduced; the meter should say so.
    gainReductionDisplay[0].store (0.0f, std::memory_order_relaxed);
    gainReductionDisplay[1].store (0.0f, std::memory_order_relaxed);
    juce::AudioProcessor::processBlockBypassed (buffer, midiMessages);
}

#if defined(__GNUC__)
 #define VORIN_UNLIKELY(condition) __builtin_expect (! ! (condition), 0)
#else
 #define VORIN_UNLIKELY(condition) (condition)
#endif

namespace
{
std::uint64_t readingOf (float storedValue) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &storedValue, sizeof bits);
    return bits;
}
} // namespace

float OndellaAudioProcessor::linkFor (float storedStereo)
{
    stereoReading = readingOf (storedStereo);
    stereoLink = floatParameters[ParameterIndex::stereo]->convertTo0to1 (storedStereo);
    return stereoLink;
}

float OndellaAudioProcessor::releaseCoefficientFor (float storedRelease)
{
    releaseReading = readingOf (storedRelease);
    const float releaseMs = valueOfParameter (ParameterIndex::release, storedRelease);
    releaseCoefficient = (float) std::exp (-1.0 / ((double) releaseMs * preparedSampleRate / 1000.0));
    return releaseCoefficient;
}

void OndellaAudioProcessor::trackGainSettings (int sampleIndex, float storedThreshold, float storedCeiling)
{
    thresholdReading = readingOf (storedThreshold);
    ceilingReading = readingOf (storedCeiling);
    gainSettings = GainComputerKernel::makeSettings (valueOfParameter (ParameterIndex::threshold, storedThreshold),
                                                     valueOfParameter (ParameterIndex::ceiling, storedCeiling));
    gainSegments[(size_t) numGainSegments++] = { sampleIndex, gainSettings };
}

void OndellaAudioProcessor::updateEnvelope (float& envelopeValue, float input, float coefficient) noexcept
{
    // Attack when the input is above the envelope, release otherwise. The
    // release step lands at or below the input exactly when the input is
    // above the envelope, so the larger of the two is the same choice with
    // no branch to mispredict on noise.
    const float released = coefficient * (envelopeValue - input) + input;
    envelopeValue = juce::jmax (released, input);
}

void OndellaAudioProcessor::process (juce::AudioBuffer<float>& buffer)
{
    // The prepared length, or a piece of a longer block (processInPieces).
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);
    blockFullyLinked = true;

    if (numChannels == 0 || numSamples == 0)
    {
        blockGainReduction = { 0.0f, 0.0f };
        return;
    }

    // The detector reads the block itself: nothing writes it before the
    // gains are applied.
    const float* left = buffer.getReadPointer (0);
    const float* right = buffer.getReadPointer (numChannels - 1);
    float* leftLevel = envelopeBuffer.getWritePointer (0);
    float* rightLevel = envelopeBuffer.getWritePointer (1);

    const auto& stereoParameter = *floatParameters[ParameterIndex::stereo];
    const auto& releaseParameter = *floatParameters[ParameterIndex::release];
    const auto& thresholdParameter = *floatParameters[ParameterIndex::threshold];
    const auto& ceilingParameter = *floatParameters[ParameterIndex::ceiling];

    float leftEnvelope = envelope[0];
    float rightEnvelope = envelope[1];

    // The first run of the block starts with the settings in force; a value
    // read at sample 0 that differs opens a second run, the first one empty.
    gainSegments[0] = { 0, gainSettings };
    numGainSegments = 1;

    float link = stereoLink;
    float coefficient = releaseCoefficient;

    for (int i = 0; i < numSamples; ++i)
    {
        // get() is the atomic load inside getValue, without its conversion;
        // a value whose bits are unchanged needs no conversion either.
        const float stereo = stereoParameter.get();
        const float release = releaseParameter.get();
        const float threshold = thresholdParameter.get();
        const float ceiling = ceilingParameter.get();

        if (VORIN_UNLIKELY (readingOf (stereo) != stereoReading))
            link = linkFor (stereo);
        if (VORIN_UNLIKELY (readingOf (release) != releaseReading))
            coefficient = releaseCoefficientFor (release);
        if (VORIN_UNLIKELY (readingOf (threshold) != thresholdReading || readingOf (ceiling) != ceilingReading))
            trackGainSettings (i, threshold, ceiling);

        if (link == 0.0f)
        {
            blockFullyLinked = false;
            updateEnvelope (leftEnvelope, std::abs (left[i]), coefficient);
            leftLevel[i] = leftEnvelope;

            if (numChannels > 1)
            {
                updateEnvelope (rightEnvelope, std::abs (right[i]), coefficient);
                rightLevel[i] = rightEnvelope;
            }
        }
        else
        {
            float input = std::abs (left[i]);
            const float other = std::abs (right[i]);
            if (other > input)
                input = other;

            updateEnvelope (leftEnvelope, input, coefficient);
            leftLevel[i] = leftEnvelope;
            rightLevel[i] = leftEnvelope;
        }
    }

    envelope = { leftEnvelope, rightEnvelope };

    computeGains (buffer);

    for (int j = 0; j < numChannels; ++j)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (j),
                                               gainBuffer.getReadPointer (blockFullyLinked ? 0 : j),
                                               numSamples);
}

void OndellaAudioProcessor::computeGains (juce::AudioBuffer<float>& buffer)
{
    blockGainReduction = { 0.0f, 0.0f };

    const int numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);

    // Linked samples carry one level for both channels, hence one gain.
    const int channelsToCompute = blockFullyLinked ? 1 : numChannels;

    for (int j = 0; j < channelsToCompute; ++j)
    {
        const float* levels = envelopeBuffer.getReadPointer (j);
        float* gains = gainBuffer.getWritePointer (j);
        float lowest = 0.0f;

        for (int s = 0; s < numGainSegments; ++s)
        {
            const auto& segment = gainSegments[(size_t) s];
            const int end = s + 1 < numGainSegments ? gainSegments[(size_t) s + 1].start : buffer.getNumSamples();
            lowest = GainComputerKernel::process (levels + segment.start, gains + segment.start,
                                                  end - segment.start, segment.settings, lowest);
        }

        blockGainReduction[(size_t) j] = lowest;
    }

    if (numChannels == 1 || blockFullyLinked)
        blockGainReduction[1] = blockGainReduction[0];
}

//==============================================================================
void OndellaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement element ("MORVEL");

    for (auto* parameter : parameterList)
        element.setAttribute (juce::Identifier (parameter->paramID), (double) parameter->getValue());

    copyXmlToBinary (element, destData);
}

void OndellaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto element = StateBlock::parse (data, sizeInBytes);

    if (element == nullptr)
        return;

    for (auto* parameter : parameterList)
    {
        auto value = (float) element->getDoubleAttribute (juce::Identifier (parameter->paramID), 0.0);

        // An edited project could carry "nan", which no range clamps.
        if (std::isnan (value))
            value = 0.0f;

        // The parameter clamps what it keeps, but a host hears the value it
        // is handed: a damaged block must not put 2.5 into its automation.
        // It is told the value the parameter now holds, which for a block of
        // ours is the very value saved.
        parameter->setValue (juce::jlimit (0.0f, 1.0f, StateBlock::valueRestoringExactly (*parameter, juce::jlimit (0.0f, 1.0f, value))));
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OndellaAudioProcessor();
}
