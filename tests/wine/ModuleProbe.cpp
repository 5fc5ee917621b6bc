/*
 * Turns a hosted plug-in instance into data that can be stored and compared: a description tree,
 * rendered audio and a saved state. createInstance supplies a stereo instance; describe, render
 * and saveState each prepare it, do their work and release it again. render and saveState set the
 * parameters after preparing and before the first block. Apart from the constant table of cases
 * nothing is kept here between calls, so what a call changes stays in the instance.
 */
#include "ModuleProbe.h"

#include "PluginLoader.h"
#include "TestSignal.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int signalChannels = 2;

// Maps 0.1..200 ms linearly onto 0..1 without clamping: 50 ms gives 49.9 / 199.9, about 0.25, and
// 200 ms gives the 1.0 of the long release case.
float normalisedRelease (float milliseconds) { return (milliseconds - 0.1f) / 199.9f; }
} // namespace

// The reference writer and the Windows tests both walk this table and match renderings by name, so
// a changed case needs a newly written reference. The test also derives the expected peak from the
// second value: 0.5 dB is held as 0.0125, which it turns back into a gain of 10^(-0.5 / 20), about
// 0.944.
const std::vector<ModuleProbe::RenderCase>& ModuleProbe::renderCases()
{
    // Normalised values: threshold and ceiling span 0..40 dB, release 0.1..200 ms.
    // The block sizes leave a short last block, which re-prepares the engine
    // on the audio thread as a host's shorter block does.
    static const std::vector<RenderCase> cases {
        { "unlinked 48k", 48000.0, 512, { 6.0f / 40.0f, 0.5f / 40.0f, normalisedRelease (50.0f), 0.0f } },
        { "linked 44.1k", 44100.0, 441, { 12.0f / 40.0f, 1.0f / 40.0f, normalisedRelease (5.0f), 1.0f } },
        { "long release 96k", 96000.0, 64, { 0.0f, 0.0f, 1.0f, 0.0f } },
    };

    return cases;
}

std::unique_ptr<juce::AudioPluginInstance> ModuleProbe::createInstance (const juce::String& formatName,
                                                                        const juce::String& path,
                                                                        double sampleRate,
                                                                        int blockSize,
                                                                        juce::String& error)
{
    auto instance = PluginLoader::load (formatName, path, sampleRate, blockSize, error);

    // A host turns on the stereo pair it plays through.
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());

    // A failed load skips this and leaves error as the loader set it. On a refused layout the
    // loaded instance is destroyed on return, so callers need only test the pointer.
    if (instance != nullptr && ! instance->setBusesLayout (stereo))
    {
        error = "the module refuses a stereo input and output";
        return {};
    }

    return instance;
}

juce::ValueTree ModuleProbe::describe (juce::AudioPluginInstance& instance)
{
    // Buses are enabled when the host prepares the instance.
    instance.prepareToPlay (48000.0, 512);
    const auto description = instance.getPluginDescription();

    juce::ValueTree module ("Module");
    module.setProperty ("name", description.name, nullptr)
        .setProperty ("descriptiveName", description.descriptiveName, nullptr)
        .setProperty ("manufacturer", description.manufacturerName, nullptr)
        .setProperty ("version", description.version, nullptr)
        .setProperty ("category", description.category, nullptr)
        .setProperty ("format", description.pluginFormatName, nullptr)
        .setProperty ("uniqueId", description.uniqueId, nullptr)
        .setProperty ("isInstrument", description.isInstrument, nullptr)
        .setProperty ("inputs", instance.getTotalNumInputChannels(), nullptr)
        .setProperty ("outputs", instance.getTotalNumOutputChannels(), nullptr)
        .setProperty ("inputBus", instance.getBus (true, 0) != nullptr ? instance.getBus (true, 0)->getName() : juce::String(), nullptr)
        .setProperty ("outputBus", instance.getBus (false, 0) != nullptr ? instance.getBus (false, 0)->getName() : juce::String(), nullptr)
        .setProperty ("latency", instance.getLatencySamples(), nullptr)
        .setProperty ("tail", instance.getTailLengthSeconds(), nullptr)
        .setProperty ("acceptsMidi", instance.acceptsMidi(), nullptr)
        .setProperty ("producesMidi", instance.producesMidi(), nullptr)
        .setProperty ("programs", instance.getNumPrograms(), nullptr);

    for (auto* parameter : instance.getParameters())
    {
        juce::ValueTree entry ("Parameter");
        entry.setProperty ("name", parameter->getName (1024), nullptr)
            .setProperty ("label", parameter->getLabel(), nullptr)
            .setProperty ("default", parameter->getDefaultValue(), nullptr)
            .setProperty ("steps", parameter->getNumSteps(), nullptr)
            .setProperty ("discrete", parameter->isDiscrete(), nullptr)
            .setProperty ("automatable", parameter->isAutomatable(), nullptr);

        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            entry.setProperty ("id", hosted->getParameterID(), nullptr);

        // Yields text0, text25, text50, text75 and text100. The tree is compared as XML text, so
        // changing these names or the order of the properties makes it differ from a reference
        // already written.
        for (const float value : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            entry.setProperty ("text" + juce::String (juce::roundToInt (value * 100.0f)), parameter->getText (value, 1024), nullptr);

        module.appendChild (entry, nullptr);
    }

    instance.releaseResources();
    return module;
}

void ModuleProbe::setParameters (juce::AudioPluginInstance& instance, const std::array<float, 4>& values)
{
    const auto& parameters = instance.getParameters();

    // Pairs values with parameters by position and stops at the shorter list; further parameters
    // keep their values.
    for (size_t i = 0; i < values.size() && (int) i < parameters.size(); ++i)
        parameters[(int) i]->setValue (values[i]);
}

std::array<float, 4> ModuleProbe::parameterValues (juce::AudioPluginInstance& instance)
{
    // Zeroed first, so a module with fewer than four parameters reads as 0 in the missing places.
    std::array<float, 4> values {};
    const auto& parameters = instance.getParameters();

    for (size_t i = 0; i < values.size() && (int) i < parameters.size(); ++i)
        values[i] = parameters[(int) i]->getValue();

    return values;
}

juce::AudioBuffer<float> ModuleProbe::render (juce::AudioPluginInstance& instance,
                                              const RenderCase& renderCase,
                                              const juce::AudioBuffer<float>& input)
{
    instance.setRateAndBufferSizeDetails (renderCase.sampleRate, renderCase.blockSize);
    instance.prepareToPlay (renderCase.sampleRate, renderCase.blockSize);
    setParameters (instance, renderCase.parameters);

    // Works on a copy, since processing overwrites the buffer and callers pass the same input for
    // each case.
    juce::AudioBuffer<float> buffer (input);
    TestSignal::processInBlocks (instance, buffer, renderCase.blockSize);

    instance.releaseResources();
    return buffer;
}

juce::MemoryBlock ModuleProbe::saveState (juce::AudioPluginInstance& instance, const std::array<float, 4>& values)
{
    constexpr int blockSize = 256;
    instance.setRateAndBufferSizeDetails (48000.0, blockSize);
    instance.prepareToPlay (48000.0, blockSize);
    setParameters (instance, values);

    juce::AudioBuffer<float> silence (signalChannels, blockSize);
    silence.clear();
    juce::MidiBuffer midi;
    instance.processBlock (silence, midi);
    instance.releaseResources();

    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

// Stores the channels one after another, not interleaved, as raw floats. Two channels of 1000
// samples make 8000 bytes, the second starting at byte 4000. The channel count is not in the block
// and has to be kept beside it.
juce::MemoryBlock ModuleProbe::toMemory (const juce::AudioBuffer<float>& buffer)
{
    juce::MemoryBlock block;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        block.append (buffer.getReadPointer (channel), sizeof (float) * (size_t) buffer.getNumSamples());

    return block;
}

juce::AudioBuffer<float> ModuleProbe::fromMemory (const juce::MemoryBlock& block, int numChannels)
{
    // Those 8000 bytes are 2000 floats, or a length of 1000 over two channels. The division drops
    // any remainder, and jmax keeps a channel count of zero from dividing by zero.
    const int length = (int) (block.getSize() / sizeof (float)) / juce::jmax (1, numChannels);
    juce::AudioBuffer<float> buffer (numChannels, length);
    const auto* samples = static_cast<const float*> (block.getData());

    for (int channel = 0; channel < numChannels; ++channel)
        buffer.copyFrom (channel, 0, samples + channel * length, length);

    return buffer;
}
