#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace HostedPlugin
{
juce::String modulePathFromEnvironment (const char* variableName)
{
    return juce::SystemStats::getEnvironmentVariable (variableName, {});
}

juce::PluginDescription describe (juce::AudioPluginFormat& format, const juce::String& modulePath)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, modulePath);
    EXPECT_EQ (types.size(), 1) << modulePath;
    return types.isEmpty() ? juce::PluginDescription() : *types.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& formatName,
                                                 const juce::String& modulePath,
                                                 double sampleRate,
                                                 int blockSize)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    for (auto* format : formats.getFormats())
    {
        if (format->getName() != formatName)
            continue;

        const auto description = describe (*format, modulePath);
        juce::String error;
        auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    ADD_FAILURE() << "no plug-in format " << formatName;
    return {};
}

juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioProcessor& processor)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    auto* bypass = processor.getBypassParameter();

    for (auto* parameter : processor.getParameters())
        if (parameter != bypass)
            result.add (parameter);

    return result;
}
} // namespace HostedPlugin
