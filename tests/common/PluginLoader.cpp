/*
 * Picks the hosting format by name, scans the path with it and creates the first plug-in found. A
 * failure gives null with a reason in the error string.
 */
#include "PluginLoader.h"

namespace PluginLoader
{
std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& formatName,
                                                 const juce::String& path,
                                                 double sampleRate,
                                                 int blockSize,
                                                 juce::String& error)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    for (auto* format : formats.getFormats())
    {
        if (! format->getName().equalsIgnoreCase (formatName))
            continue;

        juce::OwnedArray<juce::PluginDescription> types;
        format->findAllTypesForFile (types, path);

        if (types.isEmpty())
        {
            error = "no " + format->getName() + " plug-in found in " + path;
            return {};
        }

        // A module may describe several plug-ins, and the first one is taken. If creating it
        // fails, JUCE writes the reason into `error` itself.
        return formats.createPluginInstance (*types.getFirst(), sampleRate, blockSize, error);
    }

    error = "this host was built without " + formatName + " hosting";
    return {};
}
} // namespace PluginLoader
