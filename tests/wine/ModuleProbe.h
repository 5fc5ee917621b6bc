#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

// Drives a built plug-in module through JUCE's hosting the same way on every
// platform: the Linux build writes what it sees to a reference file, the
// Windows build (under Wine) checks its own module against that file.
class ModuleProbe
{
public:
    // One rendering of the test signal: a fresh instance, prepared at this
    // rate and block size, with the four parameters set to these normalised
    // values (threshold, ceiling, release, stereo).
    struct RenderCase
    {
        const char* name;
        double sampleRate;
        int blockSize;
        std::array<float, 4> parameters;
    };

    static const std::vector<RenderCase>& renderCases();

    // Parameters of the state that is saved, restored and compared.
    static constexpr std::array<float, 4> stateParameters { 0.3125f, 0.05f, 0.4f, 1.0f };

    // formatName is "VST3" or "VST"; a Windows VST3 module is named by the DLL
    // inside its bundle, a Linux one by the bundle folder.
    static std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::String& formatName,
                                                                      const juce::String& path,
                                                                      double sampleRate,
                                                                      int blockSize,
                                                                      juce::String& error);

    // What a host learns about the module: identity, buses, latency and each
    // parameter's name, label, default, steps and texts. Leaves out what
    // differs between platforms by design (file, raw VST3 class-ID bytes).
    static juce::ValueTree describe (juce::AudioPluginInstance& instance);

    static void setParameters (juce::AudioPluginInstance& instance, const std::array<float, 4>& values);
    static std::array<float, 4> parameterValues (juce::AudioPluginInstance& instance);

    // The test signal through the instance, block by block, processed in place.
    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance,
                                            const RenderCase& renderCase,
                                            const juce::AudioBuffer<float>& input);

    // Sets the parameters, lets one block carry them to the processor and
    // returns the state block the host would store.
    static juce::MemoryBlock saveState (juce::AudioPluginInstance& instance, const std::array<float, 4>& values);

    static juce::MemoryBlock toMemory (const juce::AudioBuffer<float>& buffer);
    static juce::AudioBuffer<float> fromMemory (const juce::MemoryBlock& block, int numChannels);
};
