#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a plug-in module the way a DAW does, through JUCE's hosting: the
// test hosts, the Wine tests and the benchmarks all load through here.
namespace PluginLoader
{
// formatName is one of JUCE's format names ("VST3", "VST", "LV2"), in any
// case; path names the VST3 bundle (on Windows the DLL inside it), the VST2
// module or the LV2 bundle's URI. Gives the instance, or null with the
// reason in `error`.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& formatName,
                                                 const juce::String& path,
                                                 double sampleRate,
                                                 int blockSize,
                                                 juce::String& error);
} // namespace PluginLoader
