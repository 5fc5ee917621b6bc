/*
 * Loads a plug-in module through JUCE's hosting and turns what it does into data that two builds
 * can compare: a property tree, rendered audio and a state block. An instance comes from
 * createInstance, which alone needs the object's format manager; the other methods are static and
 * work on whatever instance they are given. describe, render and saveState each prepare the
 * instance and release it again, so the caller prepares nothing. The reference writer and the
 * Windows tests run the same methods with the same cases, so a change to the cases or the
 * described properties calls for a new reference file.
 */
#include "ModuleProbe.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int signalChannels = 2;
constexpr int signalLength = 48000;

// Maps 0.1..200 ms linearly onto 0..1: 50 ms becomes 49.9 / 199.9, about 0.25, and 5 ms about
// 0.025.
float normalisedRelease (float milliseconds) { return (milliseconds - 0.1f) / 199.9f; }
} // namespace

// The Windows tests look up each stored rendering by the case's name, so names must be unique and
// match those in the reference. Of the test signal's 48000 samples, blocks of 512 leave a last one
// of 384 and blocks of 441 leave 372, while 64 divides them evenly.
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

ModuleProbe::ModuleProbe()
{
    formatManager.addDefaultFormats();
}

// Returns null with a message in error when the format is not built in, the path holds no plug-in,
// creation fails or the stereo layout is refused. If the path holds several types, the first is
// taken.
std::unique_ptr<juce::AudioPluginInstance> ModuleProbe::createInstance (const juce::String& formatName,
                                                                       const juce::String& path,
                                                                       double sampleRate,
                                                                       int blockSize,
                                                                       juce::String& error)
{
    for (auto* format : formatManager.getFormats())
    {
        if (format->getName() != formatName)
            continue;

        juce::OwnedArray<juce::PluginDescription> types;
        format->findAllTypesForFile (types, path);

        if (types.isEmpty())
        {
            error = "no " + formatName + " plug-in found in " + path;
            return {};
        }

        auto instance = formatManager.createPluginInstance (*types[0], sampleRate, blockSize, error);

        // The module's buses are not active by default (JUCE's default
        // constructor): a host turns on the stereo pair it plays through.
        juce::AudioProcessor::BusesLayout stereo;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());

        // A failed creation skips the layout and falls through to the return below, which keeps
        // the message JUCE put in error.
        if (instance != nullptr && ! instance->setBusesLayout (stereo))
        {
            error = "the module refuses a stereo input and output";
            return {};
        }

        return instance;
    }

    // Reached only when no format has the wanted name, since a match returns from inside the loop.
    error = "this host was built without " + formatName + " hosting";
    return {};
}

// The Windows test compares this tree as XML text, so the order in which properties and parameters
// are added counts as much as their values.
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

        // A parameter that exposes no ID through this interface gets no "id" property at all,
        // rather than an empty one.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            entry.setProperty ("id", hosted->getParameterID(), nullptr);

        // Samples the text conversion at five points, stored as text0, text25, text50, text75 and
        // text100. getText converts the value it is handed, so the parameter itself stays where it
        // is.
        for (const float value : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            entry.setProperty ("text" + juce::String (juce::roundToInt (value * 100.0f)), parameter->getText (value, 1024), nullptr);

        module.appendChild (entry, nullptr);
    }

    instance.releaseResources();
    return module;
}

// Values go to parameters by index, so the array's order must be the module's own. The shorter of
// the two lists ends the loop.
void ModuleProbe::setParameters (juce::AudioPluginInstance& instance, const std::array<float, 4>& values)
{
    const auto& parameters = instance.getParameters();

    for (size_t i = 0; i < values.size() && (int) i < parameters.size(); ++i)
        parameters[(int) i]->setValue (values[i]);
}

// Slots for which the module has no parameter stay at 0.
std::array<float, 4> ModuleProbe::parameterValues (juce::AudioPluginInstance& instance)
{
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

    // Processing happens in this copy, so one input can serve all cases. The input must own its
    // samples: a copy of an AudioBuffer that refers to outside memory shares that memory, and the
    // caller's signal would be overwritten.
    juce::AudioBuffer<float> buffer (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += renderCase.blockSize)
    {
        const int length = juce::jmin (renderCase.blockSize, buffer.getNumSamples() - start);
        // Refers to the samples of buffer from start onwards without copying them, so the module's
        // output lands directly in the result.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        instance.processBlock (block, midi);
    }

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
    // A new AudioBuffer's samples are not initialised, so they must be cleared to be silence.
    silence.clear();
    juce::MidiBuffer midi;
    instance.processBlock (silence, midi);
    instance.releaseResources();

    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

// The fixed seed makes every call return the same samples. Order matters: bursts replace the
// tones, then silence, denormals and non-finite samples overwrite what is there.
juce::AudioBuffer<float> ModuleProbe::makeTestSignal()
{
    juce::AudioBuffer<float> signal (signalChannels, signalLength);
    juce::Random random (20240611);
    const float pi = juce::MathConstants<float>::pi;

    for (int i = 0; i < signalLength; ++i)
    {
        // Time is counted at 48 kHz whatever rate a case renders at, so at 44.1 kHz the 220 Hz
        // tone stands for about 202 Hz.
        const float t = (float) i / 48000.0f;
        // Rises from 0.1 and is held at 2.0 from 0.2375 s, sample 11400, so the left channel goes
        // from quiet to about 6 dB over full scale.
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
    // 1.0e-40 lies below the smallest normal float, about 1.2e-38.
    for (int i = 32000; i < 32100; ++i)
        for (int channel = 0; channel < signalChannels; ++channel)
            signal.setSample (channel, i, 1.0e-40f);

    // Ordinary signal follows these samples, so a bad value that stuck in the module's state would
    // show in the rest of the render. The Windows test expects no non-finite output.
    signal.setSample (0, 40000, std::numeric_limits<float>::quiet_NaN());
    signal.setSample (1, 40001, std::numeric_limits<float>::infinity());
    signal.setSample (0, 40002, -std::numeric_limits<float>::infinity());

    return signal;
}

// Writes whole channels one after another as raw floats, with no header: 2 channels of 48000
// samples make 384000 bytes. The channel count has to be kept elsewhere for fromMemory.
juce::MemoryBlock ModuleProbe::toMemory (const juce::AudioBuffer<float>& buffer)
{
    juce::MemoryBlock block;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        block.append (buffer.getReadPointer (channel), sizeof (float) * (size_t) buffer.getNumSamples());

    return block;
}

juce::AudioBuffer<float> ModuleProbe::fromMemory (const juce::MemoryBlock& block, int numChannels)
{
    // 384000 bytes are 96000 floats, or 48000 for each of 2 channels. A remainder is dropped, and
    // jmax prevents a division by zero when there are no channels.
    const int length = (int) (block.getSize() / sizeof (float)) / juce::jmax (1, numChannels);
    juce::AudioBuffer<float> buffer (numChannels, length);
    const auto* samples = static_cast<const float*> (block.getData());

    for (int channel = 0; channel < numChannels; ++channel)
        buffer.copyFrom (channel, 0, samples + channel * length, length);

    return buffer;
}
