#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The gtest side of hosting a built module: where the tests find it, loading
// it as a test expects (PluginLoader), and its state and own parameters.
namespace HostedPlugin
{
// The module path a test was given through the environment, or an empty string.
juce::String modulePathFromEnvironment (const char* variableName);

// The instance; a test fails with the loader's reason when there is none.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& formatName,
                                                 const juce::String& modulePath,
                                                 double sampleRate,
                                                 int blockSize);

// The state block as the module itself hands it to a host: the VST2 chunk, or
// the VST3 component state. JUCE's hosting layer wraps both in envelopes of
// its own, which differ between the formats.
juce::MemoryBlock moduleState (juce::AudioPluginInstance& instance);
void restoreModuleState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state);

// Parameters the processor itself declares, leaving out a wrapper's bypass switch.
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioProcessor& processor);
} // namespace HostedPlugin
